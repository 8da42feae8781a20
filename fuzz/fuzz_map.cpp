// Map loading on arbitrary bytes. The first byte chooses how the rest is
// used: as a whole map file (with the version forced to 7 so that the record
// checks are reached), or XORed over a small valid map of three linked,
// sloped rooms with sprites, so that most inputs get through the checks and
// into the conversion. Maps are built against a small art set (tiles 0 to
// 31 of assorted sizes, some without pixels), so that texture coordinates
// are computed. A map that loads is then asked for heights and for the
// sector of a few points, and drawn once by the software renderer, which
// turns its sprites to the viewer.
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "kit/MapWriter.h"
#include "map/Map.h"
#include "map/SpritePolys.h"
#include "render/Camera.h"
#include "render/soft/SoftRender.h"

namespace {
std::vector<uint8_t> SeedMap() {
    KitMap map;
    for (int i = 0; i < 3; ++i) {
        const int32_t x0 = 1024 * i, x1 = x0 + 1024;
        Sector s{};
        s.firstWall = static_cast<int16_t>(4 * i);
        s.numWalls = 4;
        s.ceilingZ = -8192 + 1024 * i;
        s.floorZ = -512 * i;
        s.floorFlags = 0x02;
        s.floorSlope = static_cast<int16_t>(64 * i);
        s.ceilingFlags = i == 1 ? 0x01 : 0x42;
        s.ceilingSlope = -100;
        map.sectors.push_back(s);
        const int32_t xs[4] = {x0, x1, x1, x0}, ys[4] = {0, 0, 1024, 1024};
        for (int k = 0; k < 4; ++k) {
            Wall w{};
            w.x = xs[k];
            w.y = ys[k];
            w.nextInLoop = static_cast<int16_t>(4 * i + (k + 1) % 4);
            w.otherWall = w.otherSector = -1;
            w.repeatX = w.repeatY = 8;
            w.flags = k == 1 ? 0x0090 : 0;
            map.walls.push_back(w);
        }
    }
    for (int i = 0; i + 1 < 3; ++i) {
        map.walls[4 * i + 1].otherWall = static_cast<int16_t>(4 * (i + 1) + 3);
        map.walls[4 * i + 1].otherSector = static_cast<int16_t>(i + 1);
        map.walls[4 * (i + 1) + 3].otherWall = static_cast<int16_t>(4 * i + 1);
        map.walls[4 * (i + 1) + 3].otherSector = static_cast<int16_t>(i);
    }
    for (int i = 0; i < 4; ++i) {
        Sprite p{};
        p.x = 300 + 600 * i;
        p.y = 500;
        p.tile = static_cast<int16_t>(20 + i);
        p.repeatX = p.repeatY = 32;
        p.flags = static_cast<uint16_t>(i << 4);
        p.sector = static_cast<int16_t>(i % 3);
        map.sprites.push_back(p);
    }
    return WriteMap(map);
}

// What every input shares: a tiny software renderer (made active, as the
// texture store expects) and the art set, read from an archive in memory.
struct Shared {
    SoftRender render{nullptr, nullptr, 40, 30, 0};
    std::vector<uint8_t> archiveBytes;
    GroupFile archive;
    std::unique_ptr<Art> art = std::make_unique<Art>();

    Shared() {
        render.SetRasterThreads(1);
        activeRender = &render;
        std::vector<ArtTile> tiles;
        const int sizes[][2] = {{64, 64}, {5, 3}, {16, 8}, {0, 0}, {1, 1}, {32, 64}, {3, 0}, {128, 16}};
        for (int t = 0; t < 32; ++t) {
            ArtTile tile;
            tile.width = sizes[t % 8][0];
            tile.height = sizes[t % 8][1];
            for (int i = 0; i < tile.width * tile.height; ++i) tile.pixels.push_back(static_cast<uint8_t>((i * 7 + t) % 256));
            tiles.push_back(tile);
        }
        std::vector<uint8_t> palette(768);
        for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
        archiveBytes = WriteGrp({{"PALETTE.DAT", palette}, {"tiles000.art", WriteArtFile(0, tiles)}});
        if (!archive.OpenStream(fmemopen(archiveBytes.data(), archiveBytes.size(), "rb"))) __builtin_trap();
        art->LoadPalette(0, &archive, "PALETTE.DAT");
        art->LoadAllArt(&archive);
    }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0 || size > (1u << 20)) return 0;
    std::vector<uint8_t> bytes;
    if (data[0] & 1) {
        bytes.assign(data + 1, data + size);
        if (bytes.size() >= 4) bytes[0] = 7, bytes[1] = bytes[2] = bytes[3] = 0;
    } else {
        static const std::vector<uint8_t> seed = SeedMap();
        bytes = seed;
        for (size_t i = 1; i < size; ++i) bytes[(i - 1) % bytes.size()] ^= data[i];
        bytes[0] = 7, bytes[1] = bytes[2] = bytes[3] = 0;
    }
    static Shared shared;
    try {
        Map map(bytes.data(), bytes.size(), "fuzz.map", shared.art.get());
        // Probe points one unit off a corner, wrapping rather than overflowing
        // at the ends of the coordinate range.
        auto nudge = [](int32_t v, uint32_t by) { return static_cast<int32_t>(static_cast<uint32_t>(v) + by); };
        for (int s = 0; s < map.sectorCount && s < 64; ++s) {
            if (map.sectors[s].numWalls <= 0) continue;
            const Wall& w = map.walls[map.sectors[s].firstWall];
            volatile float h = map.FloorZAt(s, static_cast<float>(w.x), static_cast<float>(w.y)) +
                               map.CeilingZAt(s, 512, 512);
            (void)h;
            map.PointInSector(s, nudge(w.x, 1), nudge(map.sectors[s].floorZ, ~0u), nudge(w.y, 1));
            map.PointInSector(s, map.startX, map.startZ, map.startY);
        }
        // One frame from the start, looking the way the input's first byte
        // says; the traversal turns the sprites of every sector it reaches,
        // and the rest are turned here.
        SoftRender& render = shared.render;
        float world[3];
        MapToWorld(map.startX, map.startY, map.startZ, world);
        render.SetPosX(world[0]);
        render.SetPosY(world[1]);
        render.SetPosZ(world[2]);
        render.SetYaw(static_cast<float>(data[0]) * 0.0245f);
        for (int p = 0; p < map.spriteCount; ++p) TurnSpriteToViewer(map, p, render.GetYaw());
        const int start = map.startSector >= 0 && map.startSector < map.sectorCount ? map.startSector : -1;
        render.BeginFrame();
        render.DrawScene(&map, start);
        render.EndFrame();
    } catch (const MessageError&) {
    }
    return 0;
}
