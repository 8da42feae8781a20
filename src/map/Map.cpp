#include "map/Map.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "common/MessageError.h"
#include "console/Console.h"
#include "data/GroupFile.h"
#include "map/FloorPolys.h"
#include "map/MapFile.h"
#include "map/MapFlags.h"
#include "map/SpritePolys.h"
#include "map/WallPolys.h"

namespace {
// Work the outline cutting of one map may spend (edges, cells, list
// entries and tree nodes its diagonal tests look at). Loops within the cut's designed size
// (100 points) never come near it; it only keeps a damaged map with huge
// loops from stalling the load.
constexpr int64_t kCutBudget = 400'000'000;
// Warnings printed to the console at load; map info lists them all.
constexpr size_t kWarningsPrinted = 8;

float HeightAt(const Map& map, int s, int32_t z, int16_t slope, float x, float y) {
    if (slope == 0) return static_cast<float>(z);
    const ReferenceWall r = map.ReferenceWallOf(s);
    // A first wall of no length gives the slope no direction.
    if (!(r.len > 0.0f)) return static_cast<float>(z);
    const double d = (-static_cast<double>(r.dy) * (x - static_cast<float>(r.x0)) +
                      static_cast<double>(r.dx) * (y - static_cast<float>(r.y0))) /
                     r.len;
    return static_cast<float>(z + slope * d / 256.0);
}
}  // namespace

Map::Map(GroupFile* archive, const char* name, Art* store) : art(store) {
    const int32_t size = archive ? archive->EntrySize(name) : -1;
    if (size < 0) throw MessageError(kMapMissingText);
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (size > 0 && !archive->ReadWholeEntry(name, bytes.data())) {
        ConsolePrintf("Map %s could not be read\n", name);
        throw MapDamagedError("the entry could not be read");
    }
    Load(bytes.data(), bytes.size(), name);
}

Map::Map(const uint8_t* bytes, size_t size, const char* name, Art* store) : art(store) { Load(bytes, size, name); }

Map::~Map() = default;

void Map::Load(const uint8_t* bytes, size_t size, const char* name) {
    MapFileRecords records;
    try {
        records = ReadMapFile(bytes, size);
    } catch (const MapDamagedError& e) {
        ConsolePrintf("Map %s: %s\n", name, e.detail().c_str());
        throw;
    }
    startX = records.startX;
    startY = records.startY;
    startZ = records.startZ;
    startAngle = records.startAngle;
    startSector = records.startSector;
    sectors = std::move(records.sectors);
    walls = std::move(records.walls);
    sprites = std::move(records.sprites);
    warnings = std::move(records.warnings);
    sectorCount = static_cast<int32_t>(sectors.size());
    wallCount = static_cast<int32_t>(walls.size());
    spriteCount = static_cast<int32_t>(sprites.size());
    sectorVisited.assign(static_cast<size_t>(sectorCount), 0);

    solidPolys.clear();
    maskedPolys.clear();
    solidPolys.resize(static_cast<size_t>(sectorCount));
    maskedPolys.resize(static_cast<size_t>(sectorCount));
    for (Sector& s : sectors) {
        if (!(s.ceilingFlags & MapFlag::Sloped)) s.ceilingSlope = 0;
        if (!(s.floorFlags & MapFlag::Sloped)) s.floorSlope = 0;
    }

    int64_t budget = kCutBudget;
    for (int s = 0; s < sectorCount; ++s) {
        Clear(solidPolys[s]);
        Clear(maskedPolys[s]);
        const Sector& sector = sectors[s];
        for (int w = sector.firstWall; w < sector.firstWall + sector.numWalls; ++w) {
            BuildWallMiddle(*this, s, w);
            BuildWallLower(*this, s, w);
            BuildWallUpper(*this, s, w);
        }
        BuildSurfaces(*this, s, &budget, &warnings);
    }

    spritePolys.clear();
    spritePolys.resize(static_cast<size_t>(spriteCount));
    for (int p = 0; p < spriteCount; ++p) BuildSpritePoly(*this, p);

    // Sprites by sector, in sprite order; a sprite in no sector is in no list.
    sectorSpriteFirst.assign(static_cast<size_t>(sectorCount) + 1, 0);
    for (const Sprite& sprite : sprites)
        if (SpriteInSector(sprite)) ++sectorSpriteFirst[static_cast<size_t>(sprite.sector) + 1];
    for (int s = 0; s < sectorCount; ++s) sectorSpriteFirst[s + 1] += sectorSpriteFirst[s];
    sectorSpriteIndex.assign(static_cast<size_t>(sectorSpriteFirst[sectorCount]), 0);
    std::vector<int32_t> fill(sectorSpriteFirst.begin(), sectorSpriteFirst.end() - 1);
    for (int p = 0; p < spriteCount; ++p)
        if (SpriteInSector(sprites[p])) sectorSpriteIndex[fill[sprites[p].sector]++] = p;

    for (size_t i = 0; i < warnings.size() && i < kWarningsPrinted; ++i)
        ConsolePrintf("Map %s: %s\n", name, warnings[i].c_str());
    if (warnings.size() > kWarningsPrinted) {
        const size_t more = warnings.size() - kWarningsPrinted;
        ConsolePrintf("Map %s: %zu more warning%s\n", name, more, more == 1 ? "" : "s");
    }
    ConsolePrintf("Loaded map %s\n", name);
}

