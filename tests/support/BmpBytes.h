// Uncompressed bitmap files built byte by byte for the file-texture tests.
#pragma once

#include <array>
#include <string>
#include <vector>

// 24-bit file; rgb holds width*height (r, g, b) texels in file row order.
// Rows are padded to four bytes as the format requires.
std::string Bmp24Bytes(int width, int height, const std::vector<std::array<int, 3>>& rgb);
// 8-bit file with a grey palette; bytes in file row order, rows padded.
std::string Bmp8Bytes(int width, int height, const std::vector<int>& bytes);
