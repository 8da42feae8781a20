// The one image record shared by the tile store, the animation player,
// polygons and every renderer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct Texture {
    int32_t kind = 0;            // 0 tile art or animation frame, 1 loaded from image files
    int32_t reserved = 0;        // never read or written
    std::string fileName;        // kind 1: the colour image file
    std::string alphaFileName;   // kind 1: the alpha image file, may be empty
    int32_t width = 0;           // texels; a power of two for tiles
    int32_t height = 0;
    std::vector<uint16_t> pixels;  // width*height A1R5G5B5, row 0 at the top
    // Before CreateTexture of a kind-0 texture: the 8-bit palette-index image
    // laid out like pixels (255 transparent). The software renderer draws from
    // it; device renderers replace it with their own handle.
    void* deviceHandle = nullptr;
    int32_t palette = 0;         // palette slot the colours were made with
    int32_t borderMode = 0;      // 0 repeat, 1 edge border, 2 transparent border
};
