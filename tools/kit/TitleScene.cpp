/*
 * Paints the harbour picture back to front into one canvas, so later layers simply overwrite
 * earlier ones. Sky and sea are computed per pixel, then hills, headland and lighthouse go on top.
 * The beam comes after them because it reads the colours already there to decide where light may
 * fall, and the houses come last so that it cannot tint them. Shapes come from constant seeds and
 * the light settings alone, so changing only the light keeps the scenery in place between
 * pictures.
 */
#include "kit/TitleScene.h"

#include <algorithm>
#include <cmath>

#include "kit/DemoPalette.h"
#include "kit/KitRandom.h"
#include "kit/Noise.h"

namespace {
constexpr int kW = 320, kH = 200, kHorizon = 128;
constexpr float kSunX = 236, kLighthouseX = 44, kLampY = 70;

// Returns a row, so larger values mean a lower hill; noise of 0.5 gives exactly `height`.
float Ridge(float x, float scale, uint32_t seed, float height) {
    return height + scale * (Fbm(x / kW, 0.5f, 4, 1, 4, seed) - 0.5f);
}
}  // namespace

Canvas PaintHarbourScene(const SceneLight& light) {
    Canvas c(kW, kH);
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            uint8_t colour;
            if (y < kHorizon) {
                // Sky: night overhead, glow near the sun.
                float v = static_cast<float>(y) / kHorizon;
                // Elliptical distance from the sun, reaching 1 at 160 pixels sideways or 90
                // upwards, where the glow ends.
                float sun = std::hypot((x - kSunX) / 160.0f, (y - kHorizon) / 90.0f);
                float t = 0.12f + 0.55f * v * v + light.dawn * (0.3f * std::max(0.0f, 1 - sun) + 0.1f * v);
                // Full night halves the brightness: the top row drops to 0.06, and cloudless sky
                // stays under the star limit of 0.3 down to about row 119.
                t *= 0.5f + 0.5f * light.dawn;
                float cloud = Fbm(x / 320.0f, y / 60.0f, 6, 2, 4, 501);
                // Clouds are added after the night scaling and keep their own dimming. Noise of
                // 0.8 at full dusk adds 0.12 * 0.5 * 1.4 = 0.084.
                if (cloud > 0.6f && y > 30 && y < 100) t += 0.12f * (cloud - 0.6f) / 0.4f * (0.4f + light.dawn);
                colour = Tone(TitleBand::Sky, t, x, y);
                // Stars where the sky is dark.
                uint32_t h = HashCell(x, y, 502);
                // One hash does three jobs: the remainder by 173 picks the star pixels, the bits
                // from 8 up sort them into five groups of which one is hidden, and bit 12 picks
                // the brightness. Stars therefore blink without moving.
                if (t < 0.3f && h % 173 == 0 && (h >> 8) % 5 != static_cast<uint32_t>(light.starTwinkle % 5))
                    colour = ToneFlat(TitleBand::Grey, 0.7f + 0.3f * ((h >> 12) & 1));
                // The sun, half under the horizon.
                float sd = std::hypot(x - kSunX, y - kHorizon + 2.0f);
                // The disc grows with dawn and vanishes at 0. Only sky rows draw it, so the
                // horizon cuts it off.
                if (sd < 18 * light.dawn) colour = Tone(TitleBand::Glow, 0.75f + 0.25f * (1 - sd / 18), x, y);
            } else {
                // Sea: darker with depth, glints under the sun.
                float v = static_cast<float>(y - kHorizon) / (kH - kHorizon);
                float t = 0.55f - 0.45f * v;
                // The two waves move in opposite directions as the phase advances, so the glints
                // shimmer rather than slide.
                float glint = std::sin(x * 0.21f + y * y * 0.013f + light.waves) * std::sin(x * 0.05f - light.waves * 0.7f);
                // Half-width of the sun's path on the water: 30 pixels at the horizon, nearly 120
                // at the bottom.
                float underSun = std::max(0.0f, 1 - std::fabs(x - kSunX) / (30 + 90 * v));
                if (glint > 0.75f - 0.4f * underSun * light.dawn && underSun > 0 && light.dawn > 0.2f)
                    colour = Tone(TitleBand::Glow, 0.35f + 0.5f * underSun, x, y);
                else
                    colour = Tone(TitleBand::Sea, t * (0.55f + 0.45f * light.dawn) + 0.1f * (glint > 0.6f), x, y);
            }
            c.Set(x, y, colour);
        }
    // Hills: two rows of silhouettes, the far one lighter.
    for (int x = 0; x < kW; ++x) {
        // The far row must be drawn first, since the near one overwrites it. A ridge at or below
        // the horizon draws nothing in that column.
        int far = static_cast<int>(Ridge(static_cast<float>(x), 50, 511, 104));
        int near = static_cast<int>(Ridge(static_cast<float>(x) + 400, 36, 512, 120));
        for (int y = far; y < kHorizon; ++y) c.Set(x, y, Tone(TitleBand::Shadow, 0.55f + 0.2f * light.dawn - 0.1f * (y - far) / 30.0f, x, y));
        for (int y = near; y < kHorizon; ++y) c.Set(x, y, Tone(TitleBand::Shadow, 0.25f + 0.1f * light.dawn, x, y));
    }
    // The headland and lighthouse at the left.
    for (int y = 100; y < 150; ++y)
        for (int x = 0; x < 90; ++x) {
            // The shore leans from 80 to about 70 with a wobble of 6, which stays inside the 90
            // columns scanned.
            float edge = 80 - (y - 100) * 0.2f + 6 * std::sin(y * 0.3f);
            if (x < edge && y > 112 - 25 * std::exp(-std::pow((x - 44) / 30.0f, 2)))
                c.Set(x, y, Tone(TitleBand::Shadow, 0.08f + 0.1f * (x / edge), x, y));
        }
    for (int y = static_cast<int>(kLampY); y < 96; ++y) {
        // The tower widens downwards, from 9 pixels at the top to 15 at its last row.
        int half = 4 + (y - static_cast<int>(kLampY)) / 8;
        for (int x = -half; x <= half; ++x) {
            bool stripe = ((y - static_cast<int>(kLampY)) / 6) % 2 == 1;
            c.Set(static_cast<int>(kLighthouseX) + x, y,
                  Tone(stripe ? TitleBand::Gold : TitleBand::Grey, stripe ? 0.25f : 0.35f - 0.03f * x, x, y));
        }
    }
    for (int y = static_cast<int>(kLampY) - 10; y < static_cast<int>(kLampY); ++y)
        for (int x = -4; x <= 4; ++x) {
            bool roof = y < kLampY - 7;
            uint8_t col = roof ? ToneFlat(TitleBand::Shadow, 0.1f)
                               : (light.lampLit ? ToneFlat(TitleBand::Glow, 0.95f) : ToneFlat(TitleBand::Gold, 0.15f));
            // The three roof rows are 3, 5 and 7 pixels wide; the lamp room below uses all 9.
            if (!roof || std::abs(x) <= (y - (kLampY - 10)) + 1) c.Set(static_cast<int>(kLighthouseX) + x, y, col);
        }
    // The beam: a soft wedge from the lamp.
    if (light.lampLit && light.beam > -0.5f) {
        // Rows grow downwards, hence the minus sign. Flattening the vertical part to a quarter
        // makes the beam seem to sweep round rather than turn in the picture plane.
        float bx = std::cos(light.beam), by = -std::sin(light.beam) * 0.25f;
        for (int y = 0; y < kHorizon; ++y)
            for (int x = 0; x < kW; ++x) {
                float dx = x - kLighthouseX, dy = y - (kLampY - 4);
                float along = dx * bx + dy * by;
                if (along <= 6) continue;
                // Distance from the beam's axis by cross product; `along` is the matching dot
                // product.
                float across = std::fabs(-dx * by + dy * bx);
                float width = 2 + along * 0.08f;
                // Only palette indices below the sea band take light, so the test depends on the
                // order of the bands in the palette.
                if (across < width && c.Get(x, y) < TitleBand::Sea.first) {
                    float strength = (1 - across / width) * std::max(0.0f, 1 - along / 330);
                    if (strength > DitherThreshold(x, y) * 0.8f + 0.1f)
                        c.Set(x, y, Tone(TitleBand::Glow, 0.3f + 0.6f * strength, x, y));
                }
            }
    }
    // Lit windows in a row of harbour houses at the right foot of the hills.
    for (int k = 0; k < 7; ++k) {
        // Houses are 10 wide, 14 apart and shifted by at most 4, so neighbours can touch but never
        // overlap.
        int hx = 120 + k * 14 + static_cast<int>(HashCell(k, 0, 521) % 5), hh = 6 + static_cast<int>(HashCell(k, 1, 521) % 6);
        for (int y = kHorizon - hh; y < kHorizon; ++y)
            for (int x = hx; x < hx + 10; ++x) c.Set(x, y, ToneFlat(TitleBand::Shadow, 0.12f));
        c.Set(hx + 3, kHorizon - hh + 3, ToneFlat(TitleBand::Glow, 0.8f));
        c.Set(hx + 6, kHorizon - hh + 3, ToneFlat(TitleBand::Glow, 0.7f));
    }
    return c;
}
