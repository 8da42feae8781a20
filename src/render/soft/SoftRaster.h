// The software rasteriser: screen-space vertices, the buffers it draws into,
// and the textured, depth-tested triangle.
#pragma once

#include <cstdint>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
// and the shade tables of every palette slot, as BuildShadeTables makes
// them (null until announced).
struct RasterTarget {
    uint16_t* const* rows = nullptr;
    uint32_t* const* depth = nullptr;
    int width = 0;
    int height = 0;
    const uint16_t* shadeTables[16] = {};
};

// One side of a triangle while its rows are walked: the chain of vertices
// it follows (indices into RasterSetup::v) and its current edge.
struct RasterEdge {
    uint8_t chain[3] = {};
    int end = 0;  // index in chain of the current edge's lower vertex
    float x = 0, uz = 0, vz = 0, iz = 0;
    float xStep = 0, uzStep = 0, vzStep = 0, izStep = 0;
    int remaining = 0;
};

// A triangle set up once: its vertices sorted top to bottom, its texture
// and shade table, and both sides at its top row.
struct RasterSetup {
    RasterVertex v[3];
    const uint8_t* image = nullptr;
    int maskU = 0, maskV = 0;
    int texWidth = 0;
    int shiftU = -1;  // log2 of texWidth; -1 unless a power of two with rows fitting 16 bits
    const uint16_t* shade = nullptr;  // null: every texel is `flat`
    uint16_t flat = 0;                // the colour of an untextured triangle
    RasterEdge left, right;
};

// Where a walk down a triangle's rows stands: both sides at row y.
struct RasterWalk {
    RasterEdge left, right;
    int y = 0;
};

// Sorts, tests and sets up a triangle; false when it draws nothing at all.
bool SetUpTriangle(const RasterTarget& target, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   const Texture* texture, RasterSetup* setup);
// The walk at the first row on screen (rows above it skipped in blocks);
// false when the triangle ends before it.
bool StartWalk(const RasterSetup& setup, RasterWalk* walk);
// Walks on to `row` without drawing; false when the triangle ends first.
bool WalkTo(const RasterSetup& setup, RasterWalk* walk, int row);
// Draws the rows from walk->y up to `last` (exclusive) or the triangle's end.
void DrawRows(const RasterTarget& target, const RasterSetup& setup, RasterWalk* walk, int last);

// Clears frame and depth rows top <= r < bottom to 0.
void ClearRows(const RasterTarget& target, int top, int bottom);

// Draws one textured triangle. Only rows bandTop <= y < bandBottom are
// written; the edges are walked from the top exactly as for the whole frame,
// so a frame drawn in bands is the same frame.
void RasterTriangle(const RasterTarget& target, int bandTop, int bandBottom, const RasterVertex& a,
                    const RasterVertex& b, const RasterVertex& c, const Texture* texture);

// Float to int32 truncating toward zero; values out of range (and NaN) give
// INT32_MIN, as the x87 conversion the numbers were designed on does. The
// SSE2 conversion answers exactly so, in one instruction.
inline int32_t TruncToInt(double value) {
#if defined(__SSE2__)
    return _mm_cvttsd_si32(_mm_set_sd(value));
#else
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
#endif
}

// The 32 shade tables of one palette: 32 x 256 entries, level j at j * 256.
// Colour 255 is transparent and never drawn; its entries hold kClearShade,
// which no colour gives (bit 5 is never set), so that a looked-up colour
// tells the texel's transparency by itself.
constexpr uint16_t kClearShade = 0x0020;
void BuildShadeTables(const uint16_t* colours, uint16_t* tables);
