// Writes art files: header, width and height tables, attribute words, then
// each tile's pixels column by column.
#pragma once

#include <cstdint>
#include <vector>

struct ArtTile {
    int width = 0;
    int height = 0;
    // Row-major palette indices (pixels[y * width + x]); the writer stores
    // them column by column as the format wants.
    std::vector<uint8_t> pixels;
};

// Tiles firstTile .. firstTile + tiles.size() - 1.
std::vector<uint8_t> WriteArtFile(int firstTile, const std::vector<ArtTile>& tiles, int version = 1);
