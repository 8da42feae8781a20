// Writes map files (version 7) from the engine's own record layouts.
#pragma once

#include <cstdint>
#include <vector>

#include "map/Map.h"

struct KitMap {
    int32_t version = 7;
    int32_t startX = 0, startY = 0, startZ = 0;
    int16_t startAngle = 0, startSector = 0;
    std::vector<Sector> sectors;
    std::vector<Wall> walls;
    std::vector<Sprite> sprites;
};

std::vector<uint8_t> WriteMap(const KitMap& map);

// A sprite record at a map point, standing in `sector`, at repeat 32 both
// ways and every other field zero.
Sprite NewSprite(int32_t x, int32_t y, int32_t z, int16_t tile, int16_t sector);
