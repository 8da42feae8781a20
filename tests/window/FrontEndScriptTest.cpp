// One scripted run of the whole front end in a real window, in each
// renderer: every menu page, a level, a full screen the display cannot show
// (this X server has no 16-bit modes), a live switch to a renderer that is
// then not ready, a switch after a vid_restart at another size, a film typed
// at a menu, and a new game whose first map the archive lacks.
// Each step is a row of the table below; after every step that ends in play
// the program must still be usable: the level flies, Escape opens and
// closes the in-game menu, the picture follows the camera, and the camera
// is where the step found it. Frames are kept in $ZANDREL_TEST_SHOTS.
#include <gtest/gtest.h>
#include <strings.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "console/Console.h"
#include "kit/Kit.h"
#include "render/RenderFactory.h"
#include "shell/GameData.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"
#include "shell/Viewpoint.h"
#include "support/RunningForm.h"
#include "support/TempDir.h"

namespace {
using namespace keys;

const char* ShortName(int driver) { return RenderDriverName(driver); }

// The console rows that hold text.
int ConsoleCount(const std::string& text) {
    int n = 0;
    for (int r = 0; consoleLines && r < consoleRows; ++r) n += std::string(consoleLines[r]).find(text) != std::string::npos;
    return n;
}

// The demo world without the second episode's first map, written once.
const std::string& DataWithoutAMap() {
    static TempDir dir;
    static const std::string path = [] {
        KitArchives kit = BuildKit();
        std::vector<KitEntry> kept;
        for (KitEntry& e : kit.grpEntries)
            if (strcasecmp(e.name.c_str(), LevelRow(2, 1).mapName) != 0) kept.push_back(std::move(e));
        const std::vector<uint8_t> grp = WriteGrp(kept);
        dir.Write("zvelta.grp", std::string(grp.begin(), grp.end()));
        dir.Write("brom.rts", std::string(kit.rts.begin(), kit.rts.end()));
        return dir.Path();
    }();
    return path;
}

// Pixels that differ between two frames of one size.
int Differing(const RgbFrame& a, const RgbFrame& b) {
    if (a.rgb.size() != b.rgb.size()) return -1;
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        n += a.rgb[i] != b.rgb[i] || a.rgb[i + 1] != b.rgb[i + 1] || a.rgb[i + 2] != b.rgb[i + 2];
    return n;
}

const char* PageName(const MenuItem* page) {
    for (const MenuPageName& p : menuPages)
        if (p.page == page) return p.name;
    return "unknown";
}

struct Script {
    RunningForm& program;
    int driver;  // the renderer the run starts with
    int shots = 0;
    // Saves a frame as <renderer>-<nn>-<what>.png.
    void Shot(const RgbFrame& f, const std::string& what) {
        char number[16];
        snprintf(number, sizeof number, "%02d", ++shots);
        std::string name = std::string(ShortName(driver)) + "-" + number + "-" + what;
        for (char& c : name)
            if (c == ' ' || c == '/') c = '-';
        program.Save(f, name + ".png");
    }
};

struct Step {
    const char* name;
    bool endsInPlay;  // the checks of a usable program follow
    bool keepsView;   // the camera is where the step found it
    std::function<void(Script&)> run;
};

// Walks pages from the page shown: each entry is the keys that lead from
// the page before to the next and the page expected there. Every page must
// look different from all the others.
void WalkPages(Script& s, const std::vector<std::pair<std::vector<uint16_t>, MenuItem*>>& walk) {
    std::vector<RgbFrame> seen;
    for (const auto& [keysToPress, page] : walk) {
        for (uint16_t k : keysToPress) s.program.Key(k);
        ASSERT_EQ(s.program.form->menu, page) << "after " << seen.size() << " pages";
        RgbFrame f = s.program.CaptureStill();
        for (size_t i = 0; i < seen.size(); ++i)
            EXPECT_GT(Differing(f, seen[i]), 500) << "page " << seen.size() << " looks like page " << i;
        s.Shot(f, std::string("page-") + PageName(page));
        seen.push_back(std::move(f));
    }
}

// The options page from play, the cursor on item `down`.
void OpenOptionsAt(RunningForm& p, int down) {
    p.Key(kEscape);
    p.Key(kDown, 4);  // OPTIONS
    p.Key(kEnter);
    ASSERT_EQ(p.form->menu, optionsMenu);
    p.Key(kDown, down);
}

void BackToPlay(RunningForm& p) {
    p.Key(kEscape);
    p.Key(kEscape);
    ASSERT_EQ(p.form->phase, 8);
    p.Run(100);
}

// The frame is the window's size, and so is everything laid out in it.
void ExpectSize(RunningForm& p, int width, int height) {
    EXPECT_EQ(p.form->ClientWidth(), width);
    EXPECT_EQ(p.form->ClientHeight(), height);
    EXPECT_EQ(screenWidth, width);
    EXPECT_EQ(screenHeight, height);
    EXPECT_EQ(activeRender->GetWidth(), width);
    EXPECT_EQ(activeRender->GetHeight(), height);
    const RgbFrame f = p.Capture();
    EXPECT_EQ(f.width, width);
    EXPECT_EQ(f.height, height);
}

const std::vector<Step>& Steps() {
    static const std::vector<Step> steps = {
        {"intro and title to the main menu", false, false,
         [](Script& s) {
             s.program.ToMainMenu();
             RgbFrame menu = s.program.CaptureStill();
             RgbFrame background = s.program.CaptureBackground();
             EXPECT_GT(Differing(menu, background), 2000) << "the main menu draws nothing";
             s.Shot(menu, "main");
         }},
        {"every page of the main menu", false, false,
         [](Script& s) {
             WalkPages(s, {{{}, mainMenu},
                           {{kEnter}, episodeMenu},
                           {{kEnter}, skillMenu},
                           {{kEscape, kEscape, kDown, kEnter}, multiplayerMenu},
                           {{kDown, kEnter}, connectMenu},
                           {{kEscape, kDown, kEnter}, startServerMenu},
                           {{kEscape, kEscape, kDown, kEnter}, optionsMenu},
                           {{kEscape}, mainMenu}});
             s.program.Key(kUp, 2);  // NEW GAME again
         }},
        {"a new game", true, false,
         [](Script& s) {
             s.program.NewGame();
             s.program.form->showStats = 0;  // no numbers that change by themselves
             s.program.form->showFps = 0;
             activeRender->TurnYaw(0.4f);
             s.program.Run(100);
         }},
        {"the in-game menu's pages", true, true,
         [](Script& s) {
             WalkPages(s, {{{kEscape}, inGameMenu},
                           {{kEnter}, episodeMenu},
                           {{kEscape, kDown, kEnter}, multiplayerMenu},
                           {{kEscape, kDown, kDown, kDown, kEnter}, optionsMenu}});
             BackToPlay(s.program);  // options, then the in-game menu
         }},
        {"a full screen the display cannot show", true, true,
         [](Script& s) {
             OpenOptionsAt(s.program, 0);  // WINDOWED
             s.program.Key(kEnter);        // full screen, 16 bits
             EXPECT_TRUE(ConsoleHas("Could not change video settings"));
             EXPECT_EQ(currentDepth, 0);
             EXPECT_EQ(s.program.form->vidDepth, 0) << "the next start would ask for it again";
             EXPECT_EQ(WindowedItem().itemValue, 0) << "the request still shows";
             BackToPlay(s.program);
             ExpectSize(s.program, 640, 480);
         }},
        {"a live switch to a renderer that is not ready", true, true,
         [](Script& s) {
             // The options still ask for 16-bit full screen: the device
             // renderer cannot set it up there.
             s.program.SwitchTo(kDriverDirect3D);
             const std::string line = std::string("Direct3D renderer is not ready, using the ") +
                                      (s.driver == kDriverDirect3D ? "Direct3D" : s.driver == 1 ? "OpenGL" : "software") +
                                      " renderer windowed";
             EXPECT_TRUE(ConsoleHas(line)) << line;
             EXPECT_EQ(s.program.form->rendererDriver, s.driver);
             EXPECT_EQ(DriverItem().itemValue, s.driver);
             EXPECT_EQ(WindowedItem().itemValue, 1) << "the options show the mode in use";
             ExpectSize(s.program, 640, 480);
             OpenOptionsAt(s.program, 3);
             s.Shot(s.program.CaptureStill(), "options-after-the-failed-switch");
             BackToPlay(s.program);
         }},
        {"vid_restart at 800x600, then a switch", true, true,
         [](Script& s) {
             for (const char* line : {"vid_width 800", "vid_height 600", "vid_restart"}) s.program.Command(line);
             ExpectSize(s.program, 800, 600);
             EXPECT_EQ(ResolutionItem().itemValue, FindVideoMode(800, 600));
             // RESOLUTION moved but not applied, then DRIVER applied: the new
             // renderer still gets the window's size.
             const int other = s.driver == kDriverSoftware ? kDriverOpenGL : kDriverSoftware;
             OpenOptionsAt(s.program, 1);
             s.program.Key(kLeft);
             s.program.Key(kDown, 2);  // DRIVER
             for (int i = 0; i < 4 && DriverItem().itemValue != other; ++i) s.program.Key(kRight);
             s.program.Key(kEnter);
             EXPECT_EQ(ResolutionItem().itemValue, FindVideoMode(800, 600)) << "RESOLUTION shows the size in use";
             BackToPlay(s.program);
             EXPECT_EQ(s.program.form->rendererDriver, other);
             ExpectSize(s.program, 800, 600);
             // The console panel spans the whole frame.
             const RgbFrame plain = s.program.Capture();
             ConsoleToggleNow();
             const RgbFrame console = s.program.Capture();
             ConsoleToggleNow();
             int right = 0;
             for (int y = 0; y < 200; ++y)
                 for (int x = 700; x < 800; ++x) {
                     const size_t i = (static_cast<size_t>(y) * 800 + x) * 3;
                     right += console.rgb[i] != plain.rgb[i] || console.rgb[i + 1] != plain.rgb[i + 1];
                 }
             EXPECT_GT(right, 100 * 200 / 2) << "the console does not reach the right edge";
             s.Shot(console, std::string("800-console-") + ShortName(other));
             s.program.SwitchTo(s.driver);
             EXPECT_EQ(s.program.form->rendererDriver, s.driver);
             ExpectSize(s.program, 800, 600);
             EXPECT_EQ(ResolutionItem().itemValue, FindVideoMode(800, 600));
         }},
        {"RESOLUTION back to 640x480", true, true,
         [](Script& s) {
             OpenOptionsAt(s.program, 1);  // RESOLUTION
             s.program.Key(kLeft);
             s.program.Key(kEnter);
             BackToPlay(s.program);
             ExpectSize(s.program, 640, 480);
         }},
        {"a film typed at the main menu", false, false,
         [](Script& s) {
             s.program.Key(kEscape);
             s.program.CursorTo(6);  // QUIT TO TITLE
             s.program.Key(kEnter);
             s.program.ToMainMenu();
             s.program.Command("anim kiln.anm");
             // The film closes the console as it starts, and Command's own
             // closing toggle opened it again.
             ConsoleToggleNow();
             ASSERT_EQ(s.program.form->mode, ModeAnim);
             s.Shot(s.program.Capture(), "film");
             for (int t = 0; t < 200 && s.program.form->mode == ModeAnim; ++t) s.program.Run(50);
             // The film has run out: the page it was typed at is back, and
             // its keys work.
             EXPECT_EQ(s.program.form->mode, ModeMenu);
             ASSERT_EQ(s.program.form->menu, mainMenu);
             s.Shot(s.program.CaptureStill(), "after-the-film");
             s.program.CursorTo(2);  // OPTIONS
             s.program.Key(kEnter);
             EXPECT_EQ(s.program.form->menu, optionsMenu);
             s.program.Key(kEscape);
             ASSERT_EQ(s.program.form->menu, mainMenu);
         }},
        {"a new game whose first level is missing, then one that is there", true, false,
         [](Script& s) {
             const int before = ConsoleCount("Map does not exist");
             s.program.CursorTo(0);  // NEW GAME
             s.program.Key(kEnter);
             s.program.Key(kDown);  // the second episode: its first map is not in the archive
             s.program.Key(kEnter);
             s.program.Key(kEnter);
             s.program.Run(2700);
             EXPECT_EQ(ConsoleCount("Map does not exist"), before + 1) << "said once";
             ASSERT_EQ(s.program.form->menu, skillMenu) << "back on the page it came from";
             s.program.Key(kEscape);
             EXPECT_EQ(s.program.form->menu, episodeMenu);
             s.program.Key(kEscape);
             ASSERT_EQ(s.program.form->menu, mainMenu);
             s.program.NewGame();
             s.program.form->showStats = 0;
             s.program.form->showFps = 0;
         }},
    };
    return steps;
}

// Flies, looks around, and opens and closes the in-game menu; the camera
// ends where it was.
void ExpectUsable(Script& s, const std::string& step) {
    RunningForm& p = *&s.program;
    ASSERT_EQ(p.form->mode, ModePlay);
    ASSERT_EQ(p.form->phase, 8);
    ASSERT_EQ(activeRender->IsReady(), 1);
    EXPECT_EQ(DriverItem().itemValue, p.form->rendererDriver);
    const Viewpoint view = SaveViewpoint(activeRender);
    const RgbFrame still = p.Capture();
    ASSERT_FALSE(still.rgb.empty()) << "no frame reached the window";
    s.Shot(still, "after-" + step);

    // Walking forward with the left button held moves the picture.
    leftButtonHeld = 1;
    p.form->SteerViewpoint(0, -80);
    leftButtonHeld = 0;
    EXPECT_NE(SaveViewpoint(activeRender).z, view.z);
    const RgbFrame walked = p.Capture();
    EXPECT_GT(Differing(walked, still), still.width * still.height / 50) << "the picture did not follow the walk";
    // Looking around too.
    p.form->SteerViewpoint(60, 0);
    EXPECT_GT(Differing(p.Capture(), walked), still.width * still.height / 50) << "the picture did not follow the turn";
    RestoreViewpoint(activeRender, view);

    p.Key(kEscape);
    EXPECT_EQ(p.form->phase, 9);
    EXPECT_EQ(p.form->menu, inGameMenu);
    EXPECT_GT(Differing(p.Capture(), still), 2000) << "the in-game menu did not show";
    p.Key(kEscape);
    EXPECT_EQ(p.form->phase, 8);
    EXPECT_EQ(Differing(p.Capture(), still), 0) << "play did not come back as it was";
}

class FrontEndScript : public ::testing::TestWithParam<int> {};

TEST_P(FrontEndScript, EveryStepEndsInAUsableProgram) {
    RunningForm program(GetParam(), DataWithoutAMap());
    ASSERT_EQ(DriverItem().itemValue, GetParam()) << "the renderer did not start";
    Script s{program, GetParam()};
    for (const Step& step : Steps()) {
        SCOPED_TRACE(step.name);
        const Viewpoint before = SaveViewpoint(activeRender);
        step.run(s);
        if (::testing::Test::HasFatalFailure()) return;
        if (step.keepsView) {
            const Viewpoint after = SaveViewpoint(activeRender);
            EXPECT_NEAR(after.x, before.x, 1e-4f);
            EXPECT_NEAR(after.y, before.y, 1e-4f);
            EXPECT_NEAR(after.z, before.z, 1e-4f);
            EXPECT_NEAR(after.pitch, before.pitch, 1e-4f);
            EXPECT_NEAR(after.yaw, before.yaw, 1e-4f);
            EXPECT_NEAR(after.roll, before.roll, 1e-4f);
        }
        if (step.endsInPlay) ExpectUsable(s, step.name);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrontEndScript, ::testing::Values(2, 1, 0), [](const auto& info) {
    return info.param == 2 ? "Software" : info.param == 1 ? "OpenGL" : "Direct3D";
});
}  // namespace
