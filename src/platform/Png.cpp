/*
 * Encodes pixels to PNG through libpng, decodes PNG files to 8-bit RGB or RGBA, and widens 16-bit
 * pixels to those formats. Both WritePng forms end in EncodePng, which builds the file in memory
 * before anything is opened on disk. libpng reports errors through QuietError, which jumps back to
 * the setjmp in EncodePng or ReadPng, where the cleanup is; the calls that work on the picture
 * must therefore come after it. The colour conversions share one loop, Convert.
 */
#include "platform/Png.h"

#include <png.h>

#include <cstdio>
#include <memory>

namespace {
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

void SetError(std::string* error, const std::string& text) {
    if (error) *error = text;
}

// libpng's messages become our error text instead of lines on stderr.
[[noreturn]] void QuietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void QuietWarning(png_structp, png_const_charp) {}

void AppendBytes(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// 31 gives 248 | 7 = 255 and 16 gives 128 | 4 = 132; a plain shift would stop at 248.
uint8_t Widen5(unsigned v) { return static_cast<uint8_t>((v << 3) | (v >> 2)); }
uint8_t Widen6(unsigned v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); }
}  // namespace

bool EncodePng(int width, int height, int channels, const uint8_t* pixels, std::vector<uint8_t>& out,
               std::string* error) {
    out.clear();
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4) || !pixels) {
        SetError(error, "bad picture size or format");
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        SetError(error, "out of memory");
        return false;
    }
    // Returns 0 at first and 1 when QuietError jumps here. out may then hold part of a file, so
    // callers go by the result.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        SetError(error, "cannot encode the picture");
        return false;
    }
    png_set_write_fn(png, &out, AppendBytes, nullptr);
    png_set_IHDR(png, info, width, height, 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t stride = static_cast<size_t>(width) * channels;
    for (int y = 0; y < height; ++y)
        png_write_row(png, const_cast<png_bytep>(pixels + y * stride));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool WritePng(const std::string& path, int width, int height, int channels,
              const uint8_t* pixels, std::string* error) {
    std::vector<uint8_t> bytes;
    if (!EncodePng(width, height, channels, pixels, bytes, error)) return false;
    File file(fopen(path.c_str(), "wb"));
    // FileCloser ignores what fclose returns, so the flush here is what brings a full disk to
    // light.
    if (!file || fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size() || fflush(file.get()) != 0) {
        SetError(error, "cannot write " + path);
        return false;
    }
    return true;
}

bool WritePng(const std::string& path, const PngImage& image, std::string* error) {
    // The other WritePng cannot know the length of the buffer, so it is checked here. An empty 0 x
    // 0 picture passes and is refused by EncodePng.
    if (image.pixels.size() != static_cast<size_t>(image.width) * image.height * image.channels) {
        SetError(error, "picture size does not match its pixels");
        return false;
    }
    return WritePng(path, image.width, image.height, image.channels, image.pixels.data(), error);
}

bool ReadPng(const std::string& path, PngImage* image, std::string* error) {
    File file(fopen(path.c_str(), "rb"));
    if (!file) {
        SetError(error, "cannot open " + path);
        return false;
    }
    png_byte signature[8];
    if (fread(signature, 1, 8, file.get()) != 8 || png_sig_cmp(signature, 0, 8) != 0) {
        SetError(error, path + " is not a PNG file");
        return false;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, QuietError, QuietWarning);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    if (!info) {
        png_destroy_read_struct(&png, nullptr, nullptr);
        SetError(error, "out of memory");
        return false;
    }
    // Everything written after setjmp lives behind a pointer set before it,
    // so a longjmp from libpng finds it intact and frees it normally.
    struct ReadState {
        std::vector<png_bytep> rows;
        PngImage result;
    };
    const auto state = std::make_unique<ReadState>();
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        SetError(error, path + " is damaged");
        return false;
    }
    png_init_io(png, file.get());
    // The signature has been read from the file already; libpng must not look for it again.
    png_set_sig_bytes(png, 8);
    // A picture wider or higher than 8192 fails in png_read_info and is reported as damaged.
    png_set_user_limits(png, 8192, 8192);
    png_read_info(png, info);
    // Together these turn palette, grey, 16-bit and packed pixels into 8-bit RGB or RGBA. They
    // must be set before png_read_update_info; the sizes and channels read after it describe the
    // converted rows.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_packing(png);
    png_read_update_info(png, info);
    PngImage& result = state->result;
    result.width = static_cast<int>(png_get_image_width(png, info));
    result.height = static_cast<int>(png_get_image_height(png, info));
    result.channels = png_get_channels(png, info);
    if (result.channels != 3 && result.channels != 4) png_error(png, "unexpected channels");
    const size_t stride = static_cast<size_t>(result.width) * result.channels;
    result.pixels.resize(stride * result.height);
    state->rows.resize(result.height);
    // Rows point into pixels, which must not be resized from here on. With 2 RGB pixels a row,
    // stride is 6 and row 1 starts at byte 6.
    for (int y = 0; y < result.height; ++y) state->rows[y] = result.pixels.data() + y * stride;
    png_read_image(png, state->rows.data());
    png_read_end(png, nullptr);
    // The caller's image is set only after this point, so a failed read leaves it as it was.
    png_destroy_read_struct(&png, &info, nullptr);
    *image = std::move(result);
    return true;
}

namespace {
// Widened (red, green, blue) of one 16-bit pixel.
struct Channels {
    uint8_t r, g, b;
};

// Alpha comes from bit 15 of the raw pixel, not from decode. In RGB565 that bit is part of red, so
// that format is converted with 3 channels only.
template <typename Decode>
std::vector<uint8_t> Convert(const uint16_t* pixels, size_t count, int channels, Decode decode) {
    std::vector<uint8_t> out(count * channels);
    for (size_t i = 0; i < count; ++i) {
        Channels c = decode(pixels[i]);
        uint8_t* o = &out[i * channels];
        o[0] = c.r;
        o[1] = c.g;
        o[2] = c.b;
        if (channels == 4) o[3] = (pixels[i] & 0x8000) ? 255 : 0;
    }
    return out;
}

// 0x7C00 has red 31 and the rest 0, giving 255, 0, 0.
Channels FromA1R5G5B5(unsigned t) { return {Widen5((t >> 10) & 31), Widen5((t >> 5) & 31), Widen5(t & 31)}; }
// 0x07E0 has green 63 and the rest 0, giving 0, 255, 0.
Channels FromRgb565(unsigned p) { return {Widen5((p >> 11) & 31), Widen6((p >> 5) & 63), Widen5(p & 31)}; }
}  // namespace

// 0x8000 gives opaque black (0, 0, 0, 255); 0x7FFF gives white with alpha 0.
std::vector<uint8_t> A1R5G5B5ToRgba(const uint16_t* texels, size_t count) {
    return Convert(texels, count, 4, FromA1R5G5B5);
}

std::vector<uint8_t> A1R5G5B5ToRgb(const uint16_t* texels, size_t count) {
    return Convert(texels, count, 3, FromA1R5G5B5);
}

std::vector<uint8_t> Rgb565ToRgb(const uint16_t* pixels, size_t count) {
    return Convert(pixels, count, 3, FromRgb565);
}
