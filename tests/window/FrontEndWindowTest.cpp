// The running program's front end in a real window, in each renderer: the
// main menu and the options page reached with keys, a level entered through
// the new-game pages with its status bar and statistics, the live renderer
// switch in play, and video mode changes.
// Frames are read back from the renderer as it presents them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"
#include "support/FrameCompare.h"
#include "support/RunningForm.h"

namespace {
using namespace keys;

// Pixels of a kind in a rectangle of the virtual 320 x 200 screen.
int Count(const RgbFrame& f, int vx0, int vy0, int vx1, int vy1, const std::function<bool(int, int, int)>& kind) {
    int n = 0;
    for (int y = vy0 * f.height / 200; y < vy1 * f.height / 200; ++y)
        for (int x = vx0 * f.width / 320; x < vx1 * f.width / 320; ++x) {
            const uint8_t* p = &f.rgb[(static_cast<size_t>(y) * f.width + x) * 3];
            n += kind(p[0], p[1], p[2]);
        }
    return n;
}
bool Gold(int r, int g, int b) { return r > 180 && g > 140 && b < 170; }
bool White(int r, int g, int b) { return r > 200 && g > 200 && b > 200; }
bool Lit(int r, int g, int b) { return r + g + b > 60; }

// The brightest pixel (r + g + b) in a rectangle of the virtual screen.
int Brightest(const RgbFrame& f, int vx0, int vy0, int vx1, int vy1) {
    int most = 0;
    Count(f, vx0, vy0, vx1, vy1, [&](int r, int g, int b) {
        most = std::max(most, r + g + b);
        return false;
    });
    return most;
}

// Pixels of a rectangle of the virtual screen that differ between a frame
// and the menu background drawn alone.
int Changed(const RgbFrame& f, const RgbFrame& background, int vx0, int vy0, int vx1, int vy1) {
    int n = 0;
    for (int y = vy0 * f.height / 200; y < vy1 * f.height / 200; ++y)
        for (int x = vx0 * f.width / 320; x < vx1 * f.width / 320; ++x) {
            const size_t i = (static_cast<size_t>(y) * f.width + x) * 3;
            n += f.rgb[i] != background.rgb[i] || f.rgb[i + 1] != background.rgb[i + 1] ||
                 f.rgb[i + 2] != background.rgb[i + 2];
        }
    return n;
}

// Over the background: the banner, both cursor tiles beside the highlighted
// row only, and text on the highlighted row.
void ExpectPage(const RgbFrame& f, const RgbFrame& background, const MenuItem* page, int cursor, int left,
                int right) {
    ASSERT_EQ(f.rgb.size(), background.rgb.size());
    EXPECT_GT(Changed(f, background, 100, 8, 220, 30), 2000) << "banner";
    for (int i = 0; i < MenuItemCount(page); ++i) {
        // A cursor (17 rows from 3 above its row) may reach 2 rows into the
        // band of the row below; the band starts 1 above the row.
        const int y = page[i + 1].row - 1;
        const int cursorPixels = Changed(f, background, left - 10, y, left + 10, y + 8) +
                                 Changed(f, background, right - 10, y, right + 10, y + 8);
        if (i == cursor)
            EXPECT_GT(cursorPixels, 40) << "cursor beside item " << i;
        else
            EXPECT_EQ(cursorPixels, 0) << "cursor beside item " << i;
    }
    EXPECT_GT(Count(f, 30, page[cursor + 1].row, 290, page[cursor + 1].row + 12, Gold), 100) << "caption";
}

class FrontEndWindow : public ::testing::TestWithParam<int> {};

TEST_P(FrontEndWindow, MenusAndALevelWithStatusBarAndStatistics) {
    RunningForm program(GetParam());
    ASSERT_EQ(DriverItem().itemValue, GetParam()) << "the renderer did not start";
    program.ToMainMenu();
    const std::string name = GetParam() == 2 ? "soft" : GetParam() == 1 ? "gl" : "d3d";
    RgbFrame f = program.Capture();
    program.Save(f, name + "-main.png");
    const RgbFrame background = program.CaptureBackground();
    program.Save(background, name + "-background.png");
    ExpectPage(f, background, mainMenu, 0, 40, 280);

    program.Key(kDown, 2);
    program.Key(kEnter);
    ASSERT_EQ(program.form->menu, optionsMenu);
    f = program.Capture();
    program.Save(f, name + "-options.png");
    ExpectPage(f, background, optionsMenu, 0, 14, 306);
    // BIT DEPTH is dark and has no value while windowed; DRIVER shows one.
    EXPECT_GT(Changed(f, background, 30, 80, 150, 92), 500);
    EXPECT_LT(Brightest(f, 30, 80, 150, 92), 0.85 * Brightest(f, 30, 96, 150, 108));
    EXPECT_EQ(Changed(f, background, 170, 80, 320, 92), 0);
    EXPECT_GT(Changed(f, background, 170, 96, 320, 108), 500);

    program.Key(kEscape);
    program.NewGame();
    program.Run(200);
    f = program.Capture();
    program.Save(f, name + "-level.png");
    // The status bar fills the bottom of the screen; the statistics and
    // the frame-rate line are white text at the top left.
    EXPECT_GT(Count(f, 0, 167, 320, 200, Lit), 320 * 30 * f.width / 320 * f.height / 200 / 2);
    EXPECT_GT(Count(f, 0, 5, 60, 13, White), 30) << "statistics";
    EXPECT_GT(Count(f, 0, 0, 30, 4, White), 10) << "frame rate";
    program.form->showStats = 0;
    program.form->showFps = 0;
    f = program.Capture();
    EXPECT_EQ(Count(f, 0, 0, 60, 4, White) + Count(f, 0, 5, 60, 13, White), 0);
    EXPECT_GT(Count(f, 0, 167, 320, 200, Lit), 320 * 30 * f.width / 320 * f.height / 200 / 2);
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrontEndWindow, ::testing::Values(2, 1, 0), [](const auto& info) {
    return info.param == 2 ? "Software" : info.param == 1 ? "OpenGL" : "Direct3D";
});
}  // namespace

