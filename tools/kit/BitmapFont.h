// Zandrel's own bitmap fonts, as data: a 5 by 7 face for the large font and
// the large digits, and a 3 by 5 face for the small status-bar digits.
#pragma once

#include <string>

struct Glyph {
    char character;
    int width, height;
    const char* rows;  // height rows of width characters, '#' set, '.' clear
    bool Set(int x, int y) const { return rows[y * width + x] == '#'; }
};

// Digits, capitals and . , ! ? ; : / % of the large face; null when absent.
const Glyph* LargeGlyph(char c);
// Digits, ':' and '/' of the small face; null when absent.
const Glyph* SmallGlyph(char c);
