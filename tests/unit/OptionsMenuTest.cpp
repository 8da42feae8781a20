// The options page's actions on the running program: video settings through
// the video restart, and the live renderer switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "audio/Music.h"
#include "console/Console.h"
#include "data/Texture.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"
#include "support/MenuFormTest.h"

namespace {
// Sends key codes to the options page and checks what comes out the other end: the calls logged by
// a recording renderer and sound device, the music state, the form's video fields and the settings
// file. Most tests pick an item by its caption, press a key on it and then read both the item's
// value and the effect. The renderer is reached through pointers that a driver change replaces, so
// whatever must survive a change is set before it and read back through the new one.
constexpr uint16_t kLeft = 37, kRight = 39, kEnter = 13, kEscape = 27;

class OptionsMenuTest : public MenuFormTest {
protected:
    OptionsMenuTest() {
        form().mode = ModeMenu;
        form().phase = 10;
    }
    // The highlight stays where it was put, so a bare MenuKey after this call acts on the same
    // item.
    void Press(const char* caption, uint16_t key) {
        Highlight(optionsMenu, caption);
        form().MenuKey(key);
    }
    // Five different values, so that a component lost or swapped with another shows up.
    void PlaceCamera() {
        activeRender->SetPosX(3.5f);
        activeRender->SetPosY(-1.25f);
        activeRender->SetPosZ(7.0f);
        activeRender->SetPitch(0.3f);
        activeRender->SetYaw(-2.0f);
    }
    // Reads through activeRender as it is now; after a driver change that is the new renderer,
    // which must have been given the old one's view.
    void ExpectCameraPlaced() {
        EXPECT_FLOAT_EQ(activeRender->GetPosX(), 3.5f);
        EXPECT_FLOAT_EQ(activeRender->GetPosY(), -1.25f);
        EXPECT_FLOAT_EQ(activeRender->GetPosZ(), 7.0f);
        EXPECT_FLOAT_EQ(activeRender->GetPitch(), 0.3f);
        EXPECT_FLOAT_EQ(activeRender->GetYaw(), -2.0f);
    }
};

TEST_F(OptionsMenuTest, VideoItemsApplyTheirModeAndDepthThroughTheRestart) {
    ASSERT_GE(videoModeCount, 2);
    PlaceCamera();
    Press("RESOLUTION", kRight);
    // An arrow on RESOLUTION only moves the choice, here from mode 0 to mode 1; Enter applies it.
    // WINDOWED and BIT DEPTH below apply at once.
    EXPECT_EQ(shell.render->Count("ChangeResolution"), 0);
    form().MenuKey(kEnter);
    Press("WINDOWED", kEnter);  // to full screen, 16 bits
    EXPECT_EQ(BitDepthItem().itemKind, kMenuBitDepth);
    Press("BIT DEPTH", kRight);  // 32 bits
    Press("WINDOWED", kLeft);    // back to a window
    EXPECT_EQ(BitDepthItem().itemKind, kMenuDisabled);

    const std::string mode = std::to_string(videoModes[1][0]) + " " + std::to_string(videoModes[1][1]);
    EXPECT_EQ(shell.render->Log("ChangeResolution"),
              (std::vector<std::string>{"ChangeResolution " + mode + " 0", "ChangeResolution " + mode + " 16",
                                        "ChangeResolution " + mode + " 32", "ChangeResolution " + mode + " 0"}));
    EXPECT_EQ(form().vidDepth, 0);
    // The depth in use is 0 in a window, but the item keeps its choice, 1 for 32 bits.
    EXPECT_EQ(BitDepthItem().itemValue, 1);
    EXPECT_EQ(form().vidWidth, videoModes[1][0]);
    ExpectCameraPlaced();
}

TEST_F(OptionsMenuTest, RendererSwitchCarriesTexturesPalettesAndTheView) {
    PlaceCamera();
    // The store's textures, the intro, a running console film and the
    // console panel's film.
    form().ExecuteCommand(std::string("anim").data(), "kiln.anm");
    ASSERT_TRUE(form().introAnim && form().consoleAnim && consoleBackground.texture);
    // The Texture objects themselves outlive each switch and only their device side is made anew,
    // so these pointers stay good for the whole loop.
    const std::vector<const Texture*> films = {form().introAnim->texture.get(), form().consoleAnim->texture.get(),
                                               consoleBackground.texture};
    const int textures = form().art.TextureCount() + 3;
    int palettesInUse = 0;
    // Each slot in use counts once, whatever its nonzero value.
    for (int slot = 0; slot < Art::kSlots; ++slot) palettesInUse += form().art.paletteInUse[slot] != 0;

    // Every driver in turn, and back: each old renderer frees exactly what
    // it made, each new one makes every texture again.
    for (int driver : {1, 0, 2, 1, 2}) {
        SCOPED_TRACE("driver " + std::to_string(driver));
        RecordingRender* old = shell.render;
        const size_t created = shell.driversCreated.size();
        int freed = -1;
        // The old renderer is gone once Enter returns, so its count is taken while it is being
        // destroyed. A value still at -1 means it never was.
        old->onDestroy = [&freed](const RecordingRender& r) { freed = r.Count("FreeTexture"); };
        old->ClearLog();
        DriverItem().itemValue = driver;
        Press("DRIVER", kEnter);
        ASSERT_EQ(shell.driversCreated.size(), created + 1);
        EXPECT_EQ(shell.driversCreated.back(), driver);
        EXPECT_EQ(activeRender, shell.render);
        EXPECT_EQ(freed, textures);

        // A set of objects, so a texture made twice cannot hide one that was left out.
        std::set<const void*> made;
        for (const auto* call : shell.render->Of("CreateTexture")) made.insert(call->object);
        EXPECT_EQ(static_cast<int>(made.size()), textures);
        for (int slot = 0; slot < Art::kSlots; ++slot)
            for (int tile = 0; tile < Art::kTiles; ++tile)
                if (Texture* t = form().art.TextureAt(slot, tile)) {
                    ASSERT_TRUE(made.count(t)) << "slot " << slot << " tile " << tile;
                    // Textures of one tile in different slots share that tile's pixels.
                    EXPECT_EQ(t->deviceHandle, form().art.tilePixels[tile].get());
                }
        for (const Texture* film : films) EXPECT_TRUE(made.count(film));
        EXPECT_EQ(shell.render->Count("SetPalette"), palettesInUse);
        ExpectCameraPlaced();
    }
}

// A renderer that is not ready after a switch is freed at once: the
// previous one is made again in the mode in use (the software one when that
// fails too), with every texture, the palettes and the view, and the
// console and the DRIVER item say which one draws.
TEST(OptionsMenuSwitch, ARendererThatIsNotReadyGivesWayToThePreviousOne) {
    struct Case {
        const char* what;
        int start, wanted;
        std::set<int> failing;  // drivers not ready once start-up is done
        int inUse;
        std::vector<int> made;
        const char* line;
    };
    const Case cases[] = {
        {"back to OpenGL", 1, 0, {0}, 1, {1, 0, 1}, "Direct3D renderer is not ready, using the OpenGL renderer"},
        {"OpenGL fails too", 1, 0, {0, 1}, 2, {1, 0, 1, 2}, "Direct3D renderer is not ready, using the software renderer"},
        {"from software", 2, 1, {1}, 2, {2, 1, 2}, "OpenGL renderer is not ready, using the software renderer"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        bool started = false;
        ShellFixtureOptions options;
        options.settings = "renderer=" + std::to_string(c.start) + "\n";
        options.readyOf = [&](int driver) { return started && c.failing.count(driver) ? 0 : 1; };
        ShellFixture shell(options);
        started = true;
        TForm1& f = *shell.form;
        activeRender->SetPosX(3.5f);
        activeRender->SetYaw(-2.0f);
        const int textures = f.art.TextureCount();
        int palettes = 0;
        for (int slot = 0; slot < Art::kSlots; ++slot) palettes += f.art.paletteInUse[slot] != 0;

        f.menu = optionsMenu;
        f.menuCursor = 3;  // DRIVER
        DriverItem().itemValue = c.wanted;
        f.MenuKey(kEnter);
        EXPECT_EQ(shell.driversCreated, c.made);
        EXPECT_EQ(shell.made.back(), (ShellFixture::Made{c.inUse, 640, 480, 0}));
        EXPECT_EQ(DriverItem().itemValue, c.inUse);
        ASSERT_EQ(activeRender, shell.render);
        EXPECT_EQ(activeRender->IsReady(), 1);
        EXPECT_FLOAT_EQ(activeRender->GetPosX(), 3.5f);
        EXPECT_FLOAT_EQ(activeRender->GetYaw(), -2.0f);
        EXPECT_GE(shell.render->Count("CreateTexture"), textures);
        EXPECT_EQ(shell.render->Count("SetPalette"), palettes);
        const auto lines = shell.ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), c.line), lines.end());
        // The picture goes on in the renderer in use.
        f.mode = ModeMenu;
        shell.render->ClearLog();
        shell.Frame();
        EXPECT_EQ(shell.render->Count("EndFrame"), 1);
        EXPECT_GT(shell.render->Count("DrawTileScaled") + shell.render->Count("DrawTile"), 0);
    }
}

