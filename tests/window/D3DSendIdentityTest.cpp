// The device drops primitives whose screen box holds no pixel centre before
// they reach the GPU, sends a large scene in parts as it is queued, and
// draws opaque primitives between translucent ones in the translucent ones'
// draw, blended. The frames must be exactly those it draws when it sends
// every primitive, each in a draw without blending where it is opaque, and
// the whole scene at its end: on the demo levels, the stress map and the
// benchmark views (the long corridor ends in thousands of sub-pixel
// slivers), at two sizes, from the start and from further along and turned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "map/Map.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DxDevice.h"
#include "support/DemoRenderFixture.h"
#include "support/MapFixtures.h"

namespace {

struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class D3DSendIdentity : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fixture.Start(kDriverDirect3D, GetParam().width, GetParam().height, error)) << error;
        d3d = dynamic_cast<D3DRender*>(fixture.render);
        ASSERT_TRUE(d3d && d3d->direct3D && d3d->direct3D->device);
    }
    void TearDown() override { fixture.Stop(); }

    std::vector<uint8_t> Frame(Map& map, float forward, float turn, bool fast) {
        d3d->direct3D->device->dropUncovered = fast;
        d3d->direct3D->device->joinOpaque = fast;
        d3d->direct3D->sceneVertices = fast ? CDirect3D::kSceneVertices : SIZE_MAX;
        PlaceAtMapStart(*d3d, map);
        d3d->MoveForward(forward);
        d3d->TurnYaw(turn);
        return fixture.Capture([&] { d3d->DrawScene(&map, map.startSector); });
    }

    DemoRenderFixture fixture;
    D3DRender* d3d = nullptr;
};

TEST_P(D3DSendIdentity, FramesMatchSendingEveryPrimitiveAtTheSceneEnd) {
    const Size size = GetParam();
    std::vector<std::pair<std::string, KitMap>> maps = DemoAndBenchMaps();
    DxDevice& device = *d3d->direct3D->device;
    for (auto& [name, kit] : maps) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), fixture.art.get());
        const int droppedBefore = device.UncoveredDropped();
        int referenceDraws = 0, fastDraws = 0;
        for (float forward : {0.0f, 3000.0f})
            for (float turn : {0.0f, 0.05f, 2.2f}) {
                SCOPED_TRACE(name + " forward " + std::to_string(forward) + " turned " + std::to_string(turn));
                int draws = device.DrawCalls();
                std::vector<uint8_t> reference = Frame(map, forward, turn, false);
                referenceDraws += device.DrawCalls() - draws;
                draws = device.DrawCalls();
                ASSERT_EQ(reference.size(), size_t(size.width) * size.height * 3);
                std::vector<uint8_t> dropped = Frame(map, forward, turn, true);
                fastDraws += device.DrawCalls() - draws;
                if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"))
                    WritePng(std::string(dir) + "/d3dsend-" + name + "-" + std::to_string(size.width) + "-" +
                                 std::to_string(int(forward)) + "-" + std::to_string(int(turn * 100)) + ".png",
                             size.width, size.height, 3, dropped.data());
                EXPECT_TRUE(dropped == reference);
            }
        // The long corridor is what the drop is for: it must take effect there.
        if (name == "corridor.map") {
            EXPECT_GT(device.UncoveredDropped() - droppedBefore, 1000);
        }
        // The stress map's translucent primitives come between opaque ones
        // all through its scene: joined, they take far fewer draws.
        if (name == "stress.map") {
            std::printf("stress.map: %d draws, %d sent apart at the scene end\n", fastDraws, referenceDraws);
            EXPECT_LT(fastDraws * 2, referenceDraws);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, D3DSendIdentity, ::testing::Values(Size{320, 240}, Size{1280, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
