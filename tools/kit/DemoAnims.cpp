/*
 * Paints three short films frame by frame into indexed canvases, then encodes them in a separate
 * pass as one archive entry per film. Each builder widens its palette once and moves the pixels of
 * each finished canvas into the film. The first two derive their motion from the frame number,
 * while the third keeps a heat field that carries over from step to step, so its frames must be
 * made in order.
 */
#include "kit/DemoAnims.h"

#include <algorithm>
#include <cmath>

#include "kit/Canvas.h"
#include "kit/DemoPalette.h"
#include "kit/KitRandom.h"
#include "kit/Noise.h"
#include "kit/TextArt.h"
#include "kit/TitleScene.h"
#include "shell/GameData.h"

namespace {
constexpr int kLogoFrames = 48;
constexpr int kLampFrame = 1, kEmblemFrame = 18;

// The intro: night over the harbour; at frame 1 the lighthouse lamp comes
// on and its beam starts to turn while dusk glows up; at frame 18 the name
// bursts over the sky and then fades, leaving a calm scene for the menus.
AnmFilm LogoFilm() {
    AnmFilm film;
    film.palette = Widen(TitlePalette());
    LetterStyle gold{TitleBand::Gold, 0.95f, 0.35f, ToneFlat(TitleBand::Shadow, 0.0f), ToneFlat(TitleBand::Shadow, 0.05f), true};
    Canvas word = StyleMask(TextMask("ZANDREL", 5.0f, 3), gold);
    const int wx = (kAnmWidth - word.width) / 2, wy = 40;
    for (int f = 0; f < kLogoFrames; ++f) {
        SceneLight light;
        light.lampLit = f >= kLampFrame;
        // Frames 0 and 1 both stay at 0.1, then the glow climbs over eleven frames to reach 1 at
        // frame 12 and holds there.
        light.dawn = f < kLampFrame ? 0.1f : std::min(1.0f, 0.1f + 0.9f * (f - kLampFrame) / 11.0f);
        // While lit, the sine keeps the beam between -0.1 and 0.6, so the -1 of the unlit frame
        // lies clear of that range.
        light.beam = light.lampLit ? 0.25f + 0.35f * std::sin(0.22f * (f - kLampFrame) + 1.2f) : -1;
        light.waves = 0.35f * f;
        light.starTwinkle = f;
        Canvas c = PaintHarbourScene(light);
        if (f >= kEmblemFrame && f < kEmblemFrame + 9) {
            float fade = 1 - (f - kEmblemFrame) / 9.0f;  // 1 at the burst
            // A ring of light spreading from the name.
            float ring = 20 + 14.0f * (f - kEmblemFrame);
            for (int y = 0; y < kAnmHeight; ++y)
                for (int x = 0; x < kAnmWidth; ++x) {
                    // Shrinking x by 0.6 stretches the ring sideways: a radius of 60 reaches 100
                    // pixels across but 60 down.
                    float d = std::hypot((x - 160) * 0.6f, (y - 58) * 1.0f);
                    float glow = std::max(0.0f, 1 - std::fabs(d - ring) / 8) * fade;
                    // The burst frame alone also gets a filled disc of light, fading to nothing at
                    // a distance of 90.
                    if (f == kEmblemFrame) glow = std::max(glow, std::max(0.0f, 1 - d / 90));
                    if (glow > DitherThreshold(x, y)) c.Set(x, y, Tone(TitleBand::Glow, 0.5f + 0.5f * glow, x, y));
                }
            // The name dissolves by dither. The highest threshold times 0.9 is about 0.87, so at
            // fade 1 all of it shows; on the last of the nine frames fade is 1/9 and two pixels in
            // sixteen remain.
            for (int y = 0; y < word.height; ++y)
                for (int x = 0; x < word.width; ++x)
                    if (word.Get(x, y) != kHole && fade > DitherThreshold(x, y) * 0.9f) c.Set(wx + x, wy + y, word.Get(x, y));
        }
        film.frames.push_back(std::move(c.pixels));
    }
    return film;
}

// Slow ribbons of light over deep blue: quiet enough to read text over.
AnmFilm ConsoleFilm() {
    AnmFilm film;
    film.palette = Widen(TitlePalette());
    for (int f = 0; f < 16; ++f) {
        Canvas c(kAnmWidth, kAnmHeight);
        for (int y = 0; y < kAnmHeight; ++y)
            for (int x = 0; x < kAnmWidth; ++x) {
                float u = x / 320.0f, v = y / 200.0f;
                float base = 0.05f + 0.12f * v;
                float curtain = 0.5f + 0.3f * std::sin(u * 9 + f * 0.12f) + 0.2f * std::sin(u * 23 - f * 0.07f);
                // A bell curve around a wavy centre line: 0.12 away from that line the light has
                // dropped to about 0.37 of its peak.
                float band = std::exp(-std::pow((v - 0.35f - 0.12f * std::sin(u * 5 + f * 0.05f)) / 0.12f, 2));
                float glow = band * curtain * (0.6f + 0.4f * Fbm(u, v, 4, 3, 3, 601));
                uint8_t col = glow > 0.15f ? Tone(TitleBand::Sea, 0.15f + 0.6f * glow, x, y)
                                           : Tone(TitleBand::Sky, base, x, y);
                // The star hash takes no frame number, so stars hold their places and vanish while
                // a ribbon passes over them.
                if (HashCell(x, y, 602) % 409 == 0 && glow < 0.1f) col = ToneFlat(TitleBand::Grey, 0.6f);
                c.Set(x, y, col);
            }
        film.frames.push_back(std::move(c.pixels));
    }
    return film;
}

// Flames over embers under a dark vault.
AnmFilm KilnFilm() {
    AnmFilm film;
    film.palette = Widen(GamePalette());
    const int w = kAnmWidth, h = 100, top = kAnmHeight - h;
    std::vector<float> heat(static_cast<size_t>(w) * h, 0.0f);
    KitRandom rng(701);
    auto step = [&] {
        // Embers: hot spots that come and go along the bottom row.
        for (int x = 0; x < w; x += 4) {
            float v = rng.Uniform() < 0.55f ? 1.0f : 0.1f * rng.Uniform();
            for (int k = 0; k < 4; ++k) heat[static_cast<size_t>(h - 1) * w + x + k] = v;
        }
        // Going top down, a row is averaged from rows not yet updated in this step, apart from the
        // new embers. Bottom up, fresh heat would race to the top in a single step.
        for (int y = 0; y < h - 1; ++y)
            for (int x = 0; x < w; ++x) {
                // Neighbours wrap around the sides; adding w first keeps column 0 from giving a
                // negative index.
                int xl = (x + w - 1) % w, xr = (x + 1) % w;
                float below = heat[static_cast<size_t>(y + 1) * w + x], bl = heat[static_cast<size_t>(y + 1) * w + xl];
                float br = heat[static_cast<size_t>(y + 1) * w + xr];
                float below2 = y + 2 < h ? heat[static_cast<size_t>(y + 2) * w + x] : below;
                // The fixed loss makes flames die out with height: a patch at 1.0 gives 0.9935 one
                // row up, and the clamp stops cold air from going below zero.
                heat[static_cast<size_t>(y) * w + x] = std::max(0.0f, (below + bl + br + below2) / 4 - 0.0065f);
            }
    };
    // Runs the fire in before the first frame, which would otherwise show flames just starting
    // from an empty field.
    for (int i = 0; i < 60; ++i) step();
    for (int f = 0; f < 40; ++f) {
        step();
        Canvas c(kAnmWidth, kAnmHeight, ToneFlat(Ramp::Grey, 0));
        // The vault: a brick arch that stays still (long skips in the deltas).
        for (int y = 0; y < top; ++y)
            for (int x = 0; x < kAnmWidth; ++x) {
                float arch = std::hypot((x - 160) / 170.0f, (y - 100) / 100.0f);
                // Each tenth row is mortar, and upright joints sit 24 pixels apart, shifted by 12
                // per course: in course 1 they fall at x = 12, 36 and so on.
                if (arch > 1.0f && ((y % 10 == 0) || ((x + (y / 10) * 12) % 24 == 0)))
                    c.Set(x, y, ToneFlat(Ramp::Brick, 0.12f));
                else if (arch > 1.0f)
                    c.Set(x, y, ToneFlat(Ramp::Brick, 0.3f));
            }
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float t = heat[static_cast<size_t>(y) * w + x];
                if (t > 0.08f) c.Set(x, top + y, ToneFlat(Ramp::Fire, t * 1.1f));
            }
        film.frames.push_back(std::move(c.pixels));
    }
    return film;
}
}  // namespace

std::vector<NamedFilm> BuildDemoFilms() {
    return {{kIntroAnimation, LogoFilm()}, {kConsoleAnimation, ConsoleFilm()}, {"KILN.ANM", KilnFilm()}};
}

std::vector<KitEntry> EncodeFilms(const std::vector<NamedFilm>& films, AnmOpCounts* counts) {
    std::vector<KitEntry> out;
    for (const NamedFilm& f : films) out.push_back({f.entry, WriteAnm(f.film, counts)});
    return out;
}
