// The front end's art in the game palette: fonts, digits, menu banners, the
// menu cursor and the status bar.
#include <cmath>
#include <string>

#include "kit/DemoArt.h"
#include "kit/DemoPalette.h"
#include "kit/KitRandom.h"
#include "kit/Noise.h"
#include "kit/TextArt.h"

namespace {
constexpr float kFontScale = 1.75f;

LetterStyle MenuLetters() {
    // Mid-bright gold: the menus draw it brighter for the highlighted item.
    return LetterStyle{Ramp::Light, 0.72f, 0.3f, ToneFlat(Ramp::Earth, 0.05f), ToneFlat(Ramp::Grey, 0.02f), true};
}

void AddFonts(TileSet& tiles) {
    auto add = [&](int tile, char c, const LetterStyle& style, float scale) {
        tiles[tile] = StyleMask(ScaleGlyph(*LargeGlyph(c), scale), style).ToTile();
    };
    for (int d = 0; d < 10; ++d) add(kFontDigitTile + d, static_cast<char>('0' + d), MenuLetters(), kFontScale);
    for (int l = 0; l < 26; ++l) add(kFontLetterTile + l, static_cast<char>('A' + l), MenuLetters(), kFontScale);
    const std::pair<int, char> punctuation[] = {{kFontPeriod, '.'}, {kFontComma, ','},    {kFontBang, '!'},
                                                {kFontQuestion, '?'}, {kFontSemicolon, ';'}, {kFontColon, ':'},
                                                {kFontSlash, '/'},  {kFontPercent, '%'}};
    for (auto [tile, c] : punctuation) add(tile, c, MenuLetters(), kFontScale);

    // Large status-bar digits: warm lamp-lit numerals.
    LetterStyle lamp{Ramp::Fire, 0.85f, 0.45f, ToneFlat(Ramp::Fire, 0.0f), 0, false};
    for (int d = 0; d < 10; ++d) add(kLargeDigitTile + d, static_cast<char>('0' + d), lamp, kFontScale);

    // Small digits, colon and slash: plain light pixels that the status bar
    // tints as it draws them.
    const char small[] = "0123456789:/";
    for (int i = 0; i < 12; ++i) {
        const Glyph* g = SmallGlyph(small[i]);
        Canvas c(g->width, g->height + (small[i] == ':' ? 1 : 0));
        for (int y = 0; y < g->height; ++y)
            for (int x = 0; x < g->width; ++x)
                if (g->Set(x, y)) c.Set(x, y, ToneFlat(Ramp::Grey, y == 0 ? 1.0f : 0.85f));
        tiles[kSmallDigitTile + i] = c.ToTile();
    }
}

// A ribbon with rounded ends and a light rim.
Canvas Ribbon(int w, int h, Band band) {
    Canvas c(w, h);
    float r = h / 2.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = x < r ? r - x - 0.5f : (x >= w - r ? x + 0.5f - (w - r) : 0);
            float dy = y + 0.5f - r;
            float d = std::hypot(dx, dy);
            if (d > r) continue;
            float t = 0.25f + 0.3f * (1 - (y + 0.5f) / h);
            if (d > r - 1.5f) t = 0.75f;
            else if (d > r - 3) t = 0.12f;
            c.Set(x, y, Tone(band, t, x, y));
        }
    return c;
}

void AddBanners(TileSet& tiles) {
    // Main menu: the name over a ribbon.
    Canvas main = Ribbon(216, 34, Ramp::Violet);
    LetterStyle gold{Ramp::Light, 1.0f, 0.45f, ToneFlat(Ramp::Earth, 0.08f), ToneFlat(Ramp::Grey, 0.0f), true};
    Canvas word = StyleMask(TextMask("ZANDREL", 3.0f, 3), gold);
    main.Blit(word, (main.width - word.width) / 2 + 1, (main.height - word.height) / 2 + 1);
    tiles[kMainBannerTile] = main.ToTile();
    // Other pages: a plain ribbon for the page title.
    tiles[kPageBannerTile] = Ribbon(248, 20, Ramp::Violet).ToTile();
}

// A four-pointed star lit from the top left, turned by a quarter turn over
// the cursor's frames; the tile after them, the whole quarter turn, matches
// the first.
void AddCursor(TileSet& tiles) {
    const int size = 17;
    for (int f = 0; f <= kCursorFrames; ++f) {
        Canvas c(size, size);
        float turn = f * (3.14159265f / 2) / kCursorFrames;
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                float px = x - 8.0f, py = y - 8.0f;
                float a = std::atan2(py, px) - turn, d = std::hypot(px, py);
                float sector = std::fmod(a + 8 * 3.14159265f, 3.14159265f / 2) / (3.14159265f / 2);  // 0..1 per point
                float point = std::fabs(sector - 0.5f) * 2;  // 1 at a point, 0 between
                float radius = 2.8f + 5.4f * std::pow(point, 1.6f);
                if (d > radius) continue;
                // Each half of a point faces the light differently.
                bool left = sector < 0.5f;
                float lightAngle = std::atan2(-1.0f, -1.0f);
                float face = std::cos(a + turn + (left ? -0.5f : 0.5f) - lightAngle);
                float t = 0.45f + 0.4f * face - 0.15f * d / 8;
                c.Set(x, y, d < 1.5f ? ToneFlat(Ramp::Light, 1) : ToneFlat(Ramp::Teal, t));
            }
        tiles[kCursorTile + f] = c.ToTile();
    }
}

