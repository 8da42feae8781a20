// Map loading on arbitrary bytes. The first byte chooses how the rest is
// used: as a whole map file (with the version forced to 7 so that the record
// checks are reached), or XORed over a small valid map of three linked,
// sloped rooms with sprites, so that most inputs get through the checks and
// into the conversion. A map that loads is then asked for heights and for
// the sector of a few points.
#include <cstdint>
#include <cstring>
#include <vector>

#include "common/MessageError.h"
#include "kit/MapWriter.h"
#include "map/Map.h"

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
    try {
        Map map(bytes.data(), bytes.size(), "fuzz.map", nullptr);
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
    } catch (const MessageError&) {
    }
    return 0;
}
