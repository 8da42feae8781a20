// Any bytes as a MIDI file whose length the sequencer needs: the reader
// must stay inside the bytes, end, and give either -1 or a finite length
// that bytes after the file's last track do not change.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "audio/MidiLength.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const double seconds = MidiSeconds(data, size);
    if (seconds == -1) return 0;
    if (!(seconds >= 0 && std::isfinite(seconds))) abort();
    std::vector<uint8_t> longer(data, data + size);
    longer.insert(longer.end(), 16, 0xFF);
    if (MidiSeconds(longer.data(), longer.size()) != seconds) abort();
    return 0;
}
