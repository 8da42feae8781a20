// Small standard MIDI files for the music tests.
#pragma once

#include <cstdint>
#include <vector>

// One track of quarter notes on a piano at 120 beats a minute: notes
// quarters long, so the piece lasts notes / 2 seconds.
std::vector<uint8_t> ShortPiece(int notes, int firstKey = 60);
