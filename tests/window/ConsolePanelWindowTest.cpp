// The console panel drawn by each real renderer on a real window: the panel
// is opened to half height, a line is typed, and the frame read back must
// show the film still above the panel's edge and nothing below it, white
// text inside the cells of the rows that hold text, and the white block
// cursor over its pixels, wherever the camera happens to be.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/Console.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "platform/GLContext.h"
#include "platform/Png.h"
#include "platform/Terminal.h"
#include "render/FrameCapture.h"
#include "render/Render.h"
#include "render/RenderFactory.h"

namespace {
constexpr int kW = 800, kH = 600;

struct Frame {
    std::vector<uint8_t> rgb;
    const uint8_t* At(int x, int y) const { return &rgb[(static_cast<size_t>(y) * kW + x) * 3]; }
    bool White(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] >= 248 && p[1] >= 248 && p[2] >= 248;
    }
    int Brightness(int x, int y) const {
        const uint8_t* p = At(x, y);
        return p[0] + p[1] + p[2];
    }
};

class ConsolePanelWindow : public ::testing::TestWithParam<int> {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = CreateGLWindow("console panel test", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        render = CreateRender(GetParam(), nullptr, window, kW, kH, 0);
        if (!render) GTEST_SKIP() << "no " << RenderDriverName(GetParam()) << " renderer in this build";
        ASSERT_EQ(render->IsReady(), 1);
        capture = FrameCaptureOf(render.get());
        ASSERT_NE(capture, nullptr);
        activeRender = render.get();
        ASSERT_TRUE(archive.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
        TerminalClose();
        consoleInWindow = 1;
        ConsoleSetup(&archive, kW, kH, art.get());
    }
    void TearDown() override {
        if (activeRender) ConsoleFreeResources();
        activeRender = nullptr;
        render.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // One frame of the console alone, with the camera somewhere in the world.
    Frame Draw(float x, float yaw) {
        render->SetPosX(x);
        render->SetPosZ(-3 * x);
        render->SetYaw(yaw);
        render->SetPitch(0.3f);
        capture->CaptureNextFrame();
        render->BeginFrame();
        ConsoleDraw();
        render->EndFrame();
        RgbFrame shot;
        EXPECT_TRUE(capture->TakeCapturedFrame(shot));
        EXPECT_EQ(shot.width, kW);
        EXPECT_EQ(shot.height, kH);
        Frame f;
        f.rgb = std::move(shot.rgb);
        f.rgb.resize(size_t(kW) * kH * 3);
        if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"))
            WritePng(std::string(dir) + "/console-" + RenderDriverName(GetParam()) + ".png", kW, kH, 3, f.rgb.data());
        return f;
    }

    GroupFile archive;
    std::unique_ptr<Art> art = std::make_unique<Art>();
    SDL_Window* window = nullptr;
    std::unique_ptr<Render> render;
    FrameCapture* capture = nullptr;
};
}  // namespace

TEST_P(ConsolePanelWindow, RowsCursorAndBackgroundLandOnTheirPixels) {
    ConsolePrintf("Zandrel console\n");
    ConsolePrintf("second row\n");
    ConsoleStartClosing();
    ConsoleToggleNow();  // open at half height at once
    ASSERT_EQ(consoleOffset, -300);
    for (char c : std::string("map e1l2")) ConsoleKey(c);
    ASSERT_EQ(inputColumn, 9);
    ASSERT_EQ(inputRow, 47);

    Frame f = Draw(0, 0);
    // The panel's edge at row 300: film above (dimmed, not black), nothing below.
    long above = 0, below = 0;
    for (int y = 250; y < 296; ++y)
        for (int x = 400; x < 800; ++x) above += f.Brightness(x, y) > 0;
    for (int y = 304; y < 600; ++y)
        for (int x = 0; x < 800; ++x) below += f.Brightness(x, y) > 0;
    EXPECT_GT(above, 46 * 400 * 9 / 10);
    EXPECT_EQ(below, 0);

    // Text: the pixels that change when every row is blanked. They lie only
    // inside the cells of rows 44, 45 (the two messages) and 47 (the input
    // line), the cell of row i starting at y = 12 * i - 288, 16 pixels high,
    // and the text from x = 16 on.
    std::vector<std::string> saved;
    for (int r = 0; r < consoleRows; ++r) {
        saved.emplace_back(consoleLines[r]);
        std::fill(consoleLines[r], consoleLines[r] + consoleColumns, ' ');
    }
    Frame blank = Draw(0, 0);
    for (int r = 0; r < consoleRows; ++r) std::copy(saved[r].begin(), saved[r].end(), consoleLines[r]);
    int stray = 0;
    std::vector<int> left = {kW, kW, kW}, count = {0, 0, 0};
    const int rows[3] = {44, 45, 47};
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            if (std::equal(f.At(x, y), f.At(x, y) + 3, blank.At(x, y))) continue;
            int in = -1;
            for (int k = 0; k < 3; ++k)
                if (y >= 12 * rows[k] - 288 && y < 12 * rows[k] - 288 + 16 && x >= 16) in = k;
            if (in < 0) {
                ++stray;
                continue;
            }
            ++count[in];
            left[in] = std::min(left[in], x);
        }
    EXPECT_EQ(stray, 0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_GT(count[k], 40) << "row " << rows[k];
        EXPECT_LE(left[k], 26) << "row " << rows[k];  // in the first character cell
    }

    // The cursor: the block between x = 88 and 95 and y = 279 and 290 is
    // white (its inside, whatever the renderer's rule for edge pixels), the
    // pixels just beside and below it are not.
    int cursor = 0, beside = 0;
    for (int y = 280; y <= 287; ++y) {
        for (int x = 89; x <= 93; ++x) cursor += f.White(x, y);
        beside += f.White(97, y) + f.White(98, y);
    }
    for (int x = 89; x <= 93; ++x) beside += f.White(x, 292);
    EXPECT_EQ(cursor, 5 * 8);
    EXPECT_EQ(beside, 0);

    // The panel is drawn in the overlay view: the camera changes nothing.
    Frame moved = Draw(12.5f, 2.0f);
    EXPECT_EQ(moved.rgb, f.rgb);
}

INSTANTIATE_TEST_SUITE_P(EachRenderer, ConsolePanelWindow,
                         ::testing::Values(kDriverSoftware, kDriverOpenGL, kDriverDirect3D),
                         [](const auto& info) { return std::string(RenderDriverName(info.param)); });
