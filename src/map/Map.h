// A sector map: its records as read and the polygons built from them once,
// at load.
#pragma once

#include <cstdint>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "map/Poly.h"

class GroupFile;
class Art;

#pragma pack(push, 1)
struct Sector {
    int16_t firstWall;
    int16_t numWalls;
    int32_t ceilingZ;
    int32_t floorZ;
    uint16_t ceilingFlags;
    uint16_t floorFlags;
    int16_t ceilingTile;
    int16_t ceilingSlope;
    int8_t ceilingShade;
    uint8_t unused21;
    uint8_t ceilingPanX;
    uint8_t ceilingPanY;
    int16_t floorTile;
    int16_t floorSlope;
    int8_t floorShade;
    uint8_t unused29;
    uint8_t floorPanX;
    uint8_t floorPanY;
    uint8_t unused32[8];
};

struct Wall {
    int32_t x;
    int32_t y;
    int16_t nextInLoop;
    int16_t otherWall;
    int16_t otherSector;
    uint16_t flags;
    int16_t tile;
    int16_t maskTile;
    int8_t shade;
    uint8_t unused21;
    uint8_t repeatX;
    uint8_t repeatY;
    uint8_t panX;
    uint8_t panY;
    uint8_t unused26[6];
};

struct Sprite {
    int32_t x;
    int32_t y;
    int32_t z;
    uint16_t flags;
    int16_t tile;
    int8_t shade;
    uint8_t unused17[3];
    uint8_t repeatX;
    uint8_t repeatY;
    uint8_t unused22[2];
    int16_t sector;
    uint8_t unused26[2];
    int16_t angle;
    uint8_t unused30[8];
    int16_t lowTag;
    uint8_t unused40[4];
};
#pragma pack(pop)
static_assert(sizeof(Sector) == 40, "Sector record is 40 bytes");
static_assert(sizeof(Wall) == 32, "Wall record is 32 bytes");
static_assert(sizeof(Sprite) == 44, "Sprite record is 44 bytes");

// The direction of a sector's first wall, from its start point to the start
// of its nextInLoop, in single precision: slopes rise across it and aligned
// floor textures follow it.
struct ReferenceWall {
    int32_t x0 = 0, y0 = 0;  // the first wall's start point
    float dx = 0, dy = 0, len = 0;
};

class Map {
public:
    Art* art = nullptr;
    std::vector<Sector> sectors;
    std::vector<Wall> walls;
    std::vector<Sprite> sprites;
    int32_t startX = 0, startY = 0, startZ = 0;
    int32_t startAngle = 0, startSector = 0;
    int32_t sectorCount = 0, wallCount = 0, spriteCount = 0;
    std::vector<PolyList> solidPolys;
    std::vector<PolyList> maskedPolys;
    std::vector<PolyList> spritePolys;
    std::vector<int32_t> sectorVisited;

    // Sprites by sector, built at load: the sprites standing in sector s are
    // sectorSpriteIndex[sectorSpriteFirst[s] .. sectorSpriteFirst[s + 1] - 1],
    // in increasing sprite order.
    std::vector<int32_t> sectorSpriteFirst;
    std::vector<int32_t> sectorSpriteIndex;
    // Damage the loader repaired or worked around (one line each, no "\n").
    std::vector<std::string> warnings;

    // Loads and converts the map entry; throws MessageError (common/MessageError.h)
    // on failure, leaving nothing behind.
    Map(GroupFile* archive, const char* name, Art* art);
    // The same from the bytes of a map file already in memory.
    Map(const uint8_t* bytes, size_t size, const char* name, Art* art);
    ~Map();
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    float FloorZAt(int sector, float x, float y) const;
    float CeilingZAt(int sector, float x, float y) const;
    bool PointInSector(int sector, int32_t x, int32_t z, int32_t y) const;
    ReferenceWall ReferenceWallOf(int sector) const;
    // Whether the sprite's sector exists (sprites of none get no polygon).
    bool SpriteInSector(const Sprite& sprite) const;

private:
    void Load(const uint8_t* bytes, size_t size, const char* name);
};
