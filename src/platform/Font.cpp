// Fonts through fontconfig (face lookup) and FreeType (glyph bitmaps). A font
// is rasterised once, all 256 Latin-1 glyphs at once, and kept in a cache for
// the whole run, so drawing text never touches FreeType again.
#include "platform/Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

namespace {

// Owns the fonts and the FreeType library. A FontHandle points into this map, so it stays valid
// until the cache is destroyed at program exit. The lock guards lookups and loading; drawing reads
// finished fonts without it.
struct FontCache {
    std::mutex lock;
    FT_Library library = nullptr;
    bool libraryFailed = false;
    std::map<std::pair<std::string, int>, std::unique_ptr<PlatformFont>> fonts;

    ~FontCache() {
        fonts.clear();
        if (library) FT_Done_FreeType(library);
        // Nothing else in the program uses fontconfig; give its caches back.
        if (usedFontconfig) FcFini();
    }
    bool usedFontconfig = false;
};

// Built on first use, which C++ makes thread-safe for a local static.
FontCache& Cache() {
    static FontCache cache;
    return cache;
}

// Builds the cache key, so "Courier New" and "courier new" share one font; null counts as an empty
// name. The cast to unsigned char is needed because tolower is undefined for negative values.
std::string Lower(const char* text) {
    std::string s = text ? text : "";
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Asks fontconfig for the file that best stands in for a family name.
bool MatchFace(const char* family, std::string& path, int& index, std::string& foundFamily) {
    // fontconfig returns its nearest match even when the family is not installed, so failure here
    // means that it offered no usable file at all. The outputs are written only on success.
    FcPattern* pattern = FcPatternCreate();
    if (!pattern) return false;
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family));
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FcPatternDestroy(pattern);
    if (!match) return false;
    FcChar8* file = nullptr;
    FcChar8* name = nullptr;
    int faceIndex = 0;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file;
    if (ok) {
        // file and name point into match, so they are copied before the pattern is destroyed.
        path = reinterpret_cast<const char*>(file);
        if (FcPatternGetInteger(match, FC_INDEX, 0, &faceIndex) != FcResultMatch) faceIndex = 0;
        index = faceIndex;
        foundFamily = FcPatternGetString(match, FC_FAMILY, 0, &name) == FcResultMatch && name
                          ? reinterpret_cast<const char*>(name)
                          : "";
    }
    FcPatternDestroy(match);
    return ok;
}

// The face's cell above and below the baseline in font units: the Windows
// metrics of the OS/2 table when present (they define a GDI text cell),
// else the face's own ascender and descender.
void CellUnits(FT_Face face, double& above, double& below) {
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
    // FreeType marks a missing OS/2 table with version 0xFFFF. The sum test skips tables whose two
    // metrics are both zero.
    if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
        above = os2->usWinAscent;
        below = os2->usWinDescent;
    } else {
        above = face->ascender;
        // The descender is normally negative, below the baseline, while callers expect a positive
        // distance.
        below = -face->descender;
    }
    // Last resort, which keeps the division by above + below in LoadFont away from zero.
    if (above + below <= 0) {
        above = face->units_per_EM * 0.8;
        below = face->units_per_EM * 0.2;
    }
}

// Fills one glyph. On a load or render failure out keeps its zeros, so the character draws nothing
// and takes no width. A character the face lacks has index 0, the font's missing-glyph shape.
void RasteriseGlyph(FT_Face face, unsigned code, GlyphBitmap& out) {
    FT_UInt index = FT_Get_Char_Index(face, code);  // Latin-1 equals Unicode 0..255
    if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT | FT_LOAD_TARGET_NORMAL) != 0) return;
    if (FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL) != 0) return;
    const FT_Bitmap& bm = face->glyph->bitmap;
    // Advances are in 1/64 pixel; adding 32 rounds to the nearest pixel, so 480 (7.5 pixels)
    // becomes 512 >> 6 = 8. This is stored before the empty-bitmap return below because a blank
    // has no pixels but still moves the pen.
    out.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
    out.left = face->glyph->bitmap_left;
    out.top = face->glyph->bitmap_top;
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY || bm.width == 0 || bm.rows == 0) return;
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    for (int r = 0; r < out.height; ++r) {
        // pitch is the distance in bytes between rows and may differ from the width, so rows are
        // copied one by one into a tightly packed array.
        const unsigned char* src = bm.buffer + static_cast<ptrdiff_t>(r) * bm.pitch;
        std::copy(src, src + out.width, out.coverage.begin() + static_cast<ptrdiff_t>(r) * out.width);
    }
}

