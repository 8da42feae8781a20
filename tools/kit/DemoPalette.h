// The demo world's colours: the game palette, sixteen ramps dark to light,
// and the title palette, smooth bands for the title picture.
#pragma once

#include <cstdint>

#include "kit/PaletteWriter.h"

// A run of palette indices from dark to light.
struct Band {
    int first, count;
};

namespace Ramp {
constexpr Band Grey{0, 16}, Stone{16, 16}, Earth{32, 16}, Sand{48, 16}, Foliage{64, 16}, Moss{80, 16},
    Water{96, 16}, Sky{112, 16}, Brick{128, 16}, Metal{144, 16}, Skin{160, 16}, Fire{176, 16},
    Light{192, 16}, Violet{208, 16}, Wood{224, 16}, Teal{240, 15};
}

namespace TitleBand {
constexpr Band Sky{0, 64}, Sea{64, 32}, Shadow{96, 32}, Gold{128, 32}, Silver{160, 32}, Glow{192, 32}, Grey{224, 31};
}

const Palette6& GamePalette();
const Palette6& TitlePalette();

// The index for brightness t (0 dark .. 1 light) in a band, dithered by
// pixel position so that gradients look smooth.
uint8_t Tone(Band band, float t, int x, int y);
// The same without dithering.
uint8_t ToneFlat(Band band, float t);
