/*
 * Paints into a row-major pixel array with each write kept inside the edges, and supplies the
 * thresholds for ordered dithering.
 */
#include "kit/Canvas.h"

#include <algorithm>

void Canvas::FillRect(int x0, int y0, int x1, int y1, uint8_t c) {
    for (int y = std::max(0, y0); y <= std::min(height - 1, y1); ++y)
        for (int x = std::max(0, x0); x <= std::min(width - 1, x1); ++x) pixels[static_cast<size_t>(y) * width + x] = c;
}

void Canvas::Blit(const Canvas& source, int x, int y) {
    for (int sy = 0; sy < source.height; ++sy)
        for (int sx = 0; sx < source.width; ++sx) {
            uint8_t c = source.Get(sx, sy);
            if (c != kHole) Set(x + sx, y + sy, c);
        }
}

float DitherThreshold(int x, int y) {
    static const int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
    // The added half centres each step, so results run from 0.5/16 to 15.5/16 and never reach 0 or
    // 1.
    return (static_cast<float>(bayer[y & 3][x & 3]) + 0.5f) / 16.0f;
}
