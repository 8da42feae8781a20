#include "kit/IconArt.h"

#include <algorithm>
#include <cmath>

#include "kit/DemoPalette.h"

namespace {
struct Colour {
    float r = 0, g = 0, b = 0;
};

Colour Mix(Colour a, Colour b, float f) {
    f = std::clamp(f, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * f, a.g + (b.g - a.g) * f, a.b + (b.b - a.b) * f};
}

// The colour at brightness t of a title palette band, between its entries
// rather than dithered: the icon is drawn in full colour.
Colour BandColour(Band band, float t) {
    const Palette6& p = TitlePalette();
    const float pos = std::clamp(t, 0.0f, 1.0f) * static_cast<float>(band.count - 1);
    const int a = std::min(static_cast<int>(pos), band.count - 2);
    const Rgb6 x = p[band.first + a], y = p[band.first + a + 1];
    const Colour cx{x.r / 63.0f, x.g / 63.0f, x.b / 63.0f}, cy{y.r / 63.0f, y.g / 63.0f, y.b / 63.0f};
    return Mix(cx, cy, pos - static_cast<float>(a));
}

constexpr float kInset = 0.035f, kCorner = 0.2f;
constexpr float kHorizon = 0.66f, kSunX = 0.74f, kSunR = 0.14f;
constexpr float kTowerX = 0.33f, kTowerBase = 0.70f, kTowerTop = 0.31f;
constexpr float kLampTop = 0.19f, kRoofTop = 0.11f, kLampY = 0.245f;

bool InsideRoundedSquare(float u, float v) {
    const float lo = kInset + kCorner, hi = 1 - kInset - kCorner;
    const float du = std::max({lo - u, u - hi, 0.0f}), dv = std::max({lo - v, v - hi, 0.0f});
    return u >= kInset && v >= kInset && u <= 1 - kInset && v <= 1 - kInset && du * du + dv * dv <= kCorner * kCorner;
}

// Half the width of the tower at height v: it narrows towards the lamp.
float TowerHalfWidth(float v) { return 0.045f + 0.035f * (v - kTowerTop) / (kTowerBase - kTowerTop); }

// The scene at (u, v), both 0 .. 1 from the top left.
Colour Scene(float u, float v) {
    Colour c;
    if (v < kHorizon) {
        const float sun = std::hypot((u - kSunX) / 0.55f, (v - kHorizon) / 0.4f);
        c = BandColour(TitleBand::Sky, 0.18f + 0.55f * v / kHorizon + 0.3f * std::max(0.0f, 1 - sun));
        if (std::hypot(u - kSunX, v - kHorizon) < kSunR)
            c = BandColour(TitleBand::Glow, 0.7f + 0.3f * (1 - std::hypot(u - kSunX, v - kHorizon) / kSunR));
    } else {
        const float depth = (v - kHorizon) / (1 - kHorizon);
        c = BandColour(TitleBand::Sea, 0.6f - 0.45f * depth);
        // Glints on the water under the sun, in broken rows.
        const float under = 1 - std::fabs(u - kSunX) / (0.06f + 0.25f * depth);
        const float row = std::sin(v * 160.0f) * std::sin(u * 23.0f + v * 41.0f);
        if (under > 0 && row > 0.75f - 0.45f * under) c = BandColour(TitleBand::Glow, 0.4f + 0.5f * under);
    }
    // The beam: a soft wedge from the lamp across the sky to the right.
    const float bx = 0.985f, by = -0.17f;
    const float dx = u - kTowerX, dy = v - kLampY;
    const float along = dx * bx + dy * by, across = std::fabs(-dx * by + dy * bx);
    if (along > 0 && v < kHorizon) {
        const float width = 0.012f + along * 0.2f;
        const float strength = std::max(0.0f, 1 - across / width) * std::max(0.0f, 1 - along / 0.9f);
        c = Mix(c, BandColour(TitleBand::Glow, 0.85f), 0.75f * strength);
    }
    // The lamp's halo.
    const float halo = std::hypot(dx, dy);
    if (halo < 0.16f) c = Mix(c, BandColour(TitleBand::Glow, 0.9f), 0.6f * (1 - halo / 0.16f) * (1 - halo / 0.16f));
    // The headland under the tower, a dark hump over the water.
    const float hump = 0.63f + 1.1f * (u - kTowerX) * (u - kTowerX) + 0.01f * std::sin(u * 37.0f);
    if (v > hump) c = BandColour(TitleBand::Shadow, 0.12f + 0.12f * u);
    // The tower: light and dark bands, lit from the sun's side.
    if (v >= kTowerTop && v <= kTowerBase) {
        const float half = TowerHalfWidth(v), x = (u - kTowerX) / half;
        if (std::fabs(x) <= 1) {
            const bool stripe = static_cast<int>((v - kTowerTop) / 0.078f) % 2 == 1;
            const float shade = 0.55f + 0.35f * x;
            c = stripe ? BandColour(TitleBand::Gold, 0.3f + 0.3f * shade) : BandColour(TitleBand::Silver, 0.35f + 0.5f * shade);
        }
    }
    // The gallery, the lit lamp room and the roof above it.
    if (v >= kTowerTop - 0.02f && v < kTowerTop && std::fabs(u - kTowerX) < 0.068f) c = BandColour(TitleBand::Shadow, 0.15f);
    if (v >= kLampTop && v < kTowerTop - 0.02f && std::fabs(u - kTowerX) < 0.04f) {
        const bool mullion = std::fabs(u - kTowerX) < 0.006f;
        c = mullion ? BandColour(TitleBand::Shadow, 0.2f) : BandColour(TitleBand::Glow, 0.97f);
    }
    if (v >= kRoofTop && v < kLampTop && std::fabs(u - kTowerX) < 0.055f * (v - kRoofTop) / (kLampTop - kRoofTop) + 0.004f)
        c = BandColour(TitleBand::Shadow, 0.1f);
    return c;
}
}  // namespace

std::vector<uint8_t> PaintIcon(int size) {
    size = std::clamp(size, 16, 1024);
    constexpr int kSamples = 4;  // per side of a pixel
    std::vector<uint8_t> rgba(static_cast<size_t>(size) * size * 4);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            Colour sum;
            int covered = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx) {
                    const float u = (x + (sx + 0.5f) / kSamples) / size, v = (y + (sy + 0.5f) / kSamples) / size;
                    if (!InsideRoundedSquare(u, v)) continue;
                    const Colour c = Scene(u, v);
                    sum.r += c.r, sum.g += c.g, sum.b += c.b;
                    ++covered;
                }
            uint8_t* out = &rgba[(static_cast<size_t>(y) * size + x) * 4];
            if (covered) {
                out[0] = static_cast<uint8_t>(std::lround(255 * sum.r / covered));
                out[1] = static_cast<uint8_t>(std::lround(255 * sum.g / covered));
                out[2] = static_cast<uint8_t>(std::lround(255 * sum.b / covered));
            }
            out[3] = static_cast<uint8_t>(std::lround(255.0f * covered / (kSamples * kSamples)));
        }
    return rgba;
}
