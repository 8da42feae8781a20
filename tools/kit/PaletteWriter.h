// Palette entries: 256 colours of three 6-bit components.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

struct Rgb6 {
    uint8_t r = 0, g = 0, b = 0;  // 0 .. 63 each
};
using Palette6 = std::array<Rgb6, 256>;

// "PALETTE.DAT": the 768 bytes of the palette.
std::vector<uint8_t> WritePaletteFile(const Palette6& palette);

// "LOOKUP.DAT": a count byte and that many colour remap tables (an id byte,
// then 256 indices), zero padding up to byte 7962, then the title palette.
struct RemapTable {
    uint8_t id = 0;
    std::array<uint8_t, 256> map{};
};
std::vector<uint8_t> WriteLookupFile(const std::vector<RemapTable>& remaps, const Palette6& titlePalette);

// A palette widened to 8 bits per channel (v << 2 | v >> 4), as animations
// and pictures want it.
struct Rgb8 {
    uint8_t r = 0, g = 0, b = 0;
};
using Palette8 = std::array<Rgb8, 256>;
Palette8 Widen(const Palette6& palette);
