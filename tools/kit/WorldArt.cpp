// World textures (tileable over their own size) and sprites.
#include <algorithm>
#include <cmath>

#include "kit/Canvas.h"
#include "kit/DemoArt.h"
#include "kit/DemoPalette.h"
#include "kit/DemoTiles.h"
#include "kit/KitRandom.h"
#include "kit/Noise.h"

namespace {
using DemoTile::Size;
constexpr float kPi = 3.14159265f;

// Calls `shade` once per pixel, row by row, with pixel coordinates and with u, v taken at pixel
// centres. At 64 pixels wide u runs from 1/128 to 127/128, so it never reaches 0 or 1. The result
// is a palette index or kHole.
template <class F>
Canvas Paint(const Size& s, F shade) {
    Canvas c(s.width, s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x)
            c.Set(x, y, shade(x, y, (x + 0.5f) / s.width, (y + 0.5f) / s.height));
    return c;
}

float Clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }

// Bricks of bw by bh pixels with 1-pixel mortar, every other row offset.
Canvas Bricks(const Size& s, Band brick, Band mortar, int bw, int bh, uint32_t seed) {
    return Paint(s, [&](int x, int y, float u, float v) {
        int row = y / bh;
        // Odd rows shift by half a brick. For the pattern to meet itself when repeated, the width
        // must hold whole bricks and the height an even number of rows.
        int xs = x + (row % 2) * (bw / 2);
        // The wrap gives a brick cut by the right edge the same number as its other half at the
        // left. With width 64 and bw 16, x = 60 in row 1 gives 68 / 16 = 4, wrapped to 0. A bw
        // above the width would make the divisor zero.
        int col = (xs / bw) % (s.width / bw);
        int bx = xs % bw, by = y % bh;
        float grain = Fbm(u, v, 8, 8, 3, seed);
        if (bx == 0 || by == 0) return Tone(mortar, 0.55f + 0.3f * grain, x, y);
        uint32_t h = HashCell(col, row, seed);
        float base = 0.35f + 0.3f * static_cast<float>(h & 0xFF) / 255.0f;
        // Light upper and left edges and dark lower and right ones make each brick look raised.
        float edge = (by == 1 || bx == 1) ? 0.12f : (by == bh - 1 || bx == bw - 1) ? -0.12f : 0;
        return Tone(brick, base + edge + 0.35f * (grain - 0.5f), x, y);
    });
}

Canvas Stone(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        CellSample c = PeriodicCells(u, v, 5, 5, 7);
        // The two nearest cell points are equally far on a border between stones, so a small
        // difference marks the joint.
        float crack = c.second - c.nearest;
        float n = Fbm(u, v, 8, 8, 4, 8);
        float base = 0.3f + 0.25f * static_cast<float>(c.id & 0xFF) / 255.0f + 0.4f * (n - 0.5f);
        if (crack < 0.06f) return Tone(Ramp::Stone, 0.08f, x, y);
        // A softer band beside the joint rounds off the stone's edge.
        if (crack < 0.12f) base -= 0.15f;
        return Tone(Ramp::Stone, base + 0.2f, x, y);
    });
}

Canvas Planks(const Size& s, bool vertical, int boards) {
    return Paint(s, [&](int x, int y, float u, float v) {
        // Everything below works across and along the boards, so one painter serves both
        // directions.
        float across = vertical ? u : v, along = vertical ? v : u;
        int board = static_cast<int>(across * boards);
        float inBoard = across * boards - board;
        // The board number shifts the noise, so neighbouring boards do not share their grain.
        float grain = PeriodicNoise(along * 4 + board * 3.3f, inBoard * 1.5f + board, 4, 64, 31);
        float rings = 0.5f + 0.5f * std::sin((inBoard * 6 + grain * 5) * kPi);
        float t = 0.35f + 0.2f * rings + 0.12f * static_cast<float>(HashCell(board, 0, 5) & 0xFF) / 255.0f;
        // The limit is one pixel expressed as a fraction of a board. For 64 pixels and 4 boards it
        // is 0.0625: the first pixel centre, at 0.031, is dark and the second, at 0.094, is not.
        if (inBoard < 1.0f / (vertical ? s.width : s.height) * boards) t = 0.08f;  // gap
        int px = vertical ? x : y, py = vertical ? y : x;
        int mid = static_cast<int>((board + 0.5f) / boards * (vertical ? s.width : s.height));
        // One nail pixel on each board's middle line every 32 pixels. It comes after the gap and
        // grain so that it replaces them.
        if ((py % 32 == 4) && std::abs(px - mid) <= 0) t = 0.8f;  // nails
        return Tone(Ramp::Wood, t, x, y);
    });
}

