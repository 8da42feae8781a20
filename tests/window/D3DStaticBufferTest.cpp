// The device renderer keeps the map's polygons in vertex buffers on the GPU
// and sends a frame only their indices. Its frames must be exactly those it
// draws sending every vertex: on the demo levels and the benchmark views,
// when vertex colours change under it (a marked sector, for one frame and
// for longer than it takes the buffers' copy to follow), and when another
// map is loaded where the last one was.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "map/Map.h"
#include "render/MapStart.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/d3d/D3DStaticPolys.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DxDevice.h"
#include "support/DemoRenderFixture.h"
#include "support/MapFixtures.h"

namespace {

constexpr int kW = 640, kH = 480;

class D3DStaticBuffers : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fixture.Start(kDriverDirect3D, kW, kH, error)) << error;
        d3d = dynamic_cast<D3DRender*>(fixture.render);
        ASSERT_TRUE(d3d && d3d->direct3D && d3d->direct3D->device);
    }
    void TearDown() override { fixture.Stop(); }

    struct Sent {
        size_t stream = 0, written = 0;  // vertices in the scene's stream, in static buffers
    };
    // A frame from the map's start, turned, with or without the buffers,
    // and the vertices it sent the GPU.
    std::vector<uint8_t> Frame(Map& map, bool fromBuffers, float turn = 0, Sent* sent = nullptr) {
        d3d->staticBuffers = fromBuffers;
        PlaceAtMapStart(*d3d, map);
        d3d->TurnYaw(turn);
        const DxDevice& device = *d3d->direct3D->device;
        const Sent before{device.StreamVerticesSent(), device.StaticVerticesSent()};
        std::vector<uint8_t> frame = fixture.Capture([&] { d3d->DrawScene(&map, map.startSector); });
        if (sent) *sent = {device.StreamVerticesSent() - before.stream, device.StaticVerticesSent() - before.written};
        return frame;
    }

    // Every solid polygon's vertices in one colour, or (0) as built.
    static void SetColours(Map& map, uint32_t colour) {
        for (PolyList& list : map.solidPolys)
            for (PolyListElem* e = list.first.get(); e; e = e->next.get())
                for (int i = 0; i < e->poly.vertexCount; ++i)
                    e->poly.vertices[i].colour = colour ? colour : e->poly.builtColours[i];
    }

    DemoRenderFixture fixture;
    D3DRender* d3d = nullptr;
};

TEST_F(D3DStaticBuffers, FramesMatchSendingEveryVertexAndSendFarFewer) {
    size_t streamed = 0, leftInStream = 0;
    for (auto& [name, kit] : DemoAndBenchMaps()) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), fixture.art.get());
        for (float turn : {0.0f, 2.2f}) {
            SCOPED_TRACE(name + " turned " + std::to_string(turn));
            Sent reference, placing, again;
            std::vector<uint8_t> expected = Frame(map, false, turn, &reference);
            ASSERT_EQ(expected.size(), size_t(kW) * kH * 3);
            EXPECT_TRUE(Frame(map, true, turn, &placing) == expected);
            EXPECT_TRUE(Frame(map, true, turn, &again) == expected);
            // Drawn again, the polygons in view are where they were put;
            // the sprites, which turn to the viewer, are still sent.
            EXPECT_EQ(again.written, 0u);
            EXPECT_LE(again.stream, reference.stream);
            streamed += reference.stream, leftInStream += again.stream;
        }
    }
    EXPECT_LT(leftInStream * 4, streamed) << leftInStream << " of " << streamed;
}

TEST_F(D3DStaticBuffers, ChangedColoursAndAMapInTheLastOnesPlaceShow) {
    std::vector<std::pair<std::string, KitMap>> maps = DemoAndBenchMaps();
    std::vector<uint8_t> first = WriteMap(maps[0].second), second = WriteMap(maps[1].second);
    std::optional<Map> map;
    map.emplace(first.data(), first.size(), maps[0].first.c_str(), fixture.art.get());
    const std::vector<uint8_t> plain = Frame(*map, false);
    Frame(*map, true);
    SetColours(*map, 0xffff0000);
    const std::vector<uint8_t> marked = Frame(*map, false);
    ASSERT_FALSE(marked == plain);
    // The changed polygons are drawn from their own vertices until the
    // copy follows, then from the copy.
    for (int frame = 0; frame <= D3DStaticPolys::kRewriteAfter + 1; ++frame) {
        SCOPED_TRACE("marked frame " + std::to_string(frame));
        EXPECT_TRUE(Frame(*map, true) == marked);
    }
    SetColours(*map, 0);
    EXPECT_TRUE(Frame(*map, true) == plain);

    // The next map where the last one was: its polygons are new ones, even
    // where they lie at the addresses of the last map's.
    map.reset();
    map.emplace(second.data(), second.size(), maps[1].first.c_str(), fixture.art.get());
    const std::vector<uint8_t> next = Frame(*map, false);
    EXPECT_TRUE(Frame(*map, true) == next);
    EXPECT_TRUE(Frame(*map, true) == next);
}

// The buffers of a large map go when a small one is drawn in its place:
// the small one needs one buffer.
TEST_F(D3DStaticBuffers, BuffersGoWithTheMapTheyHold) {
    std::vector<std::pair<std::string, KitMap>> maps = DemoAndBenchMaps();
    auto byName = [&](const std::string& name) {
        for (auto& [n, kit] : maps)
            if (n == name) return WriteMap(kit);
        ADD_FAILURE() << "no " << name;
        return std::vector<uint8_t>{};
    };
    std::vector<uint8_t> large = byName("stress.map"), small = byName("e1l1.map");
    std::optional<Map> map;
    map.emplace(large.data(), large.size(), "stress.map", fixture.art.get());
    fixture.Capture([&] { d3d->DrawScene(&*map, -1); });  // every sector
    EXPECT_GT(d3d->StaticVertexBuffers(), 3);
    map.reset();
    map.emplace(small.data(), small.size(), "e1l1.map", fixture.art.get());
    fixture.Capture([&] { d3d->DrawScene(&*map, -1); });
    EXPECT_EQ(d3d->StaticVertexBuffers(), 1);
}

}  // namespace
