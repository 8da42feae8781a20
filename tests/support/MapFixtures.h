// Small maps for the map, polygon and scene tests: raw records, loading from
// bytes, stand-in tile textures, and reading polygon lists back.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "data/Art.h"
#include "kit/MapWriter.h"
#include "map/Map.h"
#include "map/MapFlags.h"

// A wall record starting at (x, y).
Wall MakeWall(int32_t x, int32_t y, int16_t next, int16_t otherWall = -1, int16_t otherSector = -1);
// A flat sector record.
Sector MakeSector(int16_t firstWall, int16_t numWalls, int32_t ceilingZ, int32_t floorZ);
// Appends a closed loop of walls through `points` (x, y pairs) to the map
// and returns the index of its first wall.
int AddLoop(KitMap& map, const std::vector<std::pair<int32_t, int32_t>>& points);
// n square rooms of 1024 x 1024 in a row along +x, room i from x = 1024 i,
// each joined to the next by a two-sided wall (room i's wall 4i + 1 and room
// i + 1's wall 4(i + 1) + 3). Ceilings at -8192, floors at 0.
KitMap RoomRow(int n);
// A sprite record.
Sprite MakeSprite(int32_t x, int32_t y, int32_t z, int16_t tile, int16_t sector);

// Every demo map and every benchmark view, by entry name, in that order.
std::vector<std::pair<std::string, KitMap>> DemoAndBenchMaps();

// Loads the map's bytes (as the map writer makes them) without an archive.
std::unique_ptr<Map> LoadMap(const KitMap& map, Art* art = nullptr, const char* name = "test.map");

// An art store whose tiles get textures without art files or a renderer.
std::unique_ptr<Art> MakeArt();
// Gives `tile` an art size and a stand-in slot-0 texture of texW x texH.
void FakeTile(Art& art, int tile, int tileW, int tileH, int texW, int texH);
// Only the art size, no texture.
void FakeTileWithoutTexture(Art& art, int tile, int tileW, int tileH);

// The polygons of a list, in order.
std::vector<const Poly*> PolysOf(const PolyList& list);
// The sources of a list's polygons, in order.
std::vector<int> SourcesOf(const PolyList& list);