Canvas Metal(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float brushed = PeriodicNoise(u * 2, v * 32, 2, 32, 41);
        float t = 0.45f + 0.15f * (brushed - 0.5f);
        if (x == 0 || y == 0) t = 0.75f;
        // Tested after the light edges, so the dark edge wins in the top right and bottom left
        // corners.
        if (x == s.width - 1 || y == s.height - 1) t = 0.15f;
        for (int cx : {4, s.width - 5})
            for (int cy : {4, s.height - 5}) {
                float d = std::hypot(x - cx + 0.0f, y - cy + 0.0f);
                // Rivets are lit from the upper left: one pixel up and left of the centre gives
                // 1.05, one down and right 0.55.
                if (d < 2.2f) t = 0.8f - 0.25f * (x - cx + y - cy) / 2.0f;
            }
        return Tone(Ramp::Metal, t, x, y);
    });
}

Canvas CeramicTiles(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        int tx = x / 16, ty = y / 16;
        // The first row and column of every 16 are grout, so repeated textures continue the grid
        // without a double line.
        if (x % 16 == 0 || y % 16 == 0) return Tone(Ramp::Grey, 0.5f, x, y);
        float n = Fbm(u, v, 4, 4, 2, 51);
        // The highlight is 3 by 3 pixels, because row and column 0 have already returned as grout.
        float shine = (x % 16 < 4 && y % 16 < 4) ? 0.1f : 0;
        if ((tx + ty) % 2) return Tone(Ramp::Teal, 0.55f + 0.15f * n + shine, x, y);
        return Tone(Ramp::Grey, 0.8f + 0.1f * n + shine, x, y);
    });
}

Canvas Concrete(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float n = Fbm(u, v, 8, 8, 5, 61);
        float stain = Fbm(u, v, 2, 2, 3, 62);
        // Stains only darken: noise under 0.55 is cut to zero instead of lightening the wall.
        float t = 0.4f + 0.35f * (n - 0.5f) - 0.25f * std::max(0.0f, stain - 0.55f);
        // Seams and holes replace the noise outright, so they keep an even tone.
        if (y % 64 == 0 || x == 0) t = 0.2f;
        if ((x % 32 == 16) && (y % 32 == 16)) t = 0.15f;  // form-tie holes
        return Tone(Ramp::Grey, t, x, y);
    });
}

Canvas Panel(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        float t = 0.4f;
        // The order of tests settles the corners: top and left are asked first, so the top right
        // and bottom left corners stay light.
        if (x < 2 || y < 2) t = 0.7f;
        else if (x >= s.width - 2 || y >= s.height - 2) t = 0.15f;
        else if (y >= 16 && y < 24 && x >= 6 && x < s.width - 6) {
            // The lit strip is brightest between rows 19 and 20. Row 19 gets a glow of 0.89 and
            // row 16 only 0.22.
            float glow = 1 - std::fabs(y - 19.5f) / 4.5f;
            return Tone(Ramp::Teal, 0.4f + 0.6f * glow, x, y);
        } else if ((x == 6 || x == s.width - 7) && (y == 6 || y == s.height - 7)) t = 0.85f;
        return Tone(Ramp::Metal, t, x, y);
    });
}

Canvas Mural(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        if (x < 3 || y < 3 || x >= s.width - 3 || y >= s.height - 3) {
            // The outermost line is light at the top and left; the next line in follows the same
            // rule, except where it meets the dark right and bottom edges.
            bool light = x < 1 || y < 1 || (x < s.width - 1 && y < s.height - 1 && (x < 2 || y < 2));
            return Tone(Ramp::Wood, light ? 0.8f : 0.35f, x, y);
        }
        float ridge = 0.55f + 0.12f * std::sin(u * 9) + 0.08f * std::sin(u * 23 + 1);
        // Scaling v by 0.64 makes the sun round on a texture whose height is 0.64 of its width; on
        // a square one it would be a tall oval.
        float sun = std::hypot(u - 0.7f, (v - 0.35f) * 0.64f);
        if (sun < 0.08f) return Tone(Ramp::Light, 0.95f - sun * 3, x, y);
        // Water is tested before the hills. The ridge line never passes 0.75, so a strip of land
        // always remains above the shore at 0.8.
        if (v > 0.8f) return Tone(Ramp::Water, 0.3f + 0.3f * std::sin(u * 60 + v * 20) * 0.5f + 0.2f, x, y);
        if (v > ridge) return Tone(Ramp::Foliage, 0.25f + 0.4f * (v - ridge), x, y);
        return Tone(Ramp::Sky, 0.9f - v * 0.6f, x, y);
    });
}

