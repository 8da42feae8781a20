/*
 * Builds repeating noise from hashed grid cells. The noise functions scale or take a position in
 * cells, find the cell with floor, and wrap its coordinates before hashing, so opposite edges of
 * the period read the same values. Fbm stacks PeriodicNoise at doubling frequencies, while
 * PeriodicCells hashes the cells directly to place one point in each.
 */
#include "kit/Noise.h"

#include <cmath>

#include "kit/KitRandom.h"

namespace {
// The % operator keeps the sign of v, so a negative remainder is moved up by one period: -1 with
// period 8 becomes 7. The period must be positive.
int Wrap(int v, int period) {
    int r = v % period;
    return r < 0 ? r + period : r;
}

float Lattice(int x, int y, int px, int py, uint32_t seed) {
    return static_cast<float>(HashCell(Wrap(x, px), Wrap(y, py), seed) & 0xFFFF) / 65535.0f;
}

// The curve has zero slope at 0 and 1, so the blend shows no crease where two cells meet.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }
}  // namespace

float PeriodicNoise(float x, float y, int periodX, int periodY, uint32_t seed) {
    int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
    float fx = Smooth(x - static_cast<float>(x0)), fy = Smooth(y - static_cast<float>(y0));
    float a = Lattice(x0, y0, periodX, periodY, seed), b = Lattice(x0 + 1, y0, periodX, periodY, seed);
    float c = Lattice(x0, y0 + 1, periodX, periodY, seed), d = Lattice(x0 + 1, y0 + 1, periodX, periodY, seed);
    float top = a + (b - a) * fx, bottom = c + (d - c) * fx;
    return top + (bottom - top) * fy;
}

float Fbm(float u, float v, int cellsX, int cellsY, int octaves, uint32_t seed) {
    float sum = 0, weight = 1, total = 0;
    for (int o = 0; o < octaves; ++o) {
        int px = cellsX << o, py = cellsY << o;
        // The period doubles along with the frequency, so u from 0 to 1 still covers whole
        // periods: 4 cells become 8, then 16. The changed seed gives the next octave a different
        // lattice.
        sum += weight * PeriodicNoise(u * static_cast<float>(px), v * static_cast<float>(py), px, py, seed + 977u * o);
        total += weight;
        weight *= 0.5f;
    }
    // Dividing by the weights used keeps the range at 0 to 1; three octaves give 1 + 0.5 + 0.25 =
    // 1.75.
    return sum / total;
}

CellSample PeriodicCells(float u, float v, int cellsX, int cellsY, uint32_t seed) {
    float x = u * static_cast<float>(cellsX), y = v * static_cast<float>(cellsY);
    int cx = static_cast<int>(std::floor(x)), cy = static_cast<int>(std::floor(y));
    CellSample s{1e9f, 1e9f, 0};
    // The nearest point may lie across a cell border, so the eight surrounding cells are searched
    // too.
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
            int gx = cx + dx, gy = cy + dy;
            uint32_t h = HashCell(Wrap(gx, cellsX), Wrap(gy, cellsY), seed);
            // The unwrapped gx keeps distances right across the seam, while the hash uses the
            // wrapped cell. The low byte puts the point 0.15 to 0.85 into its cell.
            float px = static_cast<float>(gx) + 0.15f + 0.7f * static_cast<float>(h & 0xFF) / 255.0f;
            float py = static_cast<float>(gy) + 0.15f + 0.7f * static_cast<float>((h >> 8) & 0xFF) / 255.0f;
            float d = std::hypot(px - x, py - y);
            if (d < s.nearest) {
                s.second = s.nearest;
                s.nearest = d;
                s.id = h;
            } else if (d < s.second) {
                s.second = d;
            }
        }
    return s;
}
