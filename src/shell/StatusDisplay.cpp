// The text set in the game's tile fonts, the status bar, and the
// statistics and frame-rate lines in window pixels.
#include <cstdio>

#include "render/Render.h"
#include "shell/GameData.h"
#include "shell/Main.h"

namespace {
constexpr uint32_t kWhiteText = 0xffffffff;

// Added to a character code these bases give the tile at once: '7' + kLargeDigitBase is
// kLargeDigitTile + 7.
constexpr int kLargeDigitBase = kLargeDigitTile - '0';  // a digit character's tile
constexpr int kSmallFontBase = kSmallDigitTile - '0';
constexpr int kSmallColon = kSmallDigitTile + 10;
// '/' comes just before '0' in ASCII, so c + kSmallFontBase would give the tile in front of the
// digits; the slash needs a constant of its own.
constexpr int kSmallSlash = kSmallDigitTile + 11;
constexpr int kBigPeriod = kFontPeriod;
constexpr int kBigComma = kFontComma;  // also the apostrophe, upside down

// The large-font tile drawn upright at full size for c, or -1: digits,
// capitals and the punctuation the font has.
int BigFontTile(char c) {
    if (c >= '0' && c <= '9') return c - '0' + kFontDigitTile;
    if (c >= 'A' && c <= 'Z') return c - 'A' + kFontLetterTile;
    // Small letters, the apostrophe and the underscore end in -1 here; DrawBigText tests for that
    // and builds them from other tiles.
    switch (c) {
        case '.': return kBigPeriod;
        case ',': return kBigComma;
        case '!': return kFontBang;
        case '?': return kFontQuestion;
        case ';': return kFontSemicolon;
        case ':': return kFontColon;
        case '/': return kFontSlash;
        case '%': return kFontPercent;
        default: return -1;
    }
}

bool IsSmallLetter(char c) { return c >= 'a' && c <= 'z'; }
int CapitalTile(char c) { return c - 'a' + kFontLetterTile; }  // a small letter's capital
}  // namespace

// Centres the number on x in two passes: the first adds up the digit widths, each with a one-pixel
// gap, the second draws from x - width / 2. Three digits 5 pixels wide make 18, so drawing starts
// at x - 9.
void TForm1::DrawNumber(int x, int y, int number) {
    // Room for the longest 32-bit value, "-2147483648", which takes 11 characters and the closing
    // zero.
    char digits[16];
    snprintf(digits, sizeof digits, "%d", number);
    int width = 0;
    for (const char* p = digits; *p; ++p) width += art.tileSizeX[*p + kLargeDigitBase] + 1;
    x -= width / 2;
    for (const char* p = digits; *p; ++p) {
        const int tile = *p + kLargeDigitBase;
        activeRender->DrawTile(x, y, kNeutralColour, tile, &art);
        x += art.tileSizeX[tile] + 1;
    }
}

// Moves on by fixed steps and not by tile widths, so columns line up whatever the digits are: 4
// for a digit or a blank, 2 for a colon, 5 for a slash.
void TForm1::DrawSmallText(int x, int y, uint32_t colour, const char* text) {
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == ' ') {
            x += 4;
        } else if (c == ':') {
            activeRender->DrawTile(x, y + 1, colour, kSmallColon, &art);
            x += 2;
        } else if (c == '/') {
            activeRender->DrawTile(x, y, colour, kSmallSlash, &art);
            x += 5;
        } else {
            // Without the cast a character above 127 could be negative where char is signed, and
            // would pick a tile below the font.
            activeRender->DrawTile(x, y, colour, static_cast<unsigned char>(c) + kSmallFontBase, &art);
            x += 4;
        }
    }
}

// Each character chooses its tile and its own advance. One that no branch knows draws nothing and
// takes no room.
void TForm1::DrawBigText(int x, int y, uint32_t colour, const char* text) {
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == ' ') {
            x += 8;
        } else if (const int tile = BigFontTile(c); tile >= 0) {
            activeRender->DrawTile(x, y, colour, tile, &art);
            x += art.tileSizeX[tile] + 1;
        } else if (c == '\'') {
            activeRender->DrawTileFlipped(x, y, colour, kBigComma, &art);
            x += art.tileSizeX[kBigComma] + 1;
        } else if (IsSmallLetter(c)) {
            // Four fifths of the capital, standing on the same base line.
            const int tile = CapitalTile(c);
            // Whole-number division rounds down: a capital 9 wide and 10 high gives a letter 7 by
            // 8, drawn 2 pixels lower. DrawTileScaled takes the height before the width.
            const int w = art.tileSizeX[tile] * 4 / 5;
            const int h = art.tileSizeY[tile] * 4 / 5;
            activeRender->DrawTileScaled(x, y + art.tileSizeY[tile] - h, colour, tile, &art, h, w);
            x += w + 1;
        } else if (c == '_') {
            // The underscore is the period stretched to 12 pixels wide; the advance of 13 adds the
            // usual gap.
            activeRender->DrawTileScaled(x, y, colour, kBigPeriod, &art, art.tileSizeY[kBigPeriod], 12);
            x += 13;
        }
    }
}

