/*
 * Loads a 24-bit colour bitmap into RGBA texels and lays the bytes of an 8-bit bitmap over their
 * alpha. Both readers pull the whole file into memory, have its header checked against the real
 * byte count, then copy row by row without further bounds checks. The colour read must come first,
 * since the alpha read needs its size and texels.
 */
#include "data/BmpFile.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "common/ByteOrder.h"
#include "platform/RegularFile.h"

namespace {
constexpr int32_t kMaxSide = 16384;
constexpr int64_t kMaxTexels = 16 * 1024 * 1024;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};


// The whole file, or false when it cannot be read.
bool ReadAll(const char* path, std::vector<uint8_t>& bytes) {
    if (!path) return false;
    std::unique_ptr<std::FILE, FileCloser> f(OpenRegularFile(path));
    if (!f) return false;
    uint8_t buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f.get())) > 0) {
        bytes.insert(bytes.end(), buffer, buffer + n);
        // The cap is 49 MiB: three bytes for each of the 16 Mi texels allowed, plus 1 MiB for
        // headers and row padding.
        if (bytes.size() > (kMaxTexels * 3 + (1u << 20))) return false;
    }
    // A zero count from fread means end of file or an error; only ferror tells them apart.
    return !std::ferror(f.get());
}

// Header of an uncompressed file of the given bit count; on success the
// pixel rows lie at bytes[offset], rowBytes apart, all inside the file.
bool ParseHeader(const std::vector<uint8_t>& bytes, int bits, int32_t& width, int32_t& height,
                 size_t& offset, size_t& rowBytes) {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return false;
    const uint8_t* info = bytes.data() + 14;
    int32_t w = static_cast<int32_t>(ReadLE32(info + 4));
    int32_t h = static_cast<int32_t>(ReadLE32(info + 8));
    if (ReadLE16(info + 14) != bits || ReadLE32(info + 16) != 0) return false;  // bit count, compression
    // INT32_MIN has no positive counterpart, so it stays negative and fails the next check.
    if (h < 0 && h != INT32_MIN) h = -h;  // top-down rows: still taken in file order
    if (w <= 0 || h <= 0 || w > kMaxSide || h > kMaxSide || int64_t(w) * h > kMaxTexels)
        return false;
    size_t off = ReadLE32(bytes.data() + 10);
    // Rounds up to a multiple of four: 5 texels at 24 bits take 15 bytes, stored as 16.
    size_t row = (size_t(w) * (bits / 8) + 3) & ~size_t(3);
    // The offset is compared with the size before the unsigned subtraction, which would otherwise
    // wrap.
    if (off < 54 || off > bytes.size() || (bytes.size() - off) / row < size_t(h)) return false;
    width = w;
    height = h;
    offset = off;
    rowBytes = row;
    return true;
}
}  // namespace

bool ReadBmpColour(const char* path, BmpPixels& out) {
    std::vector<uint8_t> bytes;
    int32_t w, h;
    size_t offset, rowBytes;
    if (!ReadAll(path, bytes) || !ParseHeader(bytes, 24, w, h, offset, rowBytes)) return false;
    std::vector<uint8_t> rgba(size_t(w) * h * 4);
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = bytes.data() + offset + size_t(y) * rowBytes;
        uint8_t* dst = rgba.data() + size_t(y) * w * 4;
        for (int32_t x = 0; x < w; ++x, src += 3, dst += 4) {
            dst[0] = src[2];
            dst[1] = src[1];
            dst[2] = src[0];
            dst[3] = 255;
        }
    }
    out.width = w;
    out.height = h;
    out.rgba = std::move(rgba);
    return true;
}

bool ReadBmpAlpha(const char* path, BmpPixels& image) {
    std::vector<uint8_t> bytes;
    int32_t w, h;
    size_t offset, rowBytes;
    if (!ReadAll(path, bytes) || !ParseHeader(bytes, 8, w, h, offset, rowBytes)) return false;
    // Runs before any write, so a mismatch cannot leave the alpha half replaced.
    if (w != image.width || h != image.height || image.rgba.size() != size_t(w) * h * 4)
        return false;
    for (int32_t y = 0; y < h; ++y) {
        const uint8_t* src = bytes.data() + offset + size_t(y) * rowBytes;
        // Starts at the first texel's fourth byte, so steps of four touch alpha alone.
        uint8_t* dst = image.rgba.data() + size_t(y) * w * 4 + 3;
        for (int32_t x = 0; x < w; ++x) dst[size_t(x) * 4] = src[x];
    }
    return true;
}
