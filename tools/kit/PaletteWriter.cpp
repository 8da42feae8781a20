/*
 * Turns 6-bit palettes into the bytes of two data files and into 8-bit colours. The lookup file
 * ends with the same 768 bytes that WritePaletteFile makes for its palette.
 */
#include "kit/PaletteWriter.h"

#include "kit/ByteWriter.h"
#include "shell/GameData.h"

std::vector<uint8_t> WritePaletteFile(const Palette6& palette) {
    ByteWriter w;
    for (const Rgb6& c : palette) {
        w.U8(c.r);
        w.U8(c.g);
        w.U8(c.b);
    }
    return w.bytes;
}

std::vector<uint8_t> WriteLookupFile(const std::vector<RemapTable>& remaps, const Palette6& titlePalette) {
    ByteWriter w;
    w.U8(static_cast<uint32_t>(remaps.size()));
    for (const RemapTable& t : remaps) {
        w.U8(t.id);
        w.Raw(t.map.data(), t.map.size());
    }
    // Tables that do not fit are cut: the title palette's place is fixed.
    w.bytes.resize(kLookupTitlePaletteOffset, 0);
    w.Raw(WritePaletteFile(titlePalette));
    return w.bytes;
}

Palette8 Widen(const Palette6& palette) {
    Palette8 out;
    for (size_t i = 0; i < palette.size(); ++i) {
        // Repeating the top two bits at the bottom stretches the range to both ends: 0 stays 0, 32
        // gives 128 | 2 = 130 and 63 gives 252 | 3 = 255.
        auto widen = [](uint8_t v) { return static_cast<uint8_t>((v << 2) | (v >> 4)); };
        out[i] = {widen(palette[i].r), widen(palette[i].g), widen(palette[i].b)};
    }
    return out;
}
