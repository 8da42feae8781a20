// The device renderer draws every texture with its own texels however many
// there are and whatever their size: a room of 1,500 textures of 256 x 256
// (more than one page of the device's texture heap holds) and a room whose
// wall has a tile 5000 texels wide (a texture too wide for a shared page)
// look as the OpenGL renderer draws them.
//
// How: both renderers draw the room from its start with the tiles' real
// colours; the frames agree when few pixels differ by more than a little
// (filtering apart, the two draw the same texels: the rooms measure 0.06 %
// such pixels or fewer, against a limit of 1 %). Each tile has colours of
// its own, so a wall drawn with another texture's texels, or with none,
// differs almost everywhere it shows (without room for the textures, 72 %
// and 55 % of the frames differ).
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "kit/MapBuilder.h"
#include "map/Map.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/OffscreenRender.h"
#include "render/RenderFactory.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/DxTextureHeap.h"
#include "support/DemoRenderFixture.h"
#include "support/FrameCompare.h"
#include "support/MapFixtures.h"

namespace {

constexpr int kW = 640, kH = 480;
constexpr int kManyTiles = 1500;          // tiles 0 .. 1499: 129 x 129, textures of 256 x 256
constexpr int kWideTile = kManyTiles;     // 5000 x 64: a texture of 8192 x 64
constexpr double kMostDiffering = 0.01;   // share of pixels that may differ
constexpr int kChannelTolerance = 24;     // what counts as differing, in any channel

// Palette colour i: distinct, none dark (6-bit components).
std::vector<uint8_t> Palette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = uint8_t(16 + (i * 37) % 48);
        p[3 * i + 1] = uint8_t(16 + (i * 11 + 20) % 48);
        p[3 * i + 2] = uint8_t(16 + (i / 6 * 5) % 48);
    }
    return p;
}

// Tile i: a checker of 16-texel squares in colour i % 254 and another;
// the wide tile: stripes of 100 texels through the palette.
std::vector<uint8_t> ArtArchive() {
    std::vector<ArtTile> tiles(kManyTiles + 1);
    for (int i = 0; i < kManyTiles; ++i) {
        ArtTile& t = tiles[size_t(i)];
        t.width = t.height = 129;
        t.pixels.resize(size_t(129) * 129);
        for (int y = 0; y < 129; ++y)
            for (int x = 0; x < 129; ++x)
                t.pixels[size_t(y) * 129 + x] = uint8_t((x / 16 + y / 16) % 2 ? (i * 7 + 100) % 254 : i % 254);
    }
    ArtTile& wide = tiles[kWideTile];
    wide.width = 5000, wide.height = 64;
    wide.pixels.resize(size_t(5000) * 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 5000; ++x) wide.pixels[size_t(y) * 5000 + x] = uint8_t((x / 100 * 13 + y / 16) % 254);
    return WriteGrp({{"tiles000.art", WriteArtFile(0, tiles)}});
}

// A square room of 512 map units seen from a quarter of the way in: the
// wall facing the start (at x = 0) fills most of the view, the side walls,
// floor and ceiling the rest. Its walls run round from (0, 0): a side wall,
// `behind` segments of the wall behind the start, the other side wall and
// the facing wall's `facing` segments; wall k of the loop has tile k, floor
// and ceiling tile 0.
KitMap Room(int behind, int facing) {
    const int32_t s = 512;
    const MapPoint corners[4] = {{0, 0}, {s, 0}, {s, s}, {0, s}};
    MapLoop loop;
    for (int edge = 0; edge < 4; ++edge) {
        const int n = edge == 3 ? facing : edge == 1 ? behind : 1;
        const MapPoint a = corners[edge], b = corners[(edge + 1) % 4];
        for (int k = 0; k < n; ++k)
            loop.push_back({a.x + (b.x - a.x) * k / n, a.y + (b.y - a.y) * k / n});
    }
    MapBuilder b;
    SurfaceLook floor{0, 0}, ceiling{-8192, 0};
    const int sector = b.AddSector({loop}, floor, ceiling, WallLook{});
    for (int k = 0; k < int(loop.size()); ++k) {
        Wall& w = b.WallAt(sector, 0, k);
        w.tile = int16_t(k);
        w.repeatX = 8;
    }
    b.SetStart(s * 3 / 4, s / 2, -4096, 1024, 0);
    return b.Build();
}