Canvas Cliff(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float warp = Fbm(u, v, 4, 4, 4, 71);
        // Cubing the wave narrows the bright layers and widens the dark ones. The 12 in front of v
        // must stay a whole number, or the layers would break at the top and bottom edges.
        float strata = std::pow(0.5f + 0.5f * std::sin((v * 12 + warp * 3) * 2 * kPi), 3.0f);
        float n = Fbm(u, v, 16, 16, 3, 72);
        float t = 0.25f + 0.3f * strata + 0.35f * (n - 0.5f);
        // Vertical joints, broken where the strata change.
        float joint = PeriodicNoise(u * 12, v * 3 + warp, 12, 3, 74);
        // Keeping only noise very close to 0.5 traces thin contour lines, which read as cracks.
        if (std::fabs(joint - 0.5f) < 0.015f) t -= 0.22f;
        return Tone(Ramp::Earth, t + 0.1f, x, y);
    });
}

Canvas Marble(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float n = Fbm(u, v, 4, 8, 5, 81);
        // The folded sine touches zero along sharp lines, and the noise bends them into veins.
        float vein = std::fabs(std::sin((u * 2 + v * 2 + n * 4) * kPi));
        float t = 0.75f + 0.2f * n - (vein < 0.08f ? 0.4f : 0);
        // The violet core lies within the darkened band of the line above, so each vein has a soft
        // border.
        return vein < 0.04f ? Tone(Ramp::Violet, 0.45f, x, y) : Tone(Ramp::Stone, t, x, y);
    });
}

Canvas Wallpaper(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        int lx = x % 32, ly = y % 32;
        // Columns 31 and 0 of neighbouring cells meet, forming a stripe two pixels wide.
        if (lx == 0 || lx == 31) return Tone(Ramp::Violet, 0.3f, x, y);
        float d = std::hypot(lx - 15.5f, ly - 15.5f);
        // Five waves around the circle give five petals; the edge below swings between radius 3
        // and 7.
        float petals = std::cos(std::atan2(ly - 15.5f, lx - 15.5f) * 5);
        if (d < 2.5f) return Tone(Ramp::Light, 0.7f, x, y);
        if (d < 5.0f + 2.0f * petals) return Tone(Ramp::Brick, 0.6f, x, y);
        // Tested after the flower, so the stem never covers a petal.
        if (lx == 16 && ly > 20) return Tone(Ramp::Foliage, 0.4f, x, y);
        return Tone(Ramp::Violet, 0.55f + ((x / 4 + y / 4) % 2) * 0.04f, x, y);
    });
}

Canvas Grass(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float n = Fbm(u, v, 4, 4, 4, 91);
        // 64 steps across but only 8 down stretch the noise into upright blades.
        float blades = PeriodicNoise(u * 64, v * 8, 64, 8, 92);
        float t = 0.3f + 0.35f * n + 0.3f * (blades - 0.5f);
        if (HashCell(x, y, 93) % 97 == 0) return Tone(Ramp::Light, 0.8f, x, y);  // flowers
        return Tone(Ramp::Foliage, t, x, y);
    });
}

Canvas Sand(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float warp = Fbm(u, v, 4, 4, 3, 101);
        // Twelve whole ripples fit the height, so they join up when the texture repeats.
        float ripple = 0.5f + 0.5f * std::sin((v * 12 + warp * 2) * 2 * kPi);
        float grain = static_cast<float>(HashCell(x, y, 102) & 0xFF) / 255.0f;
        return Tone(Ramp::Sand, 0.45f + 0.25f * ripple + 0.15f * (grain - 0.5f), x, y);
    });
}

Canvas Water(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float n = Fbm(u, v, 4, 4, 4, 111);
        // The product of two waves peaks in separate spots, not lines, and the 0.92 limit below
        // keeps only the crests as sparkles.
        float wave = 0.5f + 0.5f * std::sin((u + n * 0.6f) * 4 * 2 * kPi) * std::sin((v + n * 0.4f) * 3 * 2 * kPi);
        float t = 0.35f + 0.3f * n + (wave > 0.92f ? 0.35f : 0);
        return Tone(Ramp::Water, t, x, y);
    });
}

Canvas Checker(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        bool dark = ((x / 16) + (y / 16)) % 2;
        // ToneFlat gets no pixel position, so each square is one even colour.
        return ToneFlat(Ramp::Grey, dark ? 0.12f : 0.88f);
    });
}

