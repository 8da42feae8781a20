/*
 * Builds two 256-colour palettes by filling bands of indices with gradients, and maps a brightness
 * to an index within a band. The palettes are made on first use and shared from then on. Painters
 * work with bands and brightness, so a band's colours can change here without touching them, as
 * long as it still runs from dark to light. Colour parts use the range 0 to 63.
 */
#include "kit/DemoPalette.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <vector>

#include "kit/Canvas.h"

namespace {
// Fills count entries from first by interpolating through the key colours,
// spaced evenly.
void Gradient(Palette6& p, Band band, std::initializer_list<Rgb6> keys) {
    std::vector<Rgb6> k(keys);
    for (int i = 0; i < band.count; ++i) {
        float t = band.count == 1 ? 0.0f : static_cast<float>(i) / static_cast<float>(band.count - 1);
        float pos = t * static_cast<float>(k.size() - 1);
        // Needs at least two keys, since size() - 2 would wrap around with fewer. With 16 entries
        // and 3 keys, entry 8 has pos 1.07 and mixes 7 percent of the last key into the middle
        // one; the cap lets the final entry use the last pair with f = 1.
        size_t a = std::min(static_cast<size_t>(pos), k.size() - 2);
        float f = pos - static_cast<float>(a);
        auto mix = [f](uint8_t x, uint8_t y) {
            return static_cast<uint8_t>(std::lround(static_cast<float>(x) + (static_cast<float>(y) - x) * f));
        };
        p[band.first + i] = {mix(k[a].r, k[a + 1].r), mix(k[a].g, k[a + 1].g), mix(k[a].b, k[a + 1].b)};
    }
}

Palette6 MakeGamePalette() {
    Palette6 p{};
    Gradient(p, Ramp::Grey, {{0, 0, 0}, {63, 63, 63}});
    Gradient(p, Ramp::Stone, {{5, 5, 4}, {32, 30, 26}, {58, 56, 51}});
    Gradient(p, Ramp::Earth, {{5, 3, 1}, {28, 18, 9}, {50, 39, 25}});
    Gradient(p, Ramp::Sand, {{12, 9, 4}, {42, 34, 20}, {62, 57, 42}});
    Gradient(p, Ramp::Foliage, {{1, 5, 1}, {12, 31, 8}, {42, 59, 26}});
    Gradient(p, Ramp::Moss, {{5, 6, 2}, {26, 30, 10}, {51, 55, 32}});
    Gradient(p, Ramp::Water, {{1, 4, 9}, {8, 24, 37}, {36, 54, 62}});
    Gradient(p, Ramp::Sky, {{8, 12, 28}, {24, 38, 58}, {58, 61, 63}});
    Gradient(p, Ramp::Brick, {{7, 2, 1}, {37, 13, 8}, {60, 38, 29}});
    Gradient(p, Ramp::Metal, {{3, 4, 6}, {22, 26, 32}, {54, 58, 63}});
    Gradient(p, Ramp::Skin, {{13, 7, 4}, {44, 28, 20}, {63, 51, 42}});
    Gradient(p, Ramp::Fire, {{5, 0, 0}, {42, 7, 0}, {63, 40, 2}, {63, 63, 44}});
    Gradient(p, Ramp::Light, {{22, 17, 4}, {53, 46, 16}, {63, 63, 57}});
    Gradient(p, Ramp::Violet, {{5, 2, 9}, {25, 11, 37}, {53, 42, 61}});
    Gradient(p, Ramp::Wood, {{9, 4, 1}, {35, 19, 7}, {57, 42, 22}});
    Gradient(p, Ramp::Teal, {{0, 8, 8}, {10, 40, 38}, {42, 63, 60}});
    p[255] = {63, 0, 63};  // the hole colour: never shown
    return p;
}

Palette6 MakeTitlePalette() {
    Palette6 p{};
    // Night at the top, through violet and rose, to the glow at the horizon.
    Gradient(p, TitleBand::Sky, {{1, 2, 8}, {6, 5, 20}, {20, 9, 32}, {44, 18, 34}, {60, 36, 24}, {63, 56, 36}});
    Gradient(p, TitleBand::Sea, {{1, 2, 6}, {6, 10, 22}, {22, 24, 38}, {50, 40, 36}});
    Gradient(p, TitleBand::Shadow, {{1, 0, 3}, {8, 5, 14}, {22, 16, 30}});
    Gradient(p, TitleBand::Gold, {{10, 4, 0}, {38, 22, 4}, {60, 46, 12}, {63, 63, 46}});
    Gradient(p, TitleBand::Silver, {{4, 5, 9}, {26, 30, 40}, {63, 63, 63}});
    Gradient(p, TitleBand::Glow, {{22, 8, 0}, {63, 44, 14}, {63, 63, 58}});
    Gradient(p, TitleBand::Grey, {{0, 0, 0}, {63, 63, 63}});
    // The Grey band stops at 254, so this index is free for the hole colour.
    p[255] = {0, 63, 0};
    return p;
}
}  // namespace

const Palette6& GamePalette() {
    static const Palette6 p = MakeGamePalette();
    return p;
}

const Palette6& TitlePalette() {
    static const Palette6 p = MakeTitlePalette();
    return p;
}

uint8_t Tone(Band band, float t, int x, int y) {
    // The shift of up to half a step either way picks between the two nearest entries. With 16
    // entries and t = 0.5, pos runs from 7.03 to 7.97, so half the pixels get 7 and half get 8. At
    // t = 0 or 1 rounding absorbs the shift and the colour stays flat.
    float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(band.count - 1) + DitherThreshold(x, y) - 0.5f;
    int i = std::clamp(static_cast<int>(std::lround(pos)), 0, band.count - 1);
    return static_cast<uint8_t>(band.first + i);
}

uint8_t ToneFlat(Band band, float t) {
    // Halves round up: 16 entries at t = 0.5 give 7.5, hence entry 8, which in the Fire ramp is
    // index 184.
    int i = std::clamp(static_cast<int>(std::lround(std::clamp(t, 0.0f, 1.0f) * (band.count - 1))), 0, band.count - 1);
    return static_cast<uint8_t>(band.first + i);
}
