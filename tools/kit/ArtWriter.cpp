/*
 * Writes tiles table by table, so an empty tile still takes its slot in each table but adds no
 * pixels.
 */
#include "kit/ArtWriter.h"

#include "kit/ByteWriter.h"

std::vector<uint8_t> WriteArtFile(int firstTile, const std::vector<ArtTile>& tiles, int version) {
    ByteWriter w;
    w.I32(version);
    w.I32(static_cast<int32_t>(tiles.size()));
    w.I32(firstTile);
    // The last number is inclusive: three tiles from 10 on give 12.
    w.I32(firstTile + static_cast<int>(tiles.size()) - 1);
    for (const ArtTile& t : tiles) w.I16(t.width);
    for (const ArtTile& t : tiles) w.I16(t.height);
    for (size_t i = 0; i < tiles.size(); ++i) w.U32(0);
    for (const ArtTile& t : tiles)
        for (int x = 0; x < t.width; ++x)
            for (int y = 0; y < t.height; ++y) w.U8(t.pixels[static_cast<size_t>(y) * t.width + x]);
    return w.bytes;
}
