// The software rasteriser: screen-space vertices, the buffers it draws into,
// and the textured, depth-tested triangle.
#pragma once

#include <cstdint>

struct Texture;

// A projected vertex (24 bytes).
struct RasterVertex {
    int32_t sx = 0;        // column
    int32_t sy = 0;        // row
    float invZ = 0;        // 1/z
    float uOverZ = 0;      // texels / z
    float vOverZ = 0;
    uint32_t colour = 0;   // the polygon vertex colour
};
static_assert(sizeof(RasterVertex) == 24, "RasterVertex is 24 bytes");

// Where triangles land: frame rows (5:6:5), depth rows (1/z * 2^31, 0 far)
// and the shade tables of every palette slot (null until announced).
struct RasterTarget {
    uint16_t* const* rows = nullptr;
    uint32_t* const* depth = nullptr;
    int width = 0;
    int height = 0;
    const uint16_t* shadeTables[16] = {};
};

// Draws one textured triangle. Only rows bandTop <= y < bandBottom are
// written; the edges are walked from the top exactly as for the whole frame,
// so a frame drawn in bands is the same frame.
void RasterTriangle(const RasterTarget& target, int bandTop, int bandBottom, const RasterVertex& a,
                    const RasterVertex& b, const RasterVertex& c, const Texture* texture);

// Float to int32 truncating toward zero; values out of range (and NaN) give
// INT32_MIN, as the x87 conversion the numbers were designed on does.
int32_t TruncToInt(double value);

// The 32 shade tables of one palette: 32 x 256 entries, level j at j * 256.
void BuildShadeTables(const uint16_t* colours, uint16_t* tables);
