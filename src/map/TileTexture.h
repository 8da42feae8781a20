// What the polygon builders need of a tile: its slot-0 texture (made on
// first use) and the sizes of that texture and of the tile's art.
#pragma once

#include <cstdint>

class Art;
struct Texture;

struct TileTexture {
    Texture* texture = nullptr;  // null: the polygon is drawn untextured
    int texW = 0, texH = 0;      // the texture's size (powers of two)
    int tileW = 0, tileH = 0;    // the tile's own art size
};

// Asks the store for the slot-0 texture of the tile (border mode 0). A tile
// number outside the store, or no store at all, gives no texture and zero sizes.
TileTexture LookUpTileTexture(Art* art, int tile);

// The vertex colour of a map shade: grey b = 127 - clamp(4 * shade, -128, 127)
// with alpha 0xFF.
uint32_t ShadeColour(int shade);
