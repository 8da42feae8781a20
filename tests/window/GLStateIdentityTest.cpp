// The OpenGL renderer sends the driver only the state that changes from one
// polygon to the next; the frames must be exactly those it draws when every
// polygon sets all its state. Each frame mixes what the program mixes:
// overlay images without depth, the scene with depth and culling, a texture
// refreshed in the middle (as an animation frame is), and more images.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kit/DemoTiles.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/RenderFactory.h"
#include "render/gl/OpenGLRender.h"
#include "support/DemoRenderFixture.h"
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

    std::vector<uint8_t> Frame(Map& map, float turn, bool skipUnchanged) {
        gl->glState.skipUnchanged = skipUnchanged;
        PlaceAtMapStart(*gl, map);
        gl->TurnYaw(turn);
        int a, b;
        PickTiles(a, b);
        Art* art = fixture.art.get();
        return fixture.Capture([&] {
            gl->Begin2D();
            gl->DrawTile(0, 0, 0xFF808080, a, art);
            gl->UpdateTexture(art->TextureAt(1, b));  // binds b behind the polygons' back
            gl->DrawTile(160, 0, 0xFF808080, a, art);
            gl->End2D();
            gl->DrawScene(&map, map.startSector);
            gl->Begin2D();
            gl->DrawTile(0, 120, 0xFFA0A0A0, b, art);
            gl->DrawTile(160, 120, 0xFF606060, a, art);
            gl->End2D();
        });
    }

    DemoRenderFixture fixture;
    OpenGLRender* gl = nullptr;
};

TEST_F(GLStateIdentity, FramesMatchSettingEveryPolygonsState) {
    std::vector<std::pair<std::string, KitMap>> maps = DemoAndBenchMaps();
    for (auto& [name, kit] : maps) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), fixture.art.get());
        for (float turn : {0.0f, 2.2f}) {
            SCOPED_TRACE(name + " turned " + std::to_string(turn));
            std::vector<uint8_t> reference = Frame(map, turn, false);
            ASSERT_EQ(reference.size(), size_t(kW) * kH * 3);
            if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"))
                WritePng(std::string(dir) + "/glstate-" + name + "-" + std::to_string(int(turn * 10)) + ".png", kW,
                         kH, 3, reference.data());
            // Twice: the second frame starts from the state the first left.
            for (int round = 0; round < 2; ++round) EXPECT_TRUE(Frame(map, turn, true) == reference);
        }
    }
}

}  // namespace