Canvas Carpet(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        // Offsets from the middle of a 48-pixel repeat; their sum is a diamond-shaped distance, so
        // fixed values of d draw nested diamonds.
        int cx = std::abs(x % 48 - 24), cy = std::abs(y % 48 - 24);
        int d = cx + cy;
        // Six bits divided by 255 give at most 0.25 of extra brightness, and it only ever
        // lightens.
        float fuzz = static_cast<float>(HashCell(x, y, 121) & 0x3F) / 255.0f;
        if (d == 18 || d == 10) return Tone(Ramp::Light, 0.6f + fuzz, x, y);
        if (d < 5) return Tone(Ramp::Teal, 0.5f + fuzz, x, y);
        if (x % 48 < 2 || y % 48 < 2) return Tone(Ramp::Light, 0.5f, x, y);
        return Tone(Ramp::Brick, 0.35f + fuzz, x, y);
    });
}

Canvas Lava(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        CellSample c = PeriodicCells(u, v, 4, 4, 131);
        float n = Fbm(u, v, 8, 8, 3, 132);
        float crack = c.second - c.nearest;
        // The glow falls from 0.95 at the middle of a crack to 0.5 at its rim, before the noise,
        // then drops sharply to the crust.
        if (crack < 0.15f) return Tone(Ramp::Fire, 0.95f - crack * 3 + 0.1f * n, x, y);
        return Tone(Ramp::Fire, 0.15f + 0.25f * n, x, y);
    });
}

Canvas Cobbles(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        CellSample c = PeriodicCells(u, v, 8, 4, 141);
        float gap = c.second - c.nearest;
        if (gap < 0.1f) return Tone(Ramp::Earth, 0.15f, x, y);
        // Brightness falls from the middle of the stone; the clamp holds it at zero once `nearest`
        // passes about 0.71.
        float dome = 1 - Clamp01(c.nearest * 1.4f);
        float n = Fbm(u, v, 8, 4, 3, 142);
        return Tone(Ramp::Stone, 0.25f + 0.45f * dome + 0.2f * (n - 0.5f), x, y);
    });
}

Canvas Plaster(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float n = Fbm(u, v, 8, 8, 4, 151);
        // The small factor keeps the contrast low, so the wall reads as nearly plain.
        return Tone(Ramp::Sand, 0.7f + 0.2f * (n - 0.5f), x, y);
    });
}

Canvas Beams(const Size& s) {
    // The wood is painted once at full size and then read at the same coordinates, so both
    // canvases must match in size. Planks uses only the width and height, so the tile number 0 has
    // no effect.
    Canvas wood = Planks(Size{0, s.width, s.height}, false, 2);
    return Paint(s, [&](int x, int y, float u, float v) {
        int band = y % 32;
        // Rows 8 to 23 are plaster and rows 7 and 24 shadow lines. The wood in rows 25 to 31
        // carries on into rows 0 to 6 of the next repeat, making one beam 14 rows thick.
        if (band >= 8 && band < 24) return Tone(Ramp::Sand, 0.72f + 0.15f * (Fbm(u, v, 8, 4, 3, 161) - 0.5f), x, y);
        if (band == 7 || band == 24) return Tone(Ramp::Wood, 0.1f, x, y);
        return wood.Get(x, y);
    });
}

Canvas LightPanel(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        int e = std::min({x, y, s.width - 1 - x, s.height - 1 - y});
        if (e < 2) return Tone(Ramp::Metal, e == 0 ? 0.3f : 0.6f, x, y);
        // The centre is fixed at 15.5, so the glow sits in the middle only on a 32 by 32 texture.
        float glow = 1 - 0.3f * std::hypot(x - 15.5f, y - 15.5f) / 16;
        return Tone(Ramp::Light, glow, x, y);
    });
}

