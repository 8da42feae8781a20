/*
 * Turns small bitmap glyphs into coloured lettering in two stages. ScaleGlyph enlarges a glyph
 * with rounded diagonals and reduces it to an on/off mask at the wanted size; TextMask sets such
 * masks side by side for a whole string. StyleMask then paints a mask onto a slightly larger
 * canvas with a shaded fill, an outline and an optional shadow. Masks and pixel buffers are stored
 * row by row, so an index is y * width + x.
 */
#include "kit/TextArt.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {
// Pixel-art doubling that rounds diagonal steps: each pixel becomes four,
// and a corner takes the colour of its two neighbours when they agree.
std::vector<uint8_t> Double(const std::vector<uint8_t>& in, int w, int h) {
    std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
    // Pixels beyond the edge read as empty, so border pixels need no special case.
    auto at = [&](int x, int y) { return x < 0 || y < 0 || x >= w || y >= h ? 0 : in[y * w + x]; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t p = at(x, y), a = at(x, y - 1), b = at(x + 1, y), c = at(x - 1, y), d = at(x, y + 1);
            uint8_t e0 = p, e1 = p, e2 = p, e3 = p;
            // The top left corner changes only if left and above agree and each differs from its
            // opposite side. An empty pixel with ink above and to the left thus gets that corner
            // filled, while straight strokes stay as they are.
            if (c == a && c != d && a != b) e0 = a;
            if (a == b && a != c && b != d) e1 = b;
            if (d == c && d != b && c != a) e2 = c;
            if (b == d && b != a && d != c) e3 = d;
            out[(2 * y) * 2 * w + 2 * x] = e0;
            out[(2 * y) * 2 * w + 2 * x + 1] = e1;
            out[(2 * y + 1) * 2 * w + 2 * x] = e2;
            out[(2 * y + 1) * 2 * w + 2 * x + 1] = e3;
        }
    return out;
}
}  // namespace

Mask ScaleGlyph(const Glyph& g, float scale) {
    Mask m;
    m.width = std::max(1, static_cast<int>(std::lround(g.width * scale)));
    m.height = std::max(1, static_cast<int>(std::lround(g.height * scale)));
    m.on.assign(static_cast<size_t>(m.width) * m.height, 0);
    // Double twice, then take each target pixel's share of ink.
    std::vector<uint8_t> big(static_cast<size_t>(g.width) * g.height);
    for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) big[y * g.width + x] = g.Set(x, y) ? 1 : 0;
    int bw = g.width, bh = g.height;
    // The sizes double only after Double has read the old ones, so big ends up four times as wide
    // and high as the glyph.
    for (int k = 0; k < 2; ++k, bw *= 2, bh *= 2) big = Double(big, bw, bh);
    for (int y = 0; y < m.height; ++y)
        for (int x = 0; x < m.width; ++x) {
            // The target pixel's span in the enlarged glyph is usually fractional: width 5 at
            // scale 1.75 gives 9 pixels, each covering 20 / 9 = 2.22 columns.
            float x0 = static_cast<float>(x) * bw / m.width, x1 = static_cast<float>(x + 1) * bw / m.width;
            float y0 = static_cast<float>(y) * bh / m.height, y1 = static_cast<float>(y + 1) * bh / m.height;
            float ink = 0, area = 0;
            for (int by = static_cast<int>(y0); by < bh && by < y1; ++by)
                for (int bx = static_cast<int>(x0); bx < bw && bx < x1; ++bx) {
                    // The overlap of the two rectangles is the weight, so a partly covered source
                    // pixel counts only by its share.
                    float cover = (std::min<float>(bx + 1, x1) - std::max<float>(bx, x0)) *
                                  (std::min<float>(by + 1, y1) - std::max<float>(by, y0));
                    ink += cover * big[by * bw + bx];
                    area += cover;
                }
            // The limit is a little under one half, so a stroke covering exactly half a pixel is
            // kept.
            m.on[y * m.width + x] = area > 0 && ink / area >= 0.45f ? 1 : 0;
        }
    return m;
}

Mask TextMask(const char* text, float scale, int gap) {
    std::vector<Mask> parts;
    int width = 0, height = static_cast<int>(std::lround(7 * scale));
    for (const char* c = text; *c; ++c) {
        const Glyph* g = LargeGlyph(*c);
        Mask m;
        if (g) {
            m = ScaleGlyph(*g, scale);
        } else {
            // A character without a glyph becomes a blank three units wide, which keeps the words
            // apart.
            m.width = static_cast<int>(std::lround(3 * scale));
            m.height = height;
            m.on.assign(static_cast<size_t>(m.width) * m.height, 0);
        }
        // The gap is counted only between characters, so the width has no spare columns at the
        // end. An empty text gives width 0.
        width += m.width + (parts.empty() ? 0 : gap);
        parts.push_back(std::move(m));
    }
    Mask out;
    out.width = width;
    out.height = height;
    out.on.assign(static_cast<size_t>(width) * height, 0);
    int x0 = 0;
    for (const Mask& m : parts) {
        // Rows below the line height of 7 * scale are cut off, which keeps writes inside the mask.
        for (int y = 0; y < m.height && y < height; ++y)
            for (int x = 0; x < m.width; ++x)
                if (m.At(x, y)) out.on[y * width + x0 + x] = 1;
        x0 += m.width + gap;
    }
    return out;
}

Canvas StyleMask(const Mask& m, const LetterStyle& s) {
    // The outline needs one pixel on each side; the shadow reaches one further to the right and
    // below.
    int extra = s.hasShadow ? 3 : 2;
    Canvas c(m.width + extra, m.height + extra);
    // The mask is shifted by one to make room for the outline. The neighbour and shadow tests ask
    // for positions outside it, down to -3, so Mask::At has to accept them.
    auto ink = [&](int x, int y) { return m.At(x - 1, y - 1); };
    for (int y = 0; y < c.height; ++y)
        for (int x = 0; x < c.width; ++x) {
            if (ink(x, y)) {
                // t runs from 0 in the top row to 1 in the bottom row; a mask one row high would
                // divide by zero and uses 0.
                float t = m.height > 1 ? static_cast<float>(y - 1) / (m.height - 1) : 0;
                // A bevel: lighter where the pixel above is empty.
                float bevel = !ink(x, y - 1) ? 0.12f : (!ink(x, y + 1) ? -0.1f : 0);
                c.Set(x, y, Tone(s.fill, s.top + (s.bottom - s.top) * t + bevel, x, y));
                continue;
            }
            // An empty pixel touching ink, diagonals included, becomes outline. This is tested
            // before the shadow, so the shadow shows only beyond the outline.
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) near = near || ink(x + dx, y + dy);
            if (near) c.Set(x, y, s.outline);
            else if (s.hasShadow && ink(x - 2, y - 2)) c.Set(x, y, s.shadow);
        }
    return c;
}
