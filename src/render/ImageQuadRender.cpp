/*
 * Turns each 2D image call into an ImageQuad and passes it to the backend's DrawImageQuad; when
 * the quad helper or the tile check returns false, nothing is drawn. Plain and scaled tiles
 * without a palette argument use palette 1.
 */
#include "render/ImageQuadRender.h"

#include "data/Art.h"
#include "render/ImageQuads.h"

void ImageQuadRender::DrawImage(int x, int y, uint32_t colour, int height, int width, Texture* texture) {
    ImageQuad quad;
    if (ImageQuadOfImage(x, y, height, width, texture, quad)) DrawImageQuad(quad, colour);
}

void ImageQuadRender::DrawTile(int x, int y, uint32_t colour, int tile, Art* art) {
    DrawTilePal(x, y, colour, 1, tile, art);
}

void ImageQuadRender::DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) {
    // Must precede the next line, which indexes the size tables by tile.
    if (!ValidImageTile(art, tile)) return;
    // Height goes before width here, so tileSizeY comes first.
    DrawImage(x, y, colour, art->tileSizeY[tile], art->tileSizeX[tile], art->TextureAt(palette, tile));
}

void ImageQuadRender::DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) {
    ImageQuad quad;
    if (ImageQuadOfFlippedTile(x, y, tile, art, quad)) DrawImageQuad(quad, colour);
}

void ImageQuadRender::DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height, int width) {
    DrawTileScaledPal(x, y, colour, 1, tile, art, height, width);
}

void ImageQuadRender::DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art, int height,
                                        int width) {
    ImageQuad quad;
    if (ImageQuadOfScaledTile(x, y, palette, tile, art, height, width, quad)) DrawImageQuad(quad, colour);
}
