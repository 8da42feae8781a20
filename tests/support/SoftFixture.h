// Small scenes for the software renderer's tests: a windowless renderer
// (bitmap mode), a palette whose colours give back their index, and 8-bit
// textures made from a function of (column, row).
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "data/Texture.h"
#include "map/Poly.h"
#include "render/soft/SoftRender.h"

// Palette colour i is i itself (blue = i & 31, green = i >> 5), so a frame
// pixel drawn at level 16 decodes back to its index with IndexOf.
void SetIndexPalette(SoftRender& render, int slot);
int IndexOf(uint16_t pixel);

struct TestTexture {
    std::vector<uint8_t> image;
    Texture texture;
    TestTexture(int width, int height, const std::function<uint8_t(int column, int row)>& texel,
                int palette = 0, int borderMode = 0);
};

// A polygon in world space (the test camera sits at the origin looking
// along +Z, so world and camera space agree) with uniform colour.
Poly MakePoly(const std::vector<std::array<float, 5>>& xyzuv, Texture* texture,
              uint32_t colour = 0xFF808080);

uint16_t PixelAt(const SoftRender& render, int x, int y);
uint32_t DepthAt(const SoftRender& render, int x, int y);

// Frame, depth and palette-0 shade tables (of the index palette) for
// calling RasterTriangle directly.
struct RasterBuffers {
    int width, height;
    std::vector<uint16_t> frame;
    std::vector<uint32_t> depth;
    std::vector<uint16_t*> rows;
    std::vector<uint32_t*> depthRows;
    std::vector<uint16_t> shade;
    RasterTarget target;
    RasterBuffers(int w, int h);
    uint16_t At(int x, int y) const { return frame[y * width + x]; }
    int Drawn() const;
};
