// The overlay quads of the image operations, shared by the renderers that
// draw images as polygons: which texels of which texture land on which
// rectangle of the 320 x 200 virtual screen, and the polygon that carries
// them on the overlay plane.
#pragma once

#include <cstdint>

struct Poly;
struct Texture;
class Art;

struct ImageQuad {
    int x = 0, y = 0, width = 0, height = 0;  // virtual-screen rectangle
    float u0 = 0, u1 = 0;                     // left and right texture coordinates
    float vTop = 0, vBottom = 0;              // top and bottom edges' v
    Texture* texture = nullptr;
};

// DrawImage: the top-left width x height texels (one texel in when the
// texture has a border). False when there is nothing to draw.
bool ImageQuadOfImage(int x, int y, int height, int width, Texture* texture, ImageQuad& quad);
// DrawTileFlipped: the palette-1 tile at its own size, upside down.
bool ImageQuadOfFlippedTile(int x, int y, int tile, Art* art, ImageQuad& quad);
// DrawTileScaledPal: the whole tile of a palette slot stretched onto
// width x height.
bool ImageQuadOfScaledTile(int x, int y, int palette, int tile, Art* art, int height, int width, ImageQuad& quad);
// Whether tile names a tile of the store.
bool ValidImageTile(const Art* art, int tile);

// Empties poly and gives it the quad's four vertices (top left, top right,
// bottom right, bottom left) on the overlay plane of a viewportWidth x
// viewportHeight output, each with the colour, flags PolyNoDepth |
// PolyTwoSided and the quad's texture (no second texture).
void BuildImageQuadPoly(const ImageQuad& quad, uint32_t colour, int viewportWidth, int viewportHeight, Poly& poly);
