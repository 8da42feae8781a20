// The palette half of Art: 16 slots of 256 A1R5G5B5 colours.
#include <cstring>

#include "console/Console.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "render/Render.h"

namespace {
constexpr int kPaletteBytes = 768;

bool ValidSlot(int slot) { return slot >= 0 && slot < Art::kSlots; }
}  // namespace

void Art::LoadPalette(int slot, GroupFile* archive, const char* name) {
    if (!ValidSlot(slot) || !archive || !name) return;
    // Only the first 768 bytes of the entry are used; a missing or short
    // entry leaves the slot as it was.
    uint8_t data[kPaletteBytes];
    if (archive->EntrySize(name) < kPaletteBytes || !archive->ReadEntry(name, data, kPaletteBytes, 0)) {
        ConsolePrintf("Palette %s is missing or shorter than 768 bytes\n", name);
        return;
    }
    StorePalette(slot, data);
}

void Art::StorePalette(int slot, const uint8_t* data) {
    if (!ValidSlot(slot) || !data) return;
    uint16_t* colours = palettes[slot];
    for (int i = 0; i < 256; ++i) {
        // 6-bit components keep their upper five bits; the mask keeps a
        // component above 63 from spilling into its neighbour.
        unsigned r = (data[3 * i] >> 1) & 31;
        unsigned g = (data[3 * i + 1] >> 1) & 31;
        unsigned b = (data[3 * i + 2] >> 1) & 31;
        colours[i] = static_cast<uint16_t>(0x8000 | r << 10 | g << 5 | b);
    }
    colours[255] = 0;  // index 255 is transparent in every palette
    if (activeRender) activeRender->SetPalette(slot, colours);
    paletteInUse[slot] = 1;
}

int Art::AllocPaletteSlot() {
    for (int slot = kSlots - 1; slot >= 0; --slot)
        if (!paletteInUse[slot]) return slot;
    ConsolePrintf("Warning: Palette count exceeded maximum\n");
    return kSlots - 1;
}

void Art::FreePaletteSlot(int slot) {
    if (ValidSlot(slot)) paletteInUse[slot] = 0;
}

void Art::ResendPalettes() {
    if (!activeRender) return;
    for (int slot = 0; slot < kSlots; ++slot)
        if (paletteInUse[slot]) activeRender->SetPalette(slot, palettes[slot]);
}
