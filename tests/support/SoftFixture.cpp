/*
 * Supplies the software renderer's tests with inputs whose results can be read back: palettes that
 * encode their own index, generated textures, polygons and a bare raster target. A test draws with
 * these, then inspects single pixels and depths, or the number of pixels touched.
 */
#include "support/SoftFixture.h"

void SetIndexPalette(SoftRender& render, int slot) {
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(0x8000 | i);
    render.SetPalette(slot, colours);
}

// Reads blue from bits 0 to 4 and green from bit 6 up, one bit higher than in the palette entry.
// Index 200 is green 6, blue 8; a frame pixel of 6 << 6 | 8 = 392 gives back 6 << 5 | 8 = 200.
int IndexOf(uint16_t pixel) { return ((pixel >> 6) & 31) << 5 | (pixel & 31); }

TestTexture::TestTexture(int width, int height, const std::function<uint8_t(int, int)>& texel, int palette,
                         int borderMode)
    : image(static_cast<size_t>(width) * height) {
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c) image[static_cast<size_t>(r) * width + c] = texel(c, r);
    texture.width = width;
    texture.height = height;
    texture.palette = palette;
    texture.borderMode = borderMode;
    // The handle points into image, so image must keep its storage for as long as the texture is
    // used.
    texture.deviceHandle = image.data();
}

Poly MakePoly(const std::vector<std::array<float, 5>>& xyzuv, Texture* texture, uint32_t colour) {
    Poly poly;
    for (const auto& p : xyzuv) {
        PolyVertex v;
        v.x = p[0], v.y = p[1], v.z = p[2], v.u = p[3], v.v = p[4];
        v.colour = colour;
        poly.AddVertex(v);
    }
    poly.texture = texture;
    return poly;
}

uint16_t PixelAt(const SoftRender& render, int x, int y) { return render.FrameSurface()->Row(y)[x]; }

uint32_t DepthAt(const SoftRender& render, int x, int y) { return render.depthRows[y][x]; }

RasterBuffers::RasterBuffers(int w, int h) : width(w), height(h), frame(w * h), depth(w * h), shade(32 * 256) {
    // These pointers lead into frame and depth, which must not be resized afterwards.
    for (int r = 0; r < h; ++r) rows.push_back(&frame[r * w]), depthRows.push_back(&depth[r * w]);
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(0x8000 | i);
    BuildShadeTables(colours, shade.data());
    target.rows = rows.data();
    target.depth = depthRows.data();
    target.width = w;
    target.height = h;
    target.shadeTables[0] = shade.data();
}

int RasterBuffers::Drawn() const {
    int n = 0;
    // The frame starts zeroed, so a pixel painted with the value 0 is not counted.
    for (uint16_t p : frame) n += p != 0;
    return n;
}