void Bevel(Canvas& c, int x0, int y0, int x1, int y1, bool sunken) {
    uint8_t light = ToneFlat(Ramp::Metal, 0.75f), dark = ToneFlat(Ramp::Metal, 0.08f);
    for (int x = x0; x <= x1; ++x) {
        c.Set(x, y0, sunken ? dark : light);
        c.Set(x, y1, sunken ? light : dark);
    }
    for (int y = y0; y <= y1; ++y) {
        c.Set(x0, y, sunken ? dark : light);
        c.Set(x1, y, sunken ? light : dark);
    }
}

void Label(Canvas& c, const char* text, int centreX, int y) {
    Mask m = TextMask(text, 1.0f, 1);
    int x0 = centreX - m.width / 2;
    for (int yy = 0; yy < m.height; ++yy)
        for (int xx = 0; xx < m.width; ++xx)
            if (m.At(xx, yy)) {
                c.Set(x0 + xx + 1, y + yy + 1, ToneFlat(Ramp::Metal, 0.05f));
                c.Set(x0 + xx, y + yy, ToneFlat(Ramp::Light, 0.55f));
            }
}

void AddStatusBar(TileSet& tiles) {
    const int w = 320, h = 34;
    Canvas c(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float brushed = PeriodicNoise(x / 40.0f, y / 1.5f, 8, 23, 301);
            float t = 0.42f - 0.12f * y / h + 0.1f * (brushed - 0.5f);
            c.Set(x, y, Tone(Ramp::Metal, t, x, y));
        }
    Bevel(c, 0, 0, w - 1, h - 1, false);
    for (int x = 1; x < w - 1; ++x) c.Set(x, 1, ToneFlat(Ramp::Metal, 0.6f));
    // Wells: the number boxes and the list of stores (their numbers are
    // drawn by the status display over them).
    struct Well {
        int x0, x1;
        const char* label;
    };
    const Well wells[] = {{10, 52, "LIFE"}, {56, 71, "WARD"}, {84, 193, "STORES"}, {196, 221, "LAMP"}};
    for (const Well& well : wells) {
        c.FillRect(well.x0, 12, well.x1, 31, ToneFlat(Ramp::Metal, 0.06f));
        for (int x = well.x0; x <= well.x1; ++x)
            for (int y = 12; y <= 31; ++y)
                if ((x + y) % 2 == 0) c.Set(x, y, ToneFlat(Ramp::Metal, 0.1f));
        Bevel(c, well.x0 - 1, 11, well.x1 + 1, 32, true);
        Label(c, well.label, (well.x0 + well.x1) / 2, 3);
    }
    // Three key gems and a compass rose at the right.
    const Band gems[] = {Ramp::Brick, Ramp::Teal, Ramp::Light};
    for (int k = 0; k < 3; ++k) {
        int cx = 232 + k * 12, cy = 21;
        for (int y = -5; y <= 5; ++y)
            for (int x = -4; x <= 4; ++x)
                if (std::abs(x) * 5 + std::abs(y) * 4 <= 20)
                    c.Set(cx + x, cy + y, Tone(gems[k], 0.7f - 0.06f * (x + y), cx + x, cy + y));
        Bevel(c, cx - 6, 13, cx + 6, 29, true);
    }
    Label(c, "KEYS", 244, 3);
    // A compass rose: four long and four short points, each split into a
    // lit and a shaded half.
    auto inside = [](float px, float py, float ax, float ay, float bx, float by, float cx, float cy) {
        float d1 = (px - bx) * (ay - by) - (ax - bx) * (py - by);
        float d2 = (px - cx) * (by - cy) - (bx - cx) * (py - cy);
        float d3 = (px - ax) * (cy - ay) - (cx - ax) * (py - ay);
        bool neg = d1 < 0 || d2 < 0 || d3 < 0, pos = d1 > 0 || d2 > 0 || d3 > 0;
        return !(neg && pos);
    };
    const float ox = 293.5f, oy = 17.0f;
    for (int y = 0; y < h; ++y)
        for (int x = 272; x < 316; ++x) {
            float px = x + 0.5f - ox, py = y + 0.5f - oy, d = std::hypot(px, py);
            if (d > 15.5f) continue;
            if (d > 14.5f) c.Set(x, y, ToneFlat(Ramp::Light, 0.45f));
            for (int pass = 0; pass < 2; ++pass)  // short points first, long ones over them
                for (int k = pass == 0 ? 1 : 0; k < 8; k += 2) {
                    float a = k * 3.14159265f / 4 - 3.14159265f / 2;
                    float length = k % 2 ? 9.0f : 14.0f, half = k % 2 ? 2.5f : 3.5f;
                    float tx = std::cos(a) * length, ty = std::sin(a) * length;
                    float lx = std::cos(a - 1.5708f) * half, ly = std::sin(a - 1.5708f) * half;
                    if (inside(px, py, 0, 0, tx, ty, lx, ly)) c.Set(x, y, Tone(Ramp::Light, 0.8f - d / 50, x, y));
                    if (inside(px, py, 0, 0, tx, ty, -lx, -ly)) c.Set(x, y, Tone(Ramp::Wood, 0.35f, x, y));
                }
        }
    tiles[kStatusBarTile] = c.ToTile();
}
}  // namespace

void AddOverlayArt(TileSet& tiles) {
    AddFonts(tiles);
    AddBanners(tiles);
    AddCursor(tiles);
    AddStatusBar(tiles);
}
