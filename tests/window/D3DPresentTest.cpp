// The device renderer's frames on the screen: drawn straight into the
// window's own back buffer where the window is the mode's size, else drawn
// off screen and copied to the window's top-left corner (the rest of a
// larger window black, a smaller one showing what fits). The screen is read
// back with a screenshot of the X display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Map.h"
#include "platform/GLContext.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/DirectDraw.h"
#include "shell/GameData.h"
#include "support/FrameCompare.h"
#include "support/TempDir.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// Pixels of the window's w x h client area unlike what it should show: the
// frame at its top-left, black beyond it. Screenshots are taken until they
// agree (the server may not have drawn the last request yet).
int ScreenPixelsUnlike(SDL_Window* window, int w, int h, const RgbFrame& frame) {
    TempDir dir;
    const std::string path = dir.File("screen.png");
    const std::string command = "import -window root " + path + " 2>/dev/null";
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    int unlike = w * h;
    for (int attempt = 0; attempt < 30 && unlike > 0; ++attempt) {
        SDL_PumpEvents();
        SDL_Delay(50);
        PngImage shot;
        if (std::system(command.c_str()) != 0 || !ReadPng(path, &shot)) continue;
        if (wx + w > shot.width || wy + h > shot.height) return w * h;
        unlike = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint8_t* p = &shot.pixels[(size_t(wy + y) * shot.width + wx + x) * shot.channels];
                const bool inFrame = x < frame.width && y < frame.height;
                for (int c = 0; c < 3; ++c)
                    unlike += p[c] != (inFrame ? frame.rgb[(size_t(y) * frame.width + x) * 3 + c] : 0);
            }
    }
    return unlike;
}

// One window of each size in turn under one renderer of the mode's size:
// the frame read before the presentation is the same through both paths
// (within a rounding step), the screen shows it as the window's size allows,
// and the back buffer is the window's own just where the sizes agree. Two
// views alternate, so that a frame left over from before shows.
TEST(D3DPresent, TheScreenShowsTheFrameAtTheWindowsTopLeftForEverySize) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* window = CreateGLWindow("d3d present", 0, 0, kWidth, kHeight, SDL_WINDOW_SHOWN);
    ASSERT_NE(window, nullptr) << SDL_GetError();
    {
        D3DRender render(nullptr, window, kWidth, kHeight, 0);
        ASSERT_TRUE(render.IsReady());
        activeRender = &render;
        GroupFile archive;
        ASSERT_TRUE(archive.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
        auto art = std::make_unique<Art>();
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        Map map(&archive, "e3l1.map", art.get());
        PlaceAtMapStart(render, map);
        auto drawView = [&](int view) {
            render.SetYaw(view ? 2.4f : 0.7f);
            render.CaptureNextFrame();
            render.BeginFrame();
            render.DrawScene(&map, map.startSector);
            render.EndFrame();
            RgbFrame frame;
            EXPECT_TRUE(render.TakeCapturedFrame(frame));
            return frame;
        };
        struct Case {
            int width, height;
            bool onWindow;
        } cases[] = {
            {kWidth, kHeight, true}, {kWidth + 40, kHeight + 30, false}, {kWidth - 30, kHeight - 20, false},
            {kWidth, kHeight, true}, {kWidth, kHeight + 30, false}, {kWidth, kHeight, true},
        };
        RgbFrame first[2];
        for (size_t i = 0; i < std::size(cases); ++i) {
            const Case& c = cases[i];
            SCOPED_TRACE(testing::Message() << "window " << c.width << "x" << c.height);
            SDL_SetWindowSize(window, c.width, c.height);
            const int view = int(i % 2);
            RgbFrame frame = drawView(view);
            EXPECT_EQ(render.directDraw->BackSurface7()->onWindow, c.onWindow);
            ASSERT_EQ(frame.width, kWidth);
            ASSERT_EQ(frame.height, kHeight);
            if (first[view].rgb.empty()) {
                // A view worth comparing: not one colour.
                EXPECT_NE(std::count(frame.rgb.begin(), frame.rgb.end(), frame.rgb[0]), long(frame.rgb.size()));
                first[view] = frame;
            }
            // Drawn into the window, the frame is rasterised upside down in
            // memory (Mesa keeps window buffers so): interpolated colours
            // may round one step apart from the off-screen frame's.
            EXPECT_EQ(DifferingShare(frame.rgb, first[view].rgb, 1), 0.0);
            EXPECT_LT(DifferingShare(frame.rgb, first[view].rgb, 0), 0.01);
            EXPECT_EQ(ScreenPixelsUnlike(window, c.width, c.height, frame), 0);
        }
        EXPECT_FALSE(first[0].rgb == first[1].rgb);
        art.reset();
        activeRender = nullptr;
    }
    SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

}  // namespace
