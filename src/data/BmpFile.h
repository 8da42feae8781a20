// Uncompressed bitmap files as the file textures use them: a 24-bit colour
// file and an 8-bit file of the same size whose bytes are alpha values.
#pragma once

#include <cstdint>
#include <vector>

struct BmpPixels {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint8_t> rgba;  // width * height texels, rows in file order
};

// Reads a 24-bit uncompressed file: blue, green, red triples with each row
// padded to four bytes; every texel gets alpha 255. False, with `out` left
// alone, when the file cannot be opened, is not such a file, or is shorter
// than its header claims.
bool ReadBmpColour(const char* path, BmpPixels& out);

// Reads an 8-bit uncompressed file of the same width and height as `image`
// and puts its bytes, row by row, into the alpha of the texels. False, with
// `image` left alone, on the same faults or a size that does not match.
bool ReadBmpAlpha(const char* path, BmpPixels& image);
