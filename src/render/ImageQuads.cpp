/*
 * Turns images and art tiles into textured rectangles on the 320 x 200 virtual screen, then into
 * four-cornered polygons. The ImageQuadOf functions work out position, size and texture
 * coordinates, and return false with the quad untouched when there is nothing to draw.
 * BuildImageQuadPoly then places the corners on the overlay plane through VirtualToOverlay.
 */
#include "render/ImageQuads.h"

#include "data/Art.h"
#include "data/Texture.h"
#include "map/Poly.h"
#include "render/Camera.h"

namespace {
// Texels in from the image's edge: a quarter texel past the centre, one more
// texel when the image carries a border.
float TexelOffset(const Texture* texture) { return texture->borderMode ? 1.3125f : 0.3125f; }
}  // namespace

bool ValidImageTile(const Art* art, int tile) { return art && tile >= 0 && tile < Art::kTiles; }

// The parameters take height before width, while the quad is filled width first; swapping them
// would still compile.
bool ImageQuadOfImage(int x, int y, int height, int width, Texture* texture, ImageQuad& quad) {
    if (!texture || texture->width <= 0 || texture->height <= 0) return false;
    float off = TexelOffset(texture);
    float tw = float(texture->width), th = float(texture->height);
    quad = {x, y, width, height, off / tw, (off + width) / tw, off / th, (off + height) / th, texture};
    return true;
}

// The two v values are exchanged, so the picture's bottom row is drawn at the top. The texture is
// looked up under palette 1.
bool ImageQuadOfFlippedTile(int x, int y, int tile, Art* art, ImageQuad& quad) {
    if (!ValidImageTile(art, tile)) return false;
    Texture* texture = art->TextureAt(1, tile);
    if (!texture || art->texSizeX[tile] <= 0 || art->texSizeY[tile] <= 0) return false;
    int width = art->tileSizeX[tile], height = art->tileSizeY[tile];
    float off = TexelOffset(texture);
    float tw = art->texSizeX[tile], th = art->texSizeY[tile];
    quad = {x, y, width, height, off / tw, (off + width) / tw, (off + height) / th, off / th, texture};
    return true;
}

// The drawn size comes from the caller but the texture span from the tile, which does the scaling.
// A 64-wide tile in a 128-wide texture without border runs from u = 0.3125 / 128 to 64.3125 / 128,
// whatever width is asked for.
bool ImageQuadOfScaledTile(int x, int y, int palette, int tile, Art* art, int height, int width, ImageQuad& quad) {
    if (!ValidImageTile(art, tile)) return false;
    Texture* texture = art->TextureAt(palette, tile);
    if (!texture || art->texSizeX[tile] <= 0 || art->texSizeY[tile] <= 0) return false;
    float off = TexelOffset(texture);
    float tw = art->texSizeX[tile], th = art->texSizeY[tile];
    quad = {x,        y,   width, height, off / tw, (off + art->tileSizeX[tile]) / tw, off / th,
            (off + art->tileSizeY[tile]) / th, texture};
    return true;
}

void BuildImageQuadPoly(const ImageQuad& quad, uint32_t colour, int viewportWidth, int viewportHeight, Poly& poly) {
    const float corners[4][4] = {
        {float(quad.x), float(quad.y), quad.u0, quad.vTop},
        {float(quad.x + quad.width), float(quad.y), quad.u1, quad.vTop},
        {float(quad.x + quad.width), float(quad.y + quad.height), quad.u1, quad.vBottom},
        {float(quad.x), float(quad.y + quad.height), quad.u0, quad.vBottom},
    };
    // A poly that was used before must not keep its old corners; the new ones go round from top
    // left to bottom left.
    poly.vertexCount = 0;
    for (const auto& corner : corners) {
        float p[3];
        VirtualToOverlay(corner[0], corner[1], viewportWidth, viewportHeight, p);
        PolyVertex v;
        v.x = p[0];
        v.y = p[1];
        v.z = p[2];
        v.colour = colour;
        v.u = corner[2];
        v.v = corner[3];
        poly.AddVertex(v);
    }
    poly.flags = PolyNoDepth | PolyTwoSided;
    poly.texture = quad.texture;
    poly.secondTexture = nullptr;
}
