// The font layer: face lookup, cell metrics, the cache and clipped drawing.
#include <gtest/gtest.h>

#include <vector>

#include "platform/Font.h"

namespace {

struct Frame {
    int width, height;
    std::vector<uint16_t> pixels;  // with a guard row above and below
    std::vector<uint16_t*> rows;
    Frame(int w, int h, uint16_t fill = 0) : width(w), height(h), pixels(static_cast<size_t>(w) * (h + 2), fill) {
        for (int r = 0; r < h; ++r) rows.push_back(pixels.data() + static_cast<size_t>(w) * (r + 1));
        for (int c = 0; c < w; ++c) pixels[c] = pixels[pixels.size() - 1 - c] = 0xAAAA;
    }
    uint16_t At(int x, int y) const { return rows[y][x]; }
    bool GuardsIntact() const {
        for (int c = 0; c < width; ++c)
            if (pixels[c] != 0xAAAA || pixels[pixels.size() - 1 - c] != 0xAAAA) return false;
        return true;
    }
};

TEST(Font, CourierNewResolvesToTheMetricCompatibleMonospace) {
    FontHandle font = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->familyName, "Liberation Mono");
    EXPECT_EQ(font->pixelHeight, 16);
    EXPECT_EQ(font->ascent + font->descent, 16);  // a positive height is the whole cell
    EXPECT_GT(font->ascent, font->descent);
    // A monospace face: every printable character advances like the blank.
    EXPECT_GT(font->blankWidth, 5);
    for (unsigned c : {0x41u, 0x69u, 0x57u, 0x30u, 0x7Eu, 0xE9u, 0xFFu}) EXPECT_EQ(font->glyphs[c].advance, font->blankWidth) << c;
    EXPECT_EQ(TextWidth(font, "abcd"), 4 * font->blankWidth);
    // The cache hands out one font per (face, height); names are case blind.
    EXPECT_EQ(CreatePlatformFont("courier new", 16), font);
    FontHandle larger = CreatePlatformFont("Courier New", 24);
    ASSERT_NE(larger, nullptr);
    EXPECT_NE(larger, font);
    EXPECT_GT(larger->blankWidth, font->blankWidth);
    // An absurd height is held to 256 pixels rather than eating memory.
    FontHandle huge = CreatePlatformFont("Courier New", 1000000);
    ASSERT_NE(huge, nullptr);
    EXPECT_EQ(huge->ascent + huge->descent, 256);
}

TEST(Font, DrawsInTheCellInTheColourAndLeavesTheRestAlone) {
    FontHandle font = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(font, nullptr);
    Frame frame(64, 32, 0x1234);
    // Red, 0x00BBGGRR: full red only.
    DrawTextRGB565(frame.rows.data(), frame.width, frame.height, 10, 8, 0x0000FF, font, "H");
    int solid = 0, changed = 0;
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            uint16_t p = frame.At(x, y);
            if (p == 0x1234) continue;
            ++changed;
            EXPECT_GE(x, 10) << x;
            EXPECT_LT(x, 10 + font->blankWidth) << x;
            EXPECT_GE(y, 8) << y;
            EXPECT_LT(y, 8 + font->ascent) << y;  // "H" has no descender
            if (p == 0xF800) ++solid;
        }
    EXPECT_GT(solid, 10);   // the stems are fully covered
    EXPECT_GE(changed, solid);
    EXPECT_TRUE(frame.GuardsIntact());
}

TEST(Font, ClipsAtEveryEdgeOfTheFrame) {
    FontHandle font = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(font, nullptr);
    struct Case { int x, y; } cases[] = {{-5, 2}, {58, 2}, {20, -9}, {20, 10}, {-300, -300}, {300, 300}};
    for (const Case& c : cases) {
        Frame frame(64, 16);
        DrawTextRGB565(frame.rows.data(), frame.width, frame.height, c.x, c.y, 0xFFFFFF, font, "MMMM\xC9");
        EXPECT_TRUE(frame.GuardsIntact()) << c.x << "," << c.y;
    }
    // Something of a string starting left of the frame still shows.
    Frame frame(64, 16);
    DrawTextRGB565(frame.rows.data(), frame.width, frame.height, -font->blankWidth, 0, 0xFFFFFF, font, "MM");
    int lit = 0;
    for (int x = 0; x < font->blankWidth; ++x)
        for (int y = 0; y < 16; ++y) lit += frame.At(x, y) != 0;
    EXPECT_GT(lit, 0);
    for (int x = font->blankWidth + 1; x < 64; ++x)
        for (int y = 0; y < 16; ++y) EXPECT_EQ(frame.At(x, y), 0) << x;
}

}  // namespace
