// Fonts and text through FreeType and fontconfig, standing in for GDI fonts.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Handles.h"

// One rasterised Latin-1 glyph: an 8-bit coverage bitmap, rows top down.
struct GlyphBitmap {
    int width = 0;         // bitmap columns
    int height = 0;        // bitmap rows
    int left = 0;          // pen x to the bitmap's left column
    int top = 0;           // baseline to the bitmap's top row (positive up)
    int advance = 0;       // pen advance in pixels
    std::vector<uint8_t> coverage;  // width * height, 0 = empty, 255 = full
};

struct PlatformFont {
    int pixelHeight = 0;   // the requested cell height
    int ascent = 0;        // baseline below the top of the text cell, pixels
    int descent = 0;       // cell below the baseline, pixels
    int blankWidth = 0;    // advance of " "
    GlyphBitmap glyphs[256];  // characters 0..255 taken as Latin-1
    std::string familyName;   // the family fontconfig chose for the face name
    std::string filePath;     // the font file it came from
};

// Makes (or finds in the cache) the font for a face name at a pixel height,
// like CreateFontA(height, 0, ..., face). The face is resolved through
// fontconfig ("Courier New" lands on the installed metric-compatible
// monospace). Returns null only when no font at all can be loaded.
FontHandle CreatePlatformFont(const char* faceName, int pixelHeight);

// Width in pixels of a string in the font (sum of advances).
int TextWidth(FontHandle font, const char* text);

// Draws a string into an RGB565 frame: the top-left of the text cell at
// (x, y), colour 0x00BBGGRR, transparent background, clipped to the frame.
// rows[r] is the address of pixel 0 of row r.
void DrawTextRGB565(uint16_t* const* rows, int frameWidth, int frameHeight,
                    int x, int y, uint32_t colourBGR, FontHandle font,
                    const char* text);
