// 2D images on the 320 x 200 virtual screen, drawn by integer stepping
// straight into the frame. Pixels that fall outside the frame are clipped;
// source texels are stepped in 16.16 so an output narrower than 320 skips
// texels instead of stretching them.
#include <algorithm>

#include "data/Art.h"
#include "data/Texture.h"
#include "render/soft/SoftRender.h"

namespace {

// Column range [first, last) of dw output pixels starting at x0 that lies
// inside a frame of the given width.
void VisibleRange(int start, int count, int limit, int& first, int& last) {
    first = std::max(0, -start);
    last = std::min(count, limit - start);
}

}  // namespace

// The shade tables darken or brighten, but cannot tint: an image's level
// is that of its colour's brightest channel, so a coloured label keeps its
// brightness. For a grey that is the blue byte, as in the 3D path.
const uint16_t* SoftRender::ShadeTable(int slot, uint32_t colour) const {
    if (slot < 0 || slot >= 16 || !shadeTables[slot]) return nullptr;
    const uint32_t brightest = std::max({colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF});
    return shadeTables[slot].get() + (brightest >> 3) * 256;
}

void SoftRender::DrawImageRows(int x, int y, uint32_t colour, int height, int width,
                               const Texture* texture, bool flipped) {
    if (!frameOpen || !sceneOpen || !texture || !texture->deviceHandle) return;
    FlushTriangles();
    const uint16_t* shade = ShadeTable(texture->palette, colour);
    if (!shade) return;
    const int W = viewportWidth, H = viewportHeight;
    const int b = texture->borderMode != 0 ? 1 : 0;
    const int dw = width * W / 320, dh = height * H / 200;
    if (dw <= 0 || dh <= 0) return;
    const int x0 = x * W / 320, y0 = y * H / 200;
    const int64_t xStep = (static_cast<int64_t>(width) << 16) / dw;
    const int64_t yStep = (static_cast<int64_t>(height) << 16) / dh;
    const int64_t rowAcc0 = (static_cast<int64_t>(b) << 16) + (yStep >> 1);
    // The column fraction starts at half a step, as the rows do. At 320
    // columns that is the one-to-one copy, wider outputs advance at most one
    // texel per pixel (the 16-bit carry stepper), and narrower ones advance
    // by the whole texels each step carries.
    const int64_t colAcc0 = xStep >> 1;
    const auto* image = static_cast<const uint8_t*>(texture->deviceHandle);
    const int64_t size = static_cast<int64_t>(texture->width) * texture->height;
    int c0, c1;
    VisibleRange(x0, dw, W, c0, c1);
    for (int r = 0; r < dh; ++r) {
        int row = flipped ? y0 + dh - 1 - r : y0 + r;
        if (row < 0 || row >= H) continue;
        int64_t source = b + ((rowAcc0 + r * yStep) >> 16) * texture->width;
        uint16_t* out = rowPointers[row];
        for (int j = c0; j < c1; ++j) {
            int64_t at = source + ((colAcc0 + j * xStep) >> 16);
            if (at < 0 || at >= size) continue;
            uint8_t texel = image[at];
            if (texel != 255) out[x0 + j] = shade[texel];
        }
    }
}

void SoftRender::DrawImage(int x, int y, uint32_t colour, int height, int width, Texture* texture) {
    DrawImageRows(x, y, colour, height, width, texture, false);
}

void SoftRender::DrawTile(int x, int y, uint32_t colour, int tile, Art* art) {
    DrawTilePal(x, y, colour, 1, tile, art);
}

void SoftRender::DrawTilePal(int x, int y, uint32_t colour, int palette, int tile, Art* art) {
    Texture* texture = art ? art->TextureAt(palette, tile) : nullptr;
    if (!texture) return;
    DrawImageRows(x, y, colour, art->tileSizeY[tile], art->tileSizeX[tile], texture, false);
}

void SoftRender::DrawTileFlipped(int x, int y, uint32_t colour, int tile, Art* art) {
    Texture* texture = art ? art->TextureAt(1, tile) : nullptr;
    if (!texture) return;
    DrawImageRows(x, y, colour, art->tileSizeY[tile], art->tileSizeX[tile], texture, true);
}

void SoftRender::DrawTileScaled(int x, int y, uint32_t colour, int tile, Art* art, int height, int width) {
    DrawTileScaledPal(x, y, colour, 1, tile, art, height, width);
}

void SoftRender::DrawTileScaledPal(int x, int y, uint32_t colour, int palette, int tile, Art* art,
                                   int height, int width) {
    if (!frameOpen || !sceneOpen) return;
    Texture* texture = art ? art->TextureAt(palette, tile) : nullptr;
    if (!texture || !texture->deviceHandle) return;
    FlushTriangles();
    const uint16_t* shade = ShadeTable(palette, colour);
    if (!shade) return;
    const int W = viewportWidth, H = viewportHeight;
    const int dw = width * W / 320, dh = height * H / 200;
    if (dw <= 0 || dh <= 0) return;
    const int x0 = x * W / 320, y0 = y * H / 200;
    const int b = texture->borderMode != 0 ? 1 : 0;
    const int64_t xStep = (static_cast<int64_t>(art->tileSizeX[tile]) << 16) / dw;
    const int64_t yStep = (static_cast<int64_t>(art->tileSizeY[tile]) << 16) / dh;
    const int64_t rowAcc0 = (static_cast<int64_t>(b) << 16) + (yStep >> 1);
    const auto* image = static_cast<const uint8_t*>(texture->deviceHandle);
    const int64_t size = static_cast<int64_t>(texture->width) * texture->height;
    const int pitch = art->texSizeX[tile];
    int c0, c1;
    VisibleRange(x0, dw, W, c0, c1);
    for (int i = 0; i < dh; ++i) {
        int row = y0 + i;
        if (row < 0 || row >= H) continue;
        int64_t source = b + ((rowAcc0 + i * yStep) >> 16) * pitch;
        uint16_t* out = rowPointers[row];
        for (int j = c0; j < c1; ++j) {
            int64_t at = source + ((j * xStep) >> 16);
            if (at < 0 || at >= size) continue;
            uint8_t texel = image[at];
            if (texel != 255) out[x0 + j] = shade[texel];
        }
    }
}