// vid_restart at another size leaves RESOLUTION showing it, and a switch
// then makes the new renderer at the window's size, not at the item's.
TEST(OptionsMenuSwitch, TheNewRendererHasTheWindowsSize) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    ASSERT_EQ(FindVideoMode(800, 600), 1);
    for (const char* command : {"vid_width 800", "vid_height 600", "vid_restart"}) {
        std::string line = command;
        f.RunConsoleLine(line.data());
    }
    EXPECT_EQ(ResolutionItem().itemValue, 1);
    ResolutionItem().itemValue = 0;  // as a Left or Right without Enter leaves it
    f.menu = optionsMenu;
    f.menuCursor = 3;  // DRIVER
    DriverItem().itemValue = 1;
    f.MenuKey(kEnter);
    EXPECT_EQ(shell.made.back(), (ShellFixture::Made{1, 800, 600, 0}));
    EXPECT_EQ(activeRender->GetWidth(), 800);
    EXPECT_EQ(activeRender->GetHeight(), 600);
    EXPECT_EQ(f.ClientWidth(), 800);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(ResolutionItem().itemValue, 1);
    EXPECT_EQ(f.vidWidth, 800);
}

// While windowed, RESOLUTION offers only the sizes the desktop has room
// for, and a larger window is refused; full screen offers every mode.
TEST(OptionsMenuSwitch, AWindowIsOfferedOnlySizesThatFitTheDesktop) {
    ShellFixtureOptions options;
    options.desktopWidth = 1280;
    options.desktopHeight = 1000;  // 1280x1024 and 1600x1200 do not fit
    ShellFixture shell(options);
    TForm1& f = *shell.form;
    ASSERT_EQ(videoModeCount, 5);
    f.menu = optionsMenu;
    f.menuCursor = 1;  // RESOLUTION
    std::vector<int> seen;
    for (uint16_t key : {kRight, kRight, kRight, kLeft}) {
        f.MenuKey(key);
        seen.push_back(ResolutionItem().itemValue);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 0, 2}));

    WindowedItem().itemValue = 0;  // full screen
    ResolutionItem().itemValue = 0;
    f.MenuKey(kLeft);
    EXPECT_EQ(ResolutionItem().itemValue, 4);

    shell.render->ClearLog();
    f.vidWidth = 1600;
    f.vidHeight = 1200;
    f.vidDepth = 0;
    f.VideoRestart();
    EXPECT_EQ(shell.render->Count("ChangeResolution"), 0);
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(f.vidWidth, 640);  // the settings keep the mode in use
    f.vidWidth = 1600;
    f.vidHeight = 1200;
    f.vidDepth = 32;
    f.VideoRestart();
    EXPECT_EQ(shell.render->Log("ChangeResolution"), std::vector<std::string>{"ChangeResolution 1600 1200 32"});
}

