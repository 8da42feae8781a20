// Letters of the bitmap fonts made into art: glyphs scaled up with smooth
// diagonals, then filled with a gradient and outlined.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/BitmapFont.h"
#include "kit/Canvas.h"
#include "kit/DemoPalette.h"

struct Mask {
    int width = 0, height = 0;
    std::vector<uint8_t> on;
    bool At(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height && on[y * width + x]; }
};

// The glyph scaled by `scale`: the 5 by 7 cells are sampled through a
// smoothed field so that diagonals do not stair-step.
Mask ScaleGlyph(const Glyph& glyph, float scale);
// A line of large-face text, `gap` pixels between letters (blanks advance
// by half a letter).
Mask TextMask(const char* text, float scale, int gap);

struct LetterStyle {
    Band fill;
    float top = 0.9f, bottom = 0.5f;  // fill brightness at the top and the bottom
    uint8_t outline = 0;              // colour around the letter
    uint8_t shadow = 0;               // colour one pixel down and right
    bool hasShadow = true;
};
// A canvas one pixel larger on every side (two to the right and bottom for
// the shadow) holding the styled letters on holes.
Canvas StyleMask(const Mask& mask, const LetterStyle& style);
