// An 8-bit picture being painted, row by row, with the drawing helpers the
// art painters share. Index 255 is the hole (transparent) colour.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/ArtWriter.h"

constexpr uint8_t kHole = 255;

struct Canvas {
    int width = 0, height = 0;
    std::vector<uint8_t> pixels;

    Canvas(int w, int h, uint8_t fill = kHole) : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t Get(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    void Set(int x, int y, uint8_t c) {
        if (Inside(x, y)) pixels[static_cast<size_t>(y) * width + x] = c;
    }
    void FillRect(int x0, int y0, int x1, int y1, uint8_t c);  // inclusive corners
    // Copies another canvas at (x, y), leaving its holes out.
    void Blit(const Canvas& source, int x, int y);
    ArtTile ToTile() const { return ArtTile{width, height, pixels}; }
};

// The ordered-dither threshold at (x, y), in [0, 1).
float DitherThreshold(int x, int y);