bool Map::SpriteInSector(const Sprite& sprite) const { return sprite.sector >= 0 && sprite.sector < sectorCount; }

ReferenceWall Map::ReferenceWallOf(int s) const {
    // A sector without walls has no first wall to take a direction from.
    if (sectors[s].numWalls <= 0) return {};
    const Wall& w0 = walls[sectors[s].firstWall];
    const Wall& w1 = walls[w0.nextInLoop];
    ReferenceWall r;
    r.x0 = w0.x;
    r.y0 = w0.y;
    r.dx = static_cast<float>(static_cast<int64_t>(w1.x) - w0.x);
    r.dy = static_cast<float>(static_cast<int64_t>(w1.y) - w0.y);
    r.len = std::sqrt(r.dx * r.dx + r.dy * r.dy);
    return r;
}

float Map::FloorZAt(int s, float x, float y) const {
    const Sector& sector = sectors[s];
    return HeightAt(*this, s, sector.floorZ, sector.floorSlope, x, y);
}

float Map::CeilingZAt(int s, float x, float y) const {
    const Sector& sector = sectors[s];
    return HeightAt(*this, s, sector.ceilingZ, sector.ceilingSlope, x, y);
}

bool Map::PointInSector(int s, int32_t x, int32_t z, int32_t y) const {
    if (s < 0 || s >= sectorCount) return false;
    const Sector& sector = sectors[s];
    if (sector.numWalls <= 0) return false;
    const int first = sector.firstWall;
    // The first loop, followed until it comes back to its first wall; a
    // chain that never does is taken for as many walls as a closed loop of
    // the sector could have (at least 1024).
    const int limit = std::max(1024, static_cast<int>(sector.numWalls));
    bool inside = false;
    auto crossing = [&](const Wall& i, const Wall& j) {
        const int64_t yi = i.y, yj = j.y;
        if ((yj <= y && y < yi) || (yi <= y && y < yj)) {
            // Both factors span up to 2^32, so the product needs more than
            // 64 bits near the ends of the coordinate range.
            const __int128 product = static_cast<__int128>(static_cast<int64_t>(i.x) - j.x) * (y - yj);
            const __int128 c = product / (yi - yj) + j.x;
            if (x < c) inside = !inside;
        }
    };
    int previous = first;
    int count = 1;
    for (int j = walls[first].nextInLoop; j != first && count < limit; j = walls[j].nextInLoop, ++count) {
        crossing(walls[previous], walls[j]);
        previous = j;
    }
    // The first wall's predecessor is the last wall of the loop.
    crossing(walls[previous], walls[first]);
    if (!inside) return false;
    const float fz = static_cast<float>(z);
    return CeilingZAt(s, static_cast<float>(x), static_cast<float>(y)) <= fz &&
           fz <= FloorZAt(s, static_cast<float>(x), static_cast<float>(y));
}
