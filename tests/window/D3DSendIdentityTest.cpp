// The device drops primitives whose screen box holds no pixel centre before
// they reach the GPU, and sends a large scene in parts as it is queued. The
// frames must be exactly those it draws when it sends every primitive and
// the whole scene at its end: on the demo levels, the stress map and the
// benchmark views (the long corridor ends in thousands of sub-pixel
// slivers), at two sizes, from the start and from further along and turned.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <ostream>
#include <memory>
#include <string>
#include <vector>

#include "data/Art.h"
#include "data/Groupfile.h"
#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/FrameCapture.h"
#include "render/MapStart.h"
#include "render/OffscreenRender.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DxDevice.h"
#include "shell/GameData.h"

namespace {

struct Size {
    int width, height;
};
void PrintTo(const Size& s, std::ostream* os) { *os << s.width << "x" << s.height; }

class D3DSendIdentity : public ::testing::TestWithParam<Size> {
protected:
    void SetUp() override {
        ASSERT_TRUE(archive.Open(ZANDREL_BUILD_DATA_DIR "/zvelta.grp"));
        std::string error;
        out = OffscreenRender::Create(kDriverDirect3D, GetParam().width, GetParam().height, error);
        ASSERT_TRUE(out) << error;
        d3d = dynamic_cast<D3DRender*>(out->Get());
        ASSERT_TRUE(d3d && d3d->direct3D && d3d->direct3D->device);
        activeRender = d3d;
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
    }
    void TearDown() override {
        art.reset();
        activeRender = nullptr;
        out.reset();
    }

    std::vector<uint8_t> Frame(Map& map, float forward, float turn, bool fast) {
        d3d->direct3D->device->dropUncovered = fast;
        d3d->direct3D->sceneVertices = fast ? CDirect3D::kSceneVertices : SIZE_MAX;
        PlaceAtMapStart(*d3d, map);
        d3d->MoveForward(forward);
        d3d->TurnYaw(turn);
        FrameCaptureOf(d3d)->CaptureNextFrame();
        d3d->BeginFrame();
        d3d->DrawScene(&map, map.startSector);
        d3d->EndFrame();
        RgbFrame frame;
        EXPECT_TRUE(FrameCaptureOf(d3d)->TakeCapturedFrame(frame));
        return frame.rgb;
    }

    GroupFile archive;
    std::unique_ptr<Art> art = std::make_unique<Art>();
    std::unique_ptr<OffscreenRender> out;
    D3DRender* d3d = nullptr;
};

TEST_P(D3DSendIdentity, FramesMatchSendingEveryPrimitiveAtTheSceneEnd) {
    const Size size = GetParam();
    std::vector<std::pair<std::string, KitMap>> maps;
    for (DemoMap& m : BuildDemoMapList()) maps.push_back({m.name, std::move(m.map)});
    for (BenchMap& m : BuildBenchMaps()) maps.push_back({m.name, std::move(m.map)});
    DxDevice& device = *d3d->direct3D->device;
    for (auto& [name, kit] : maps) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), art.get());
        const int droppedBefore = device.UncoveredDropped();
        for (float forward : {0.0f, 3000.0f})
            for (float turn : {0.0f, 0.05f, 2.2f}) {
                SCOPED_TRACE(name + " forward " + std::to_string(forward) + " turned " + std::to_string(turn));
                std::vector<uint8_t> reference = Frame(map, forward, turn, false);
                ASSERT_EQ(reference.size(), size_t(size.width) * size.height * 3);
                std::vector<uint8_t> dropped = Frame(map, forward, turn, true);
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
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, D3DSendIdentity, ::testing::Values(Size{320, 240}, Size{1280, 1024}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