std::unique_ptr<PlatformFont> LoadFont(FT_Library library, const char* faceName, int pixelHeight) {
    std::string path, family;
    int index = 0;
    if (!MatchFace(faceName, path, index, family) && !MatchFace("monospace", path, index, family))
        return nullptr;
    FT_Face face = nullptr;
    if (FT_New_Face(library, path.c_str(), index, &face) != 0) return nullptr;

    // A positive height is the whole cell, as GDI takes it; a negative one is
    // the character (em) height; 0 picks a default size.
    // Heights beyond 256 pixels are drawn at 256: all 256 glyphs are kept
    // as bitmaps, which must stay a small amount of memory.
    long long magnitude = pixelHeight < 0 ? -static_cast<long long>(pixelHeight) : pixelHeight;
    int cell = pixelHeight == 0 ? 16 : static_cast<int>(std::min(magnitude, 256LL));
    double above = 0, below = 0;
    CellUnits(face, above, below);
    // With 1000 units per em, 900 above and 300 below, a height of 24 gives an em of 24 * 1000 /
    // 1200 = 20 pixels, an ascent of 18 and a descent of 6. A height of -24 makes the em itself 24
    // pixels, and the cell becomes 22 + 7 = 29.
    double emPixels = pixelHeight > 0 ? cell * face->units_per_EM / (above + below) : cell;
    // At 72 dpi a point equals a pixel, so the size in 1/64 points is simply emPixels * 64.
    if (FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(std::lround(emPixels * 64.0)), 72, 72) != 0) {
        FT_Done_Face(face);
        return nullptr;
    }
    auto font = std::make_unique<PlatformFont>();
    font->pixelHeight = pixelHeight;
    double scale = emPixels / face->units_per_EM;
    if (pixelHeight > 0) {
        font->ascent = static_cast<int>(std::lround(above * scale));
        // Taken as the remainder, not rounded separately, so that ascent and descent add up to
        // exactly the cell height.
        font->descent = cell - font->ascent;
    } else {
        font->ascent = static_cast<int>(std::lround(above * scale));
        font->descent = static_cast<int>(std::lround(below * scale));
    }
    font->familyName = family;
    font->filePath = path;
    for (unsigned c = 0; c < 256; ++c) RasteriseGlyph(face, c, font->glyphs[c]);
    font->blankWidth = font->glyphs[' '].advance;
    // The glyphs are copies by now, so the finished font no longer needs the face.
    FT_Done_Face(face);
    return font;
}

// Mixes each channel by coverage a out of 255; the 127 rounds to nearest. Red 0 towards 31 at a =
// 128 gives (0 + 3968 + 127) / 255 = 16.
inline uint16_t Blend565(uint16_t dst, uint32_t r5, uint32_t g6, uint32_t b5, uint32_t a) {
    uint32_t dr = dst >> 11, dg = (dst >> 5) & 63, db = dst & 31;
    dr = (dr * (255 - a) + r5 * a + 127) / 255;
    dg = (dg * (255 - a) + g6 * a + 127) / 255;
    db = (db * (255 - a) + b5 * a + 127) / 255;
    return static_cast<uint16_t>(dr << 11 | dg << 5 | db);
}

}  // namespace

// The lock is held through loading, so two threads asking for the same font cannot rasterise it
// twice. The cache keeps ownership, and callers must not free the handle.
FontHandle CreatePlatformFont(const char* faceName, int pixelHeight) {
    FontCache& cache = Cache();
    std::lock_guard<std::mutex> guard(cache.lock);
    auto key = std::make_pair(Lower(faceName), pixelHeight);
    auto it = cache.fonts.find(key);
    if (it != cache.fonts.end()) return it->second.get();
    if (!cache.library) {
        if (cache.libraryFailed) return nullptr;
        if (FT_Init_FreeType(&cache.library) != 0) {
            cache.library = nullptr;
            // A failed FreeType start is remembered and not retried, whereas a font that fails to
            // load is looked up afresh on the next call.
            cache.libraryFailed = true;
            return nullptr;
        }
    }
    cache.usedFontconfig = true;
    std::unique_ptr<PlatformFont> font = LoadFont(cache.library, faceName ? faceName : "", pixelHeight);
    if (!font) return nullptr;
    FontHandle handle = font.get();
    // Moving the unique_ptr into the map leaves the font at the same address, so handle remains
    // correct.
    cache.fonts.emplace(key, std::move(font));
    return handle;
}

// Sums pen advances, not inked pixels; a null font or text gives 0.
int TextWidth(FontHandle font, const char* text) {
    if (!font || !text) return 0;
    int width = 0;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p)
        width += font->glyphs[*p].advance;
    return width;
}

void DrawTextRGB565(uint16_t* const* rows, int frameWidth, int frameHeight, int x, int y,
                    uint32_t colourBGR, FontHandle font, const char* text) {
    if (!rows || !font || !text) return;
    // 0x00BBGGRR reduced to the frame's 5:6:5 channels.
    uint32_t r5 = (colourBGR & 0xFF) >> 3;
    uint32_t g6 = ((colourBGR >> 8) & 0xFF) >> 2;
    uint32_t b5 = ((colourBGR >> 16) & 0xFF) >> 3;
    uint16_t solid = static_cast<uint16_t>(r5 << 11 | g6 << 5 | b5);
    int pen = x;
    int baseline = y + font->ascent;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        const GlyphBitmap& g = font->glyphs[*p];
        int gx = pen + g.left, gy = baseline - g.top;
        // The pen moves before the blank and clipping checks, so spaces and glyphs outside the
        // frame still take up their width.
        pen += g.advance;
        if (g.width == 0) continue;
        // Clips to the glyph columns and rows inside the frame: an 8-wide glyph at gx = -3 draws
        // columns 3 to 7, and at gx = 636 in a 640-wide frame columns 0 to 3. A glyph wholly
        // outside gets an empty range, so rows is not indexed out of bounds.
        int c0 = std::max(0, -gx), c1 = std::min(g.width, frameWidth - gx);
        int r0 = std::max(0, -gy), r1 = std::min(g.height, frameHeight - gy);
        for (int r = r0; r < r1; ++r) {
            uint16_t* dst = rows[gy + r];
            const uint8_t* cov = g.coverage.data() + static_cast<size_t>(r) * g.width;
            for (int c = c0; c < c1; ++c) {
                uint32_t a = cov[c];
                if (a == 0) continue;
                uint16_t& px = dst[gx + c];
                px = a == 255 ? solid : Blend565(px, r5, g6, b5, a);
            }
        }
    }
}