Canvas Sky(const Size& s, bool dusk) {
    return Paint(s, [&](int x, int y, float u, float v) {
        float cloud = Fbm(u, v, 4, 4, 5, dusk ? 171u : 172u);
        // Noise up to 0.5 is clear sky and full cover starts near 0.83. Clouds thin out below a
        // third of the height, to about 0.6 at the bottom.
        float cover = Clamp01((cloud - 0.5f) * 3) * Clamp01(1.2f - v * 0.6f);
        if (dusk) {
            // Violet overhead melting into a warm band low down; clouds lit
            // from below.
            float warm = Clamp01((v - 0.42f) / 0.2f);
            // Comparing with the dither pattern mixes the two colour ramps pixel by pixel. At v =
            // 0.52 `warm` is 0.5, halfway through the change from violet to fire.
            bool fire = warm > DitherThreshold(x, y);
            if (cover > 0.2f) {
                // Clouds brighten towards the horizon and darken where they are thick, as if lit
                // from beneath.
                float rim = Clamp01(v * 1.3f - cover * 0.5f);
                return fire ? Tone(Ramp::Brick, 0.3f + 0.45f * rim, x, y) : Tone(Ramp::Violet, 0.2f + 0.35f * rim, x, y);
            }
            if (fire) return Tone(Ramp::Fire, 0.4f + (v - 0.42f) * 1.0f, x, y);
            // Stars stop at 0.4, just above the start of the warm band at 0.42, and clouds hide
            // them because they return earlier.
            if (v < 0.4f && HashCell(x, y, 173) % 211 == 0) return ToneFlat(Ramp::Grey, 1);
            return Tone(Ramp::Violet, 0.15f + 0.75f * v, x, y);
        }
        if (cover > 0.15f) return Tone(Ramp::Grey, 0.72f + 0.28f * cover - 0.15f * (1 - v), x, y);
        return Tone(Ramp::Sky, 0.35f + 0.55f * v, x, y);
    });
}

Canvas Grate(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        int bx = x % 16, by = y % 16;
        if (x < 3 || y < 3 || x >= s.width - 3 || y >= s.height - 3) return Tone(Ramp::Metal, 0.5f, x, y);
        // Upright bars are tested first, so they pass in front of the level ones. Shading rises
        // across the three pixels to round the bar.
        if (bx < 3) return Tone(Ramp::Metal, 0.25f + 0.2f * bx, x, y);
        if (by < 3) return Tone(Ramp::Metal, 0.3f + 0.15f * by, x, y);
        return kHole;
    });
}

Canvas Fence(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        if (x < 4) return Tone(Ramp::Wood, 0.35f + 0.1f * x, x, y);  // post
        if (y < 3) return Tone(Ramp::Metal, 0.5f, x, y);              // top rail
        // Two sets of diagonals, 12 pixels apart, form the mesh. The 1200 is a multiple of 12, so
        // it keeps b from going negative without moving the wires.
        int a = (x + y) % 12, b = (x - y + 1200) % 12;
        if (a == 0) return Tone(Ramp::Metal, 0.6f, x, y);
        if (b == 0) return Tone(Ramp::Metal, 0.45f, x, y);
        return kHole;
    });
}

Canvas Lattice(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        if (x < 2 || x >= s.width - 2 || y < 2 || y >= s.height - 2) return Tone(Ramp::Wood, 0.45f, x, y);
        // Without the added 1600, x - y could be negative and so would its remainder: -5 % 16 is
        // -5, which passes b < 2 and would fill in openings. As a multiple of 16 it leaves the
        // pattern in place.
        int a = (x + y) % 16, b = (x - y + 1600) % 16;
        if (a < 2) return Tone(Ramp::Wood, 0.55f, x, y);
        if (b < 2) return Tone(Ramp::Wood, 0.4f, x, y);
        return kHole;
    });
}

Canvas Marker(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        float d = std::hypot(x - 7.5f, y - 7.5f);
        float a = std::atan2(y - 7.5f, x - 7.5f);
        // The sixth power narrows the peaks into four points along the axes, of radius 6.5,
        // against 3 on the diagonals.
        float star = 3 + 3.5f * std::pow(std::fabs(std::cos(a * 2)), 6);
        if (d < star) return Tone(Ramp::Light, 1 - d / 8, x, y);
        return kHole;
    });
}

// Sprites: drawn on a transparent canvas.
Canvas Lamp(const Size& s) {
    Canvas c(s.width, s.height);
    for (int y = 14; y < s.height; ++y)
        for (int x = 7; x <= 8; ++x) c.Set(x, y, Tone(Ramp::Metal, x == 7 ? 0.5f : 0.25f, x, y));
    c.FillRect(4, s.height - 3, 11, s.height - 1, ToneFlat(Ramp::Metal, 0.3f));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < 16; ++x) {
            // The shade is a round glow of radius 6.5, brightest at its centre and overlapping no
            // part of the pole below row 13.
            float d = std::hypot((x - 7.5f) / 6.5f, (y - 7) / 6.5f);
            if (d < 1) c.Set(x, y, Tone(Ramp::Light, 1.05f - d * 0.8f, x, y));
        }
    return c;
}

