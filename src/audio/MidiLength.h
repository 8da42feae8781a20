// How long a standard MIDI file plays: from its start to the last
// end-of-track, through its tempo map. The synthesiser reports the end of a
// piece only once its last notes have died away, which can be seconds
// later; the sequencer ends a piece here instead, as a MIDI sequencer does.
#pragma once

#include <cstddef>
#include <cstdint>

// Seconds, or -1 when the bytes are not a whole standard MIDI file.
double MidiSeconds(const uint8_t* bytes, size_t size);
