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

#include "data/Art.h"
#include "data/Groupfile.h"
#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "kit/DemoTiles.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/FrameCapture.h"
#include "render/MapStart.h"
#include "render/OffscreenRender.h"
#include "render/RenderFactory.h"
#include "render/gl/OpenGLRender.h"
#include "shell/GameData.h"

namespace {

constexpr int kW = 320, kH = 240;

class GLStateIdentity : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(archive.Open(ZANDREL_BUILD_DATA_DIR "/zvelta.grp"));
        std::string error;
        out = OffscreenRender::Create(kDriverOpenGL, kW, kH, error);
        ASSERT_TRUE(out) << error;
        gl = dynamic_cast<OpenGLRender*>(out->Get());
        ASSERT_NE(gl, nullptr);
        activeRender = gl;
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
    }
    void TearDown() override {
        art.reset();
        activeRender = nullptr;
        out.reset();
    }

    // Two wall tiles the scenes use, as overlay images.
    void PickTiles(int& a, int& b) {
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
        FrameCaptureOf(gl)->CaptureNextFrame();
        gl->BeginFrame();
        gl->Begin2D();
        gl->DrawTile(0, 0, 0xFF808080, a, art.get());
        gl->UpdateTexture(art->TextureAt(1, b));  // binds b behind the polygons' back
        gl->DrawTile(160, 0, 0xFF808080, a, art.get());
        gl->End2D();
        gl->DrawScene(&map, map.startSector);
        gl->Begin2D();
        gl->DrawTile(0, 120, 0xFFA0A0A0, b, art.get());
        gl->DrawTile(160, 120, 0xFF606060, a, art.get());
        gl->End2D();
        gl->EndFrame();
        RgbFrame frame;
        EXPECT_TRUE(FrameCaptureOf(gl)->TakeCapturedFrame(frame));
        return frame.rgb;
    }

    GroupFile archive;
    std::unique_ptr<Art> art = std::make_unique<Art>();
    std::unique_ptr<OffscreenRender> out;
    OpenGLRender* gl = nullptr;
};

TEST_F(GLStateIdentity, FramesMatchSettingEveryPolygonsState) {
    std::vector<std::pair<std::string, KitMap>> maps;
    for (DemoMap& m : BuildDemoMapList()) maps.push_back({m.name, std::move(m.map)});
    for (BenchMap& m : BuildBenchMaps()) maps.push_back({m.name, std::move(m.map)});
    for (auto& [name, kit] : maps) {
        std::vector<uint8_t> bytes = WriteMap(kit);
        Map map(bytes.data(), bytes.size(), name.c_str(), art.get());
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