Canvas Plant(const Size& s) {
    Canvas c(s.width, s.height);
    // The seed is constant, and each leaf draws its angle first and its length second. Changing
    // the order or number of draws reshapes the leaves that follow.
    KitRandom rng(201);
    // Pot.
    for (int y = 34; y < 48; ++y) {
        // The pot narrows from 16 pixels at the rim to 10 at the foot.
        int half = 8 - (y - 34) / 4;
        for (int x = 16 - half; x < 16 + half; ++x) c.Set(x, y, Tone(Ramp::Brick, 0.55f - 0.02f * (x - 16 + half), x, y));
    }
    // Leaves: arcs from the pot's rim.
    for (int leaf = 0; leaf < 9; ++leaf) {
        // Rows grow downwards, so minus a quarter turn points straight up; leaves spread up to 1.2
        // radians to each side.
        float angle = -kPi / 2 + (rng.Uniform() - 0.5f) * 2.4f;
        float length = 16 + 14 * rng.Uniform();
        for (float t = 0; t < 1; t += 0.01f) {
            // The bend grows with the square of t and turns away from the upright, so tips droop
            // outwards on both sides.
            float a = angle + t * t * (angle < -kPi / 2 ? -0.8f : 0.8f);
            float px = 16 + std::cos(a) * length * t, py = 35 + std::sin(a) * length * t;
            // The half-width is zero at both ends and 2.5 in the middle. The loop below steps
            // across it in half pixels, at right angles to the leaf, to leave no gaps.
            float w = 2.5f * std::sin(t * kPi);
            for (float o = -w; o <= w; o += 0.5f)
                c.Set(static_cast<int>(px + o * std::sin(a)), static_cast<int>(py - o * std::cos(a)),
                      ToneFlat(Ramp::Foliage, 0.35f + 0.4f * t + 0.05f * o));
        }
    }
    return c;
}

Canvas Crate(const Size& s) {
    return Paint(s, [&](int x, int y, float u, float v) {
        int e = std::min({x, y, s.width - 1 - x, s.height - 1 - y});
        float grain = PeriodicNoise(u * 2, v * 16, 2, 16, 211);
        if (e < 3) return Tone(Ramp::Wood, 0.3f + 0.1f * e, x, y);
        // Two crossing braces. They run into all four corners only when the crate is square.
        if (std::abs(x - y) < 2 || std::abs(x + y - (s.width - 1)) < 2) return Tone(Ramp::Wood, 0.35f, x, y);
        return Tone(Ramp::Wood, 0.5f + 0.2f * grain, x, y);
    });
}

Canvas Sign(const Size& s) {
    Canvas c(s.width, s.height);
    c.FillRect(22, 20, 25, s.height - 1, ToneFlat(Ramp::Wood, 0.3f));
    for (int y = 2; y < 20; ++y)
        for (int x = 2; x < s.width - 2; ++x) {
            // Cuts the right end to a point: the last column keeps row 11 alone, while five
            // columns further in 5 * 9 / 7 = 6 rows remain on each side of it.
            if (x > s.width - 9 && std::abs(y - 11) > (s.width - 3 - x) * 9 / 7) continue;  // arrow tip
            bool edge = y == 2 || y == 19 || x == 2;
            c.Set(x, y, Tone(Ramp::Wood, edge ? 0.3f : 0.6f, x, y));
        }
    // An arrow painted on the board.
    for (int x = 8; x < 32; ++x) c.Set(x, 11, ToneFlat(Ramp::Light, 0.9f));
    // Two strokes run back from the tip at column 31, forming the arrowhead.
    for (int k = 0; k < 5; ++k) {
        c.Set(31 - k, 11 - k, ToneFlat(Ramp::Light, 0.9f));
        c.Set(31 - k, 11 + k, ToneFlat(Ramp::Light, 0.9f));
    }
    return c;
}

Canvas Figure(const Size& s) {
    Canvas c(s.width, s.height);
    for (int y = 0; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            float cx = x - 11.5f;
            // The head is settled first, and its `continue` keeps the later parts from painting
            // over it.
            if (std::hypot(cx, y - 6.0f) < 5) {
                c.Set(x, y, Tone(Ramp::Skin, 0.6f - 0.04f * cx, x, y));
                continue;
            }
            if (y >= 4 && y < 8 && std::hypot(cx, y - 5.0f) < 5.5f && y < 6) c.Set(x, y, ToneFlat(Ramp::Earth, 0.2f));
            if (y >= 11) {
                // The coat widens by 0.16 of a pixel per row on each side, so it flares towards
                // the hem.
                float half = 5 + (y - 11) * 0.16f;
                if (std::fabs(cx) < half) c.Set(x, y, Tone(Ramp::Teal, 0.5f - 0.05f * cx - 0.003f * y, x, y));
                if (std::fabs(cx) < 1 && y < 40) c.Set(x, y, ToneFlat(Ramp::Light, 0.6f));
                // The belt is drawn last, so it covers the light stripe down the front.
                if (y > 26 && y < 29 && std::fabs(cx) < half) c.Set(x, y, ToneFlat(Ramp::Earth, 0.25f));
            }
        }
    return c;
}

