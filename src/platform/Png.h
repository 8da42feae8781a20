// PNG pictures out (screenshots, tile sheets, exported textures) and in
// (golden images in tests), 8 bits per channel.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct PngImage {
    int width = 0;
    int height = 0;
    int channels = 0;              // 3 RGB or 4 RGBA
    std::vector<uint8_t> pixels;   // rows top to bottom, width * channels bytes each
};

// The PNG file of width x height pixels of 3 (RGB) or 4 (RGBA) bytes each,
// rows top to bottom, in memory. False and *error for a bad size or format.
bool EncodePng(int width, int height, int channels, const uint8_t* pixels, std::vector<uint8_t>& out,
               std::string* error = nullptr);
// Writes width x height pixels of 3 (RGB) or 4 (RGBA) bytes each, rows top
// to bottom. Returns false and sets *error when the file cannot be written.
bool WritePng(const std::string& path, int width, int height, int channels,
              const uint8_t* pixels, std::string* error = nullptr);
bool WritePng(const std::string& path, const PngImage& image, std::string* error = nullptr);

// Reads any PNG as 8-bit RGB (no alpha in the file) or RGBA. Returns false
// and sets *error for a missing or damaged file.
bool ReadPng(const std::string& path, PngImage* image, std::string* error = nullptr);

// Colour conversions to 8 bits per channel; 5- and 6-bit channels are
// widened by repeating their top bits, so full intensity stays 255.
// A1R5G5B5 texels (bit 15 opaque) to RGBA, alpha 255 or 0.
std::vector<uint8_t> A1R5G5B5ToRgba(const uint16_t* texels, size_t count);
// A1R5G5B5 to RGB, ignoring the opaque bit.
std::vector<uint8_t> A1R5G5B5ToRgb(const uint16_t* texels, size_t count);
// RGB565 frame pixels to RGB.
std::vector<uint8_t> Rgb565ToRgb(const uint16_t* pixels, size_t count);
