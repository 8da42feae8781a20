// The OpenGL renderer sends the driver only the state that changes from one
// polygon to the next, and draws a scene's polygons grouped by texture; the
// frames must be exactly those it draws when every polygon sets all its
// state in the order of the calls. Each frame mixes what the program mixes:
// overlay images without depth, the scene with depth and culling, a texture
// refreshed in the middle (as an animation frame is), and more images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/DemoTiles.h"
#include "kit/LevelParts.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/RenderFactory.h"
#include "render/gl/OpenGLRender.h"
#include "support/DemoRenderFixture.h"
#include "support/FrameCompare.h"
#include "support/MapFixtures.h"

namespace {

constexpr int kW = 320, kH = 240;

class GLStateIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(fixture.Start(kDriverOpenGL, kW, kH, error)) << error;
        gl = dynamic_cast<OpenGLRender*>(fixture.render);
        ASSERT_NE(gl, nullptr);
    }
    void TearDown() override { fixture.Stop(); }

    // Two wall tiles the scenes use, as overlay images.
    void PickTiles(int& a, int& b) {
        Art* art = fixture.art.get();
        a = DemoTile::BrickRed.tile, b = DemoTile::Stone.tile;
        for (int t : {a, b}) {
            art->GetTexture(t, 1, 0);
            ASSERT_NE(art->TextureAt(1, t), nullptr);
        }
    }

    enum Mode { EveryStateInOrder, ChangesInOrder, Grouped };
    struct View {
        float turn, pitch;
    };

    std::vector<uint8_t> Frame(Map& map, View view, Mode mode, int startSector) {
        gl->glState.skipUnchanged = mode != EveryStateInOrder;
        gl->groupByTexture = mode == Grouped;
        PlaceAtMapStart(*gl, map);
        gl->TurnYaw(view.turn);
        gl->TurnPitch(view.pitch);
        int a, b;
        PickTiles(a, b);
        Art* art = fixture.art.get();
        return fixture.Capture([&] {
            gl->Begin2D();
            gl->DrawTile(0, 0, 0xFF808080, a, art);
            gl->UpdateTexture(art->TextureAt(1, b));  // binds b behind the polygons' back
            gl->DrawTile(160, 0, 0xFF808080, a, art);
            gl->End2D();
            gl->DrawScene(&map, startSector);
            gl->Begin2D();
            gl->DrawTile(0, 120, 0xFFA0A0A0, b, art);
            gl->DrawTile(160, 120, 0xFF606060, a, art);
            gl->End2D();
        });
    }

    // Each view drawn in call order with every polygon's state sent, then
    // with only changes sent and then grouped, twice each: the second frame
    // starts from the state the first left.
    void ExpectSameFrames(Map& map, const std::string& name, const std::vector<View>& views, int startSector) {
        for (const View& view : views) {
            SCOPED_TRACE(name + " turned " + std::to_string(view.turn) + " pitched " + std::to_string(view.pitch));
            std::vector<uint8_t> reference = Frame(map, view, EveryStateInOrder, startSector);
            ASSERT_EQ(reference.size(), size_t(kW) * kH * 3);
            if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"))
                WritePng(std::string(dir) + "/glstate-" + name + "-" + std::to_string(int(view.turn * 10)) + "-" +
                             std::to_string(int(view.pitch * 10)) + ".png",
                         kW, kH, 3, reference.data());
            for (Mode mode : {ChangesInOrder, Grouped})
                for (int round = 0; round < 2; ++round) {
                    SCOPED_TRACE(mode == Grouped ? "grouped" : "changes only");
                    std::vector<uint8_t> frame = Frame(map, view, mode, startSector);
                    ASSERT_EQ(frame.size(), reference.size());
                    EXPECT_EQ(DifferingPixels(frame, reference, 0), 0u) << "pixels differ";
                }
        }
    }

    DemoRenderFixture fixture;
    OpenGLRender* gl = nullptr;
};

TEST_F(GLStateIdentity, FramesMatchSettingEveryPolygonsStateInCallOrder) {
    std::vector<std::pair<std::string, KitMap>> maps = DemoAndBenchMaps();
    for (auto& [name, kit] : maps) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), fixture.art.get());
        ExpectSameFrames(map, name, {{0.0f, 0.0f}, {2.2f, 0.0f}, {4.0f, 0.35f}, {5.3f, -0.3f}}, map.startSector);
    }
}

// Floors, ceilings and walls in one plane that overlap: three rooms laid over
// each other at the same heights, in two textures taking turns, so that the
// third room's surfaces share their texture with the first's and would join
// its group ahead of the second's. Where two coplanar polygons meet at equal
// depth the one drawn first keeps the pixel, so their order must stay.
KitMap CoplanarRooms() {
    using namespace Level;
    namespace T = DemoTile;
    MapBuilder b;
    const T::Size floors[] = {T::Sand, T::Grass, T::Sand}, walls[] = {T::Stone, T::BrickRed, T::Stone};
    for (int r = 0; r < 3; ++r) {
        const int32_t x0 = r * 1536, y0 = r * 1024;
        b.AddSector({RectLoop(x0, y0, x0 + 4096, y0 + 3072)}, Floor(0, floors[r], 0),
                    Ceiling(-kStorey, floors[2 - r], 0), Walls(walls[r], 0));
    }
    b.SetStart(3500, 2500, -kEye, 1536, -1);
    return b.Build();
}

TEST_F(GLStateIdentity, CoplanarOverlappingSurfacesKeepTheirOrder) {
    KitMap kit = CoplanarRooms();
    std::vector<uint8_t> bytes = WriteMap(kit);
    Map map(bytes.data(), bytes.size(), "coplanar.map", fixture.art.get());
    // Every room drawn (no start sector), from where all three overlap:
    // across, down at the floors and up at the ceilings.
    ExpectSameFrames(map, "coplanar", {{0.0f, 0.0f}, {0.3f, 0.6f}, {2.5f, 0.9f}, {-0.2f, -0.6f}, {4.0f, -0.9f}}, -1);
}

}  // namespace
