/*
 * Gathers a tile's sizes and texture for the polygon builders, and turns map shades into vertex
 * greys.
 */
#include "map/TileTexture.h"

#include <algorithm>

#include "data/Art.h"

TileTexture LookUpTileTexture(Art* art, int tile) {
    TileTexture t;
    if (!art || tile < 0 || tile >= Art::kTiles) return t;
    // Goes first, as it makes the texture read below.
    art->GetTexture(tile, 0, 0);
    t.tileW = art->tileSizeX[tile];
    t.tileH = art->tileSizeY[tile];
    t.texture = art->textures[0][tile].get();
    if (t.texture) {
        t.texW = art->texSizeX[tile];
        t.texH = art->texSizeY[tile];
        // A texture without a size cannot be mapped; draw the polygon untextured.
        if (t.texW <= 0 || t.texH <= 0) {
            t.texture = nullptr;
            t.texW = t.texH = 0;
        }
    }
    return t;
}

uint32_t ShadeColour(int shade) {
    // Shade 0 gives 127, -32 or less gives 255, and 32 or more gives 0.
    uint32_t b = static_cast<uint32_t>(127 - std::clamp(4 * shade, -128, 127));
    return 0xFF000000u | b << 16 | b << 8 | b;
}