Canvas Torch(const Size& s) {
    Canvas c(s.width, s.height);
    c.FillRect(6, 14, 9, s.height - 1, ToneFlat(Ramp::Wood, 0.35f));
    c.FillRect(5, 12, 10, 15, ToneFlat(Ramp::Metal, 0.4f));
    for (int y = 0; y < 14; ++y)
        for (int x = 0; x < s.width; ++x) {
            // The flame's half-width is about 0.8 at the top, widest near row 7 and about 2.2 at
            // the bottom, giving a teardrop.
            float w = 4.5f * std::sin((y + 1) / 15.0f * kPi * 0.9f);
            float d = std::fabs(x - 7.5f) / std::max(0.5f, w);
            if (d < 1) c.Set(x, y, Tone(Ramp::Fire, 1.0f - d * 0.4f - (13 - y) * 0.02f, x, y));
        }
    return c;
}

Canvas Tree(const Size& s) {
    Canvas c(s.width, s.height);
    for (int y = 50; y < s.height; ++y)
        for (int x = 0; x < s.width; ++x) {
            // The trunk has a constant width down to row 88, then spreads into the roots.
            float half = 3 + (y > 88 ? (y - 88) * 0.6f : 0);
            if (std::fabs(x - 31.5f) < half) c.Set(x, y, Tone(Ramp::Earth, 0.35f - 0.05f * (x - 31.5f) / half, x, y));
        }
    for (int y = 0; y < 70; ++y)
        for (int x = 0; x < s.width; ++x) {
            float u = x / 64.0f, v = y / 70.0f;
            float n = Fbm(u, v, 4, 4, 3, 221);
            float d = std::hypot((x - 31.5f) / 30, (y - 34) / 34.0f);
            // Noise shifts the rim of the oval in and out, which gives the crown a ragged edge. It
            // is painted after the trunk and covers its upper part.
            if (d + 0.35f * (n - 0.5f) < 0.85f)
                c.Set(x, y, Tone(Ramp::Foliage, 0.25f + 0.5f * n - 0.2f * (x - 31.5f) / 32 - 0.1f * v, x, y));
        }
    return c;
}

Canvas Banner(const Size& s) {
    Canvas c(s.width, s.height);
    c.FillRect(0, 0, s.width - 1, 2, ToneFlat(Ramp::Wood, 0.5f));
    for (int y = 3; y < s.height; ++y)
        for (int x = 2; x < s.width - 2; ++x) {
            // The lowest cloth row is 10 pixels higher at the middle column than at the full
            // width, so the hem has a notch between two tails.
            int tail = s.height - 10 + std::abs(x - s.width / 2) * 10 / (s.width / 2);
            if (y > tail) continue;
            float fold = 0.5f + 0.5f * std::sin(x * 0.6f);
            // Inside one circle but outside a smaller one set up and to the right leaves a
            // crescent.
            bool emblem = std::hypot(x - 15.5f, y - 26.0f) < 7 && std::hypot(x - 17.5f, y - 24.0f) > 6;
            c.Set(x, y, emblem ? ToneFlat(Ramp::Light, 0.85f) : Tone(Ramp::Violet, 0.35f + 0.2f * fold, x, y));
        }
    return c;
}

Canvas Rug(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        float d = std::hypot(x - 31.5f, y - 31.5f);
        if (d > 31) return kHole;
        if (d > 28) return Tone(Ramp::Light, 0.55f, x, y);
        int ring = static_cast<int>(d / 5);
        float a = std::atan2(y - 31.5f, x - 31.5f);
        // Only odd rings carry the teal pattern, as eight blocks around the circle.
        if (ring % 2 && std::cos(a * 8) > 0.3f) return Tone(Ramp::Teal, 0.5f, x, y);
        return Tone(Ramp::Brick, 0.3f + 0.05f * ring, x, y);
    });
}

