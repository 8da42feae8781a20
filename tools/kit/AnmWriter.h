// Writes large-page animation files: a 128-byte header, colour cycling
// block, 256-colour palette, the table of 256 large pages, then each page of
// 64 KiB holding its records. Each record is one frame as a delta against
// the frame before, in the run / skip / dump scheme; a final record leads
// from the last frame back to the first, so the film loops.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "kit/PaletteWriter.h"

constexpr int kAnmWidth = 320, kAnmHeight = 200, kAnmFramePixels = kAnmWidth * kAnmHeight;

struct AnmFilm {
    Palette8 palette{};
    std::vector<std::vector<uint8_t>> frames;  // kAnmFramePixels indices each, row by row
    int framesPerSecond = 10;
};

// How often the encoder used each delta operation.
struct AnmOpCounts {
    int dump = 0, run = 0, shortSkip = 0, longSkip = 0, longDump = 0, longRun = 0;
    void Add(const AnmOpCounts& o);
};

// Delta data turning previous into frame (no skips when previous is null,
// so the first frame paints every pixel), ended by the end operation.
std::vector<uint8_t> EncodeAnmDelta(const uint8_t* previous, const uint8_t* frame, size_t count,
                                    AnmOpCounts* counts = nullptr);

std::vector<uint8_t> WriteAnm(const AnmFilm& film, AnmOpCounts* counts = nullptr, int* pageCount = nullptr);