// Takes x as the middle of the text, adds up the widths first and hands DrawBigText the left edge.
void TForm1::DrawBigTextCentred(int x, int y, uint32_t colour, const char* text) {
    // Small letters count at their capitals' width, so a word is centred
    // alike in either case.
    int width = 0;
    for (const char* p = text; *p; ++p) {
        const char c = *p;
        if (c == ' ')
            width += 8;
        else if (const int tile = BigFontTile(c); tile >= 0)
            width += art.tileSizeX[tile] + 1;
        else if (c == '\'')
            width += art.tileSizeX[kBigComma] + 1;
        else if (IsSmallLetter(c))
            width += art.tileSizeX[CapitalTile(c)] + 1;
    }
    DrawBigText(x - width / 2, y, colour, text);
}

// Draws a fixed picture of the bar: the numbers are constants and do not follow any game state.
// The bar tile goes first because the text lies on top of it.
void TForm1::DrawStatusBar() {
    constexpr uint32_t kSlotColour = 0xff786420;
    constexpr uint32_t kCountColour = 0xff4b4b6c;
    activeRender->Begin2D();
    activeRender->DrawTile(0, 166, kNeutralColour, kStatusBarTile, &art);
    DrawNumber(31, 183, 100);
    DrawNumber(63, 183, 0);
    DrawNumber(208, 183, 50);
    static const struct {
        int x, y;
        const char* text;
    } slots[] = {{88, 179, "1:"},  {88, 185, "2:"},  {88, 191, "3:"},  {128, 179, "4:"}, {128, 185, "5:"},
                 {128, 191, "6:"}, {160, 179, "7:"}, {160, 185, "8:"}, {160, 191, "9:"}};
    for (const auto& s : slots) DrawSmallText(s.x, s.y, kSlotColour, s.text);
    // A label is 6 pixels wide (4 for the digit, 2 for the colon), so the counts start at 88 + 6 =
    // 94, and at 134 and 166 in the other columns. This slot stands apart from the table below
    // because of its brighter colour.
    DrawSmallText(94, 179, 0xff9690d4, " 50/200");
    // Leading blanks stand in for missing digits and keep the slashes in line: "  0/50" and "
    // 50/200" both reach theirs at 94 + 3 * 4 = 106.
    static const struct {
        int x, y;
        const char* text;
    } counts[] = {{94, 185, "  0/50"}, {94, 191, "  0/200"}, {134, 179, " 0/50"}, {134, 185, " 0/50"},
                  {134, 191, " 0/50"}, {166, 179, " 0/99"},  {166, 185, " 0/10"}, {166, 191, " 0/99"}};
    for (const auto& c : counts) DrawSmallText(c.x, c.y, kCountColour, c.text);
    activeRender->End2D();
}

// Overlay, scene and text are opened in this order and closed in reverse; the early return comes
// before any of them is opened.
void TForm1::DrawStatistics(int sectorsDrawn) {
    if (!showStats) return;
    char line[96];
    activeRender->BeginOverlay();
    activeRender->BeginScene();
    activeRender->BeginText();
    snprintf(line, sizeof line, "Sectors drawn: %d of %d", sectorsDrawn, map ? map->sectorCount : 0);
    activeRender->DrawText(0, 24, kWhiteText, line);
    // Zeroed first, so that an entry GetStats leaves alone prints as 0. Just the first one is
    // shown.
    int32_t stats[3] = {};
    activeRender->GetStats(stats);
    snprintf(line, sizeof line, "Polygons drawn: %d", stats[0]);
    // The lines stand 12 pixels apart and begin at 24, which leaves the top of the window to
    // DrawFpsLine at 0.
    activeRender->DrawText(0, 36, kWhiteText, line);
    snprintf(line, sizeof line, "Current Sector #: %d", currentSector);
    activeRender->DrawText(0, 48, kWhiteText, line);
    activeRender->EndText();
    activeRender->EndScene();
    activeRender->EndOverlay();
}

void TForm1::DrawFpsLine() {
    if (!showFps) return;
    char line[32];
    snprintf(line, sizeof line, "%d FPS", fps);
    activeRender->BeginOverlay();
    activeRender->BeginScene();
    activeRender->BeginText();
    activeRender->DrawText(0, 0, kWhiteText, line);
    activeRender->EndText();
    activeRender->EndScene();
    activeRender->EndOverlay();
}