Canvas Puddle(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        float a = std::atan2(y - 15.5f, x - 15.5f);
        // The two waves add at most 4 to the radius of 11, so the outline stays within 7 and 15
        // and fits a 32-pixel tile.
        float r = 11 + 2.5f * std::sin(a * 3 + 1) + 1.5f * std::cos(a * 5);
        float d = std::hypot(x - 15.5f, y - 15.5f);
        if (d > r) return kHole;
        return Tone(Ramp::Water, 0.35f + 0.3f * (1 - d / r) + (std::fabs(d - r * 0.55f) < 0.8f ? 0.25f : 0), x, y);
    });
}

Canvas Poster(const Size& s) {
    return Paint(s, [&](int x, int y, float, float) {
        if ((s.width - 1 - x) + y < 5 || x + (s.height - 1 - y) < 3) return kHole;  // torn corners
        // This wider test relies on the torn corner having returned already, so only a two-pixel
        // diagonal remains as the curl.
        if ((s.width - 1 - x) + y < 7) return Tone(Ramp::Sand, 0.35f, x, y);        // curling paper
        if (x < 1 || y < 1 || x >= s.width - 1 || y >= s.height - 1) return Tone(Ramp::Sand, 0.5f, x, y);
        // Every third row below the picture becomes a grey line standing in for print, with
        // margins at both sides.
        if (y > 36) return (y % 3 == 0 && x > 4 && x < 27) ? ToneFlat(Ramp::Grey, 0.3f) : Tone(Ramp::Sand, 0.85f, x, y);
        float d = std::hypot(x - 15.5f, y - 16.0f);
        if (d < 7) return Tone(Ramp::Fire, 0.8f - d * 0.03f, x, y);
        if (y > 24) return Tone(Ramp::Water, 0.45f + 0.1f * ((x + y) % 4 == 0), x, y);
        return Tone(Ramp::Sky, 0.35f + y * 0.02f, x, y);
    });
}

Canvas PaintWorldTile(const Size& s) {
    namespace T = DemoTile;
    // Case labels must be distinct compile-time constants, so two table entries sharing a tile
    // number would not build here.
    switch (s.tile) {
    case T::Marker.tile: return Marker(s);
    case T::BrickRed.tile: return Bricks(s, Ramp::Brick, Ramp::Stone, 16, 8, 11);
    case T::BrickGrey.tile: return Bricks(s, Ramp::Stone, Ramp::Grey, 32, 16, 12);
    case T::Stone.tile: return Stone(s);
    case T::Planks.tile: return Planks(s, true, 4);
    case T::Metal.tile: return Metal(s);
    case T::Tiles.tile: return CeramicTiles(s);
    case T::Concrete.tile: return Concrete(s);
    case T::Panel.tile: return Panel(s);
    case T::Mural.tile: return Mural(s);
    case T::Cliff.tile: return Cliff(s);
    case T::Marble.tile: return Marble(s);
    case T::Wallpaper.tile: return Wallpaper(s);
    case T::Grass.tile: return Grass(s);
    case T::Sand.tile: return Sand(s);
    case T::Water.tile: return Water(s);
    case T::Checker.tile: return Checker(s);
    case T::Floorboards.tile: return Planks(s, false, 4);
    case T::Carpet.tile: return Carpet(s);
    case T::Lava.tile: return Lava(s);
    case T::Cobbles.tile: return Cobbles(s);
    case T::Plaster.tile: return Plaster(s);
    case T::Beams.tile: return Beams(s);
    case T::LightPanel.tile: return LightPanel(s);
    case T::SkyDay.tile: return Sky(s, false);
    case T::SkyDusk.tile: return Sky(s, true);
    case T::Grate.tile: return Grate(s);
    case T::Fence.tile: return Fence(s);
    case T::Lattice.tile: return Lattice(s);
    case T::Lamp.tile: return Lamp(s);
    case T::Plant.tile: return Plant(s);
    case T::Crate.tile: return Crate(s);
    case T::Sign.tile: return Sign(s);
    case T::Figure.tile: return Figure(s);
    case T::Torch.tile: return Torch(s);
    case T::Tree.tile: return Tree(s);
    case T::Banner.tile: return Banner(s);
    case T::Rug.tile: return Rug(s);
    case T::Puddle.tile: return Puddle(s);
    case T::Poster.tile: return Poster(s);
    default: break;
    }
    // A tile added to the table without its own painter still gets a
    // recognisable texture.
    return Bricks(s, Ramp::Teal, Ramp::Grey, 16, 16, static_cast<uint32_t>(s.tile));
}
}  // namespace

// Every table entry is painted at its own size and stored under its tile number, replacing
// whatever the set held there.
void AddWorldArt(TileSet& tiles) {
    for (const Size& s : DemoTile::kAll) tiles[s.tile] = PaintWorldTile(s).ToTile();
}
