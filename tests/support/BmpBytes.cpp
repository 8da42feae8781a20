/*
 * Builds uncompressed BMP files in memory as test input. Both functions write the shared 54 header
 * bytes first, then the pixel rows, padded to a multiple of four bytes; the 8-bit form puts a grey
 * palette in between.
 */
#include "support/BmpBytes.h"

#include "kit/ByteWriter.h"

namespace {
void Headers(ByteWriter& w, int width, int height, int bits, size_t offset, size_t dataSize) {
    w.U8('B');
    w.U8('M');
    w.U32(static_cast<uint32_t>(offset + dataSize));
    w.U32(0);
    w.U32(static_cast<uint32_t>(offset));
    w.U32(40);
    w.I32(width);
    // A positive height means bottom row first, so the caller's first row is the lowest of the
    // picture.
    w.I32(height);
    w.U16(1);
    w.U16(bits);
    w.U32(0);
    w.U32(static_cast<uint32_t>(dataSize));
    w.U32(2835);
    w.U32(2835);
    w.U32(bits == 8 ? 256 : 0);
    w.U32(0);
}
}  // namespace

std::string Bmp24Bytes(int width, int height, const std::vector<std::array<int, 3>>& rgb) {
    // Width 3 needs 9 bytes, rounded up to 12, so three zeros follow.
    size_t row = (size_t(width) * 3 + 3) & ~size_t(3);
    ByteWriter w;
    Headers(w, width, height, 24, 54, row * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const auto& t = rgb[size_t(y) * width + x];
            // The format stores blue first.
            w.U8(t[2]);
            w.U8(t[1]);
            w.U8(t[0]);
        }
        w.Zeros(row - size_t(width) * 3);
    }
    return w.AsString();
}

std::string Bmp8Bytes(int width, int height, const std::vector<int>& bytes) {
    size_t row = (size_t(width) + 3) & ~size_t(3);
    ByteWriter w;
    Headers(w, width, height, 8, 54 + 1024, row * height);
    // Entry i is grey level i, so a pixel's index is also its brightness.
    for (int i = 0; i < 256; ++i) {
        w.U8(i);
        w.U8(i);
        w.U8(i);
        w.U8(0);
    }
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) w.U8(bytes[size_t(y) * width + x]);
        w.Zeros(row - size_t(width));
    }
    return w.AsString();
}