TEST_F(OptionsMenuTest, SoundAndMusicSwitchesMuteTheirDevices) {
    shell.sound->log.clear();
    // These switches have two values, so either arrow flips them: Left turns sound off here, and
    // Right turns music off below. The mute flag is the inverse of the item's value.
    Press("SOUND", kLeft);
    EXPECT_EQ(SoundItem().itemValue, 0);
    form().MenuKey(kRight);
    EXPECT_EQ(shell.sound->log, (std::vector<std::string>{"SetMuted 1", "SetMuted 0"}));
    Press("MUSIC", kRight);
    EXPECT_EQ(MusicItem().itemValue, 0);
    EXPECT_EQ(musicState.disabled, 1);
    form().MenuKey(kEnter);
    EXPECT_EQ(MusicItem().itemValue, 1);
    EXPECT_EQ(musicState.disabled, 0);
}

TEST_F(OptionsMenuTest, ADriverChosenWithoutEnterIsStoredButNotStarted) {
    RecordingRender* running = shell.render;
    Press("DRIVER", kLeft);
    form().MenuKey(kEscape);
    EXPECT_EQ(shell.render, running);
    EXPECT_EQ(shell.driversCreated.size(), 1u);
    // Closing the form writes the item's value, not the driver that is running.
    form().FormClose();
    EXPECT_NE(shell.dir.Read("zandrel.ini").find("renderer=1"), std::string::npos) << shell.dir.Read("zandrel.ini");
}
}  // namespace