// The room with the wide tile on the wall in view, tile 0 everywhere else.
KitMap WideRoom() {
    KitMap map = Room(1, 1);
    for (Wall& w : map.walls) w.tile = 0;
    map.walls.back().tile = kWideTile;
    map.walls.back().repeatX = 255;  // 2040 texels across
    return map;
}

void SaveShot(const std::string& name, const std::vector<uint8_t>& rgb) {
    if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"))
        WritePng(std::string(dir) + "/" + name + ".png", kW, kH, 3, rgb.data());
}

class DeviceTextureMemory : public ::testing::Test {
protected:
    void SetUp() override {
        archiveBytes = ArtArchive();
        ASSERT_TRUE(archive.OpenStream(fmemopen(archiveBytes.data(), archiveBytes.size(), "rb")));
        std::string error;
        glOut = OffscreenRender::Create(kDriverOpenGL, kW, kH, error);
        ASSERT_TRUE(glOut) << error;
        deviceOut = OffscreenRender::Create(kDriverDirect3D, kW, kH, error);
        ASSERT_TRUE(deviceOut) << error;
        device = dynamic_cast<D3DRender*>(deviceOut->Get());
        ASSERT_NE(device, nullptr);
    }
    void TearDown() override {
        if (art && activeRender) art->ReleaseAllTextures();
        activeRender = nullptr;
        art.reset();
        deviceOut.reset();
        glOut.reset();
    }

    // A fresh art store of the archive's tiles, with the renderer current.
    void NewArt(Render* current) {
        if (art && activeRender) art->ReleaseAllTextures();
        activeRender = current;
        // The renderers share the thread: a frame makes the renderer's own
        // GL context current for the textures it is given.
        current->BeginFrame();
        current->EndFrame();
        art = std::make_unique<Art>();
        std::vector<uint8_t> palette = Palette();
        for (int slot = 0; slot < 2; ++slot) art->StorePalette(slot, palette.data());
        art->LoadArtFile(&archive, "tiles000.art");
    }
    void SwitchTo(Render* next) {
        art->ReleaseAllTextures();
        activeRender = next;
        art->RecreateAllTextures();
    }

    static std::vector<uint8_t> Draw(Render& render, Map& map) {
        PlaceAtMapStart(render, map);
        return CaptureFrame(render, [&] { render.DrawScene(&map, map.startSector); });
    }

    DxTextureHeap& Heap() { return *device->directDraw->TextureHeap7(); }

    std::vector<uint8_t> archiveBytes;
    GroupFile archive;
    std::unique_ptr<Art> art;
    std::unique_ptr<OffscreenRender> glOut, deviceOut;
    D3DRender* device = nullptr;
};

TEST_F(DeviceTextureMemory, ManyTexturesAndOneTooWideAgreeWithOpenGL) {
    struct Case {
        const char* name;
        KitMap map;
        int textures;  // the room's textures
        int pages;     // heap pages they take
    } cases[] = {
        // 1,478 walls behind, 20 on the wall in view: the last textures
        // made are the ones seen (with tile 0 of the first on the floor).
        {"many", Room(kManyTiles - 22, 20), kManyTiles, 2},
        {"wide", WideRoom(), 2, 2},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewArt(glOut->Get());
        std::unique_ptr<Map> map = LoadMap(c.map, art.get(), "room.map");
        ASSERT_EQ(art->TextureCount(), c.textures);
        std::vector<uint8_t> reference = Draw(*glOut->Get(), *map);
        SwitchTo(device);
        EXPECT_EQ(Heap().PagesInUse(), c.pages);
        std::vector<uint8_t> frame = Draw(*device, *map);
        SaveShot(std::string("texmem-gl-") + c.name, reference);
        SaveShot(std::string("texmem-d3d-") + c.name, frame);
        ASSERT_EQ(frame.size(), reference.size());
        ASSERT_EQ(frame.size(), size_t(kW) * kH * 3);
        EXPECT_LT(DifferingShare(reference, frame, kChannelTolerance), kMostDiffering);
        SwitchTo(glOut->Get());
    }
}

}  // namespace