namespace {
// The same view, drawn by two renderers, has its walls and floor in the
// same places (the renderer agreement test's measure, with real colours
// and so a looser bound).
void ExpectSameGeometry(const RgbFrame& a, const RgbFrame& b, int blockA, int blockB) {
    const BlockFrame ba = ReduceToBlocks(a.rgb, a.width, a.height, blockA);
    const BlockFrame bb = ReduceToBlocks(b.rgb, b.width, b.height, blockB);
    ASSERT_EQ(ba.columns, bb.columns);
    ASSERT_EQ(ba.rows, bb.rows);
    const BlockDifference d = CompareBlocks(ba, bb, 40);
    EXPECT_LT(d.mean, 8) << "largest " << d.largest;
    EXPECT_LE(d.over, 4) << "largest " << d.largest;
}

// A level in play with nothing on screen that changes from frame to frame.
void StillLevel(RunningForm& program) {
    program.ToMainMenu();
    program.NewGame();
    program.form->showStats = 0;
    program.form->showFps = 0;
    activeRender->TurnYaw(0.4f);
    program.Run(100);
}

// Applies the options page item under the cursor after moving it, then
// returns to play.
void ApplyOption(RunningForm& program, int down, std::initializer_list<uint16_t> keys) {
    program.Key(kEscape);
    program.Key(kDown, 4);  // OPTIONS
    program.Key(kEnter);
    program.Key(kDown, down);
    for (uint16_t k : keys) program.Key(k);
    program.Key(kEscape);
    program.Key(kEscape);
    ASSERT_EQ(program.form->phase, 8);
    program.Run(100);
}

TEST(FrontEndWindowSwitch, RendererSwitchInPlayKeepsTheView) {
    RunningForm program(2);
    StillLevel(program);
    const float yaw = activeRender->GetYaw();
    const RgbFrame soft = program.Capture();
    program.Save(soft, "switch-soft.png");

    program.SwitchTo(1);
    EXPECT_EQ(DriverItem().itemValue, 1);
    EXPECT_FLOAT_EQ(activeRender->GetYaw(), yaw);
    const RgbFrame gl = program.Capture();
    program.Save(gl, "switch-gl.png");
    ASSERT_EQ(gl.width, 640);
    ASSERT_EQ(gl.height, 480);
    ExpectSameGeometry(soft, gl, 32, 32);

    program.SwitchTo(2);
    const RgbFrame softAgain = program.Capture();
    EXPECT_TRUE(softAgain.rgb == soft.rgb) << "the software frame changed over the round trip";
    program.SwitchTo(1);
    const RgbFrame glAgain = program.Capture();
    ExpectSameGeometry(gl, glAgain, 32, 32);
    EXPECT_FLOAT_EQ(activeRender->GetYaw(), yaw);

    // DIRECT3D: the device renderer where this build has it (same view),
    // else its message and the software renderer in its place.
    program.SwitchTo(0);
    if (DriverItem().itemValue == 0) {
        EXPECT_EQ(activeRender->IsReady(), 1);
        const RgbFrame device = program.Capture();
        program.Save(device, "switch-d3d.png");
        ExpectSameGeometry(soft, device, 32, 32);
        program.SwitchTo(2);
        EXPECT_TRUE(program.Capture().rgb == soft.rgb) << "the software frame changed after the device renderer";
    } else {
        EXPECT_TRUE(ConsoleHas("Direct3D renderer is not part of this build"));
        EXPECT_EQ(DriverItem().itemValue, 2);
        EXPECT_TRUE(program.Capture().rgb == soft.rgb);
    }
    program.SwitchTo(1);

    // In the menus too: the options page looks the same after a round trip.
    program.Key(kEscape);
    program.Key(kDown, 4);
    program.Key(kEnter);
    program.Key(kDown, 3);
    const RgbFrame glMenu = program.CaptureStill();
    program.Key(kRight);
    program.Key(kEnter);  // software
    program.Key(kLeft);
    program.Key(kEnter);  // OpenGL again
    EXPECT_EQ(DriverItem().itemValue, 1);
    const RgbFrame glMenuAgain = program.CaptureStill();
    EXPECT_TRUE(glMenuAgain.rgb == glMenu.rgb) << "the options page changed over the round trip";
}

class FrontEndWindowVideo : public ::testing::TestWithParam<int> {};

TEST_P(FrontEndWindowVideo, ResolutionAndFullScreenRoundTripsKeepTheView) {
    RunningForm program(GetParam());
    ASSERT_EQ(DriverItem().itemValue, GetParam()) << "the renderer did not start";
    StillLevel(program);
    const RgbFrame before = program.Capture();
    ASSERT_GE(videoModeCount, 2);
    ASSERT_EQ(videoModes[1][0], 800);

    ApplyOption(program, 1, {kRight, kEnter});  // RESOLUTION 800x600
    EXPECT_EQ(program.form->ClientWidth(), 800);
    EXPECT_EQ(program.form->ClientHeight(), 600);
    const RgbFrame larger = program.Capture();
    program.Save(larger, "resolution-800-" + std::to_string(GetParam()) + ".png");
    ASSERT_EQ(larger.width, 800);
    ASSERT_EQ(larger.height, 600);
    ExpectSameGeometry(before, larger, 32, 40);

    ApplyOption(program, 1, {kLeft, kEnter});  // back to 640x480
    EXPECT_TRUE(program.Capture().rgb == before.rgb) << "the view changed over the resolution round trip";

    ApplyOption(program, 0, {kEnter});  // full screen at 16 bits, which the display lacks
    EXPECT_EQ(WindowedItem().itemValue, 0);
    EXPECT_EQ(currentDepth, 0);
    EXPECT_EQ(program.form->vidDepth, 0) << "a full screen that failed would be asked for at the next start";
    program.Save(program.Capture(), "fullscreen-" + std::to_string(GetParam()) + ".png");
    ApplyOption(program, 0, {kEnter});  // windowed again
    EXPECT_EQ(program.form->vidDepth, 0);
    EXPECT_EQ(BitDepthItem().itemKind, kMenuDisabled);
    EXPECT_TRUE(program.Capture().rgb == before.rgb) << "the view changed over the full-screen round trip";
}

INSTANTIATE_TEST_SUITE_P(Renderers, FrontEndWindowVideo, ::testing::Values(2, 1, 0), [](const auto& info) {
    return info.param == 2 ? "Software" : info.param == 1 ? "OpenGL" : "Direct3D";
});
}  // namespace
