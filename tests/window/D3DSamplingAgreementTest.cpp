// The device renderer samples its textures as the OpenGL renderer does
// (mipmapped, bilinear within the nearest level, wrapped): on the demo
// levels and the benchmark views, from the start and turned, few pixels of
// its frames differ from OpenGL's by more than a little in any channel. A
// texture sampled from the wrong level or with the wrong address mode
// differs over whole walls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "map/Map.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/Render.h"
#include "render/RenderFactory.h"
#include "support/DemoRenderFixture.h"
#include "support/FrameCompare.h"
#include "support/MapFixtures.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kChannelTolerance = 24;   // what counts as differing, in any channel
constexpr double kMostDiffering = 0.035;  // share of pixels that may differ per view

const float kTurns[] = {0.0f, 2.2f};

// Every view's frame through one renderer, by map name and turn.
std::map<std::string, std::vector<uint8_t>> Frames(int driver) {
    std::map<std::string, std::vector<uint8_t>> frames;
    DemoRenderFixture fixture;
    std::string error;
    if (!fixture.Start(driver, kW, kH, error)) {
        ADD_FAILURE() << error;
        return frames;
    }
    for (auto& [name, kit] : DemoAndBenchMaps()) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), fixture.art.get());
        for (int t = 0; t < 2; ++t) {
            PlaceAtMapStart(*fixture.render, map);
            fixture.render->TurnYaw(kTurns[t]);
            frames[name + "-" + std::to_string(t)] =
                fixture.Capture([&] { fixture.render->DrawScene(&map, map.startSector); });
        }
    }
    fixture.Stop();
    return frames;
}

TEST(D3DSampling, FramesAgreeWithOpenGLPixelByPixel) {
    const auto gl = Frames(kDriverOpenGL);
    const auto device = Frames(kDriverDirect3D);
    ASSERT_EQ(gl.size(), device.size());
    for (const auto& [view, reference] : gl) {
        SCOPED_TRACE(view);
        const std::vector<uint8_t>& frame = device.at(view);
        ASSERT_EQ(frame.size(), size_t(kW) * kH * 3);
        ASSERT_EQ(reference.size(), frame.size());
        if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS")) {
            WritePng(std::string(dir) + "/sampling-gl-" + view + ".png", kW, kH, 3, reference.data());
            WritePng(std::string(dir) + "/sampling-d3d-" + view + ".png", kW, kH, 3, frame.data());
        }
        const double share = DifferingShare(reference, frame, kChannelTolerance);
        std::printf("%-16s %.3f %% of pixels differ by more than %d\n", view.c_str(), 100 * share, kChannelTolerance);
        EXPECT_LT(share, kMostDiffering);
    }
}

}  // namespace
