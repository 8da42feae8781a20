// The device renderer's frames on the screen: drawn straight into the
// window's own back buffer where the window is the mode's size, else drawn
// off screen and copied to the window's top-left corner (the rest of a
// larger window black, a smaller one showing what fits). The screen is read
// back with a screenshot of the X display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "map/Map.h"
#include "render/MapStart.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/DirectDraw.h"
#include "support/DemoRenderFixture.h"
#include "support/FrameCompare.h"
#include "support/XScreen.h"

namespace {

constexpr int kWidth = 160, kHeight = 120;

// Pixels of the window's w x h client area unlike what it should show: the
// frame at its top-left, black beyond it. Screenshots are taken until they
// agree (the server may not have drawn the last request yet).
int ScreenPixelsUnlike(SDL_Window* window, int w, int h, const RgbFrame& frame) {
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(window, &wx, &wy);
    return ScreenAreaUnlike(wx, wy, w, h, [&](int x, int y, const uint8_t* p) {
        const bool inFrame = x < frame.width && y < frame.height;
        for (int c = 0; c < 3; ++c)
            if (p[c] != (inFrame ? frame.rgb[(size_t(y) * frame.width + x) * 3 + c] : 0)) return false;
        return true;
    });
}

// One window of each size in turn under one renderer of the mode's size:
// the frame read before the presentation is the same through both paths
// (within a rounding step), the screen shows it as the window's size allows,
// and the back buffer is the window's own just where the sizes agree. Two
// views alternate, so that a frame left over from before shows.
TEST(D3DPresent, TheScreenShowsTheFrameAtTheWindowsTopLeftForEverySize) {
    DemoRenderFixture demo;
    std::string error;
    ASSERT_TRUE(demo.Start(kDriverDirect3D, kWidth, kHeight, error)) << error;
    auto* render = dynamic_cast<D3DRender*>(demo.render);
    ASSERT_NE(render, nullptr);
    SDL_Window* window = demo.Window();
    SDL_ShowWindow(window);
    Map map(&demo.archive, "e3l1.map", demo.art.get());
    PlaceAtMapStart(*render, map);
    struct Case {
        int width, height;
        bool onWindow;
    } cases[] = {
        {kWidth, kHeight, true}, {kWidth + 40, kHeight + 30, false}, {kWidth - 30, kHeight - 20, false},
        {kWidth, kHeight, true}, {kWidth, kHeight + 30, false},      {kWidth, kHeight, true},
    };
    std::vector<uint8_t> first[2];
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(testing::Message() << "window " << c.width << "x" << c.height);
        SDL_SetWindowSize(window, c.width, c.height);
        const int view = int(i % 2);
        render->SetYaw(view ? 2.4f : 0.7f);
        RgbFrame frame{kWidth, kHeight, demo.Capture([&] { render->DrawScene(&map, map.startSector); })};
        EXPECT_EQ(render->directDraw->BackSurface7()->onWindow, c.onWindow);
        ASSERT_EQ(frame.rgb.size(), size_t(kWidth) * kHeight * 3);
        if (first[view].empty()) {
            // A view worth comparing: not one colour.
            EXPECT_NE(std::count(frame.rgb.begin(), frame.rgb.end(), frame.rgb[0]), long(frame.rgb.size()));
            first[view] = frame.rgb;
        }
        // Drawn into the window, the frame is rasterised upside down in
        // memory (Mesa keeps window buffers so): interpolated colours
        // may round one step apart from the off-screen frame's.
        EXPECT_EQ(DifferingShare(frame.rgb, first[view], 1), 0.0);
        EXPECT_LT(DifferingShare(frame.rgb, first[view], 0), 0.01);
        EXPECT_EQ(ScreenPixelsUnlike(window, c.width, c.height, frame), 0);
    }
    EXPECT_NE(first[0], first[1]);
    demo.Stop();
}

}  // namespace
