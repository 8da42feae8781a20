/*
 * Flattens a KitMap into the bytes of a map file: version and start position, then sectors, walls
 * and sprites, each array preceded by its 16-bit count.
 */
#include "kit/MapWriter.h"

#include "kit/ByteWriter.h"

std::vector<uint8_t> WriteMap(const KitMap& map) {
    ByteWriter w;
    w.I32(map.version);
    w.I32(map.startX);
    w.I32(map.startY);
    w.I32(map.startZ);
    w.I16(map.startAngle);
    w.I16(map.startSector);
    // The records are packed exactly as the file holds them.
    w.I16(static_cast<int32_t>(map.sectors.size()));
    // Structs are copied as they lie in memory, so changing the layout of Sector, Wall or Sprite
    // changes the file format.
    w.Raw(map.sectors.data(), map.sectors.size() * sizeof(Sector));
    w.I16(static_cast<int32_t>(map.walls.size()));
    w.Raw(map.walls.data(), map.walls.size() * sizeof(Wall));
    w.I16(static_cast<int32_t>(map.sprites.size()));
    w.Raw(map.sprites.data(), map.sprites.size() * sizeof(Sprite));
    return w.bytes;
}

Sprite NewSprite(int32_t x, int32_t y, int32_t z, int16_t tile, int16_t sector) {
    Sprite s{};
    s.x = x;
    s.y = y;
    s.z = z;
    s.tile = tile;
    s.repeatX = 32;
    s.repeatY = 32;
    s.sector = sector;
    return s;
}
