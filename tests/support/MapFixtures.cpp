/*
 * Builds map records in memory and turns them into loaded maps by writing them out as file bytes
 * and parsing those, so tests go through the real loader. Walls refer to each other by index into
 * the map's one wall list, which makes the order of appending matter. The tile helpers fill in art
 * entries directly, and the list readers flatten linked polygon lists into vectors.
 */
#include "support/MapFixtures.h"

#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"

Wall MakeWall(int32_t x, int32_t y, int16_t next, int16_t otherWall, int16_t otherSector) {
    Wall w{};
    w.x = x;
    w.y = y;
    w.nextInLoop = next;
    w.otherWall = otherWall;
    w.otherSector = otherSector;
    w.repeatX = 8;
    w.repeatY = 8;
    return w;
}

Sector MakeSector(int16_t firstWall, int16_t numWalls, int32_t ceilingZ, int32_t floorZ) {
    Sector s{};
    s.firstWall = firstWall;
    s.numWalls = numWalls;
    s.ceilingZ = ceilingZ;
    s.floorZ = floorZ;
    return s;
}

// Indices are offset by the walls already present, and the modulo closes the loop: four points
// added after four walls get next values 5, 6, 7 and 4. With no points nothing is added, and the
// result is the index the next wall would take.
int AddLoop(KitMap& map, const std::vector<std::pair<int32_t, int32_t>>& points) {
    const int first = static_cast<int>(map.walls.size());
    const int n = static_cast<int>(points.size());
    for (int i = 0; i < n; ++i)
        map.walls.push_back(MakeWall(points[i].first, points[i].second, static_cast<int16_t>(first + (i + 1) % n)));
    return first;
}

KitMap RoomRow(int n) {
    KitMap map;
    for (int i = 0; i < n; ++i) {
        const int32_t x0 = 1024 * i, x1 = x0 + 1024;
        // firstWall is 4 * i because each earlier room added exactly four walls.
        map.sectors.push_back(MakeSector(static_cast<int16_t>(4 * i), 4, -8192, 0));
        AddLoop(map, {{x0, 0}, {x1, 0}, {x1, 1024}, {x0, 1024}});
    }
    // Each joined pair is the same edge walked in opposite directions. For i = 0, wall 1 runs from
    // (1024, 0) to (1024, 1024) and wall 7 runs back. The outer walls keep -1, and with one room
    // or none the loop does not run.
    for (int i = 0; i + 1 < n; ++i) {
        Wall& right = map.walls[4 * i + 1];
        Wall& left = map.walls[4 * (i + 1) + 3];
        right.otherWall = static_cast<int16_t>(4 * (i + 1) + 3);
        right.otherSector = static_cast<int16_t>(i + 1);
        left.otherWall = static_cast<int16_t>(4 * i + 1);
        left.otherSector = static_cast<int16_t>(i);
    }
    return map;
}

Sprite MakeSprite(int32_t x, int32_t y, int32_t z, int16_t tile, int16_t sector) {
    return NewSprite(x, y, z, tile, sector);
}

std::unique_ptr<Map> LoadMap(const KitMap& map, Art* art, const char* name) {
    const std::vector<uint8_t> bytes = WriteMap(map);
    return std::make_unique<Map>(bytes.data(), bytes.size(), name, art);
}

std::unique_ptr<Art> MakeArt() { return std::make_unique<Art>(); }

void FakeTileWithoutTexture(Art& art, int tile, int tileW, int tileH) {
    art.tileSizeX[tile] = static_cast<int16_t>(tileW);
    art.tileSizeY[tile] = static_cast<int16_t>(tileH);
}

void FakeTile(Art& art, int tile, int tileW, int tileH, int texW, int texH) {
    FakeTileWithoutTexture(art, tile, tileW, tileH);
    art.texSizeX[tile] = static_cast<int16_t>(texW);
    art.texSizeY[tile] = static_cast<int16_t>(texH);
    auto texture = std::make_unique<Texture>();
    texture->width = texW;
    texture->height = texH;
    // The sizes are held both in the art's arrays and in the texture itself, so both are set
    // alike.
    art.textures[0][tile] = std::move(texture);
}

// The pointers refer into the list's own elements and are valid only while those exist.
std::vector<const Poly*> PolysOf(const PolyList& list) {
    std::vector<const Poly*> polys;
    for (const PolyListElem* e = list.first.get(); e; e = e->next.get()) polys.push_back(&e->poly);
    return polys;
}

std::vector<int> SourcesOf(const PolyList& list) {
    std::vector<int> sources;
    for (const Poly* p : PolysOf(list)) sources.push_back(p->source);
    return sources;
}

std::vector<std::pair<std::string, KitMap>> DemoAndBenchMaps() {
    std::vector<std::pair<std::string, KitMap>> maps;
    for (DemoMap& m : BuildDemoMapList()) maps.push_back({m.name, std::move(m.map)});
    for (BenchMap& m : BuildBenchMaps()) maps.push_back({m.name, std::move(m.map)});
    return maps;
}
