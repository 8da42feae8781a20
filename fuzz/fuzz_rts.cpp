// Any bytes as a voice archive: every clip the directory may name becomes a
// sound sample or none, its window inside the entry and the entry inside
// the file. The same bytes also stand as one group-archive sound entry.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "audio/RTSFile.h"
#include "audio/SoundLoading.h"
#include "data/GroupFile.h"
#include "FuzzFiles.h"

namespace {
// The loaders cache every sample for the whole run; the checks here need
// fresh keys, so the cache is emptied between inputs.
void ForgetSamples() { soundCache = SoundCache(); }

void CheckSample(const SoundSample* s, int32_t entrySize) {
    if (!s) {
        if (entrySize >= 64) abort();  // a whole window was refused
        return;
    }
    if (entrySize < 64 || s->byteCount != entrySize - 64 || s->data.size() != static_cast<size_t>(s->byteCount)) abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const FuzzFile rtsFile("fuzz-rts"), looseFile("fuzz-sound");
    const std::string& rtsPath = rtsFile.Path();
    const std::string& loosePath = looseFile.Path();
    if (!rtsFile.Write(data, size) || !looseFile.Write(data, size)) return 0;
    ForgetSamples();

    RTSFile voices;
    if (voices.Open(rtsPath.c_str()) != 1) return 0;
    // Records 0 to 10 (the clips the program loads and one more), plus a
    // few far ones and negative ones.
    for (int32_t n : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 1000, 1 << 27, -1, -(1 << 27)}) {
        int32_t entrySize = voices.EntrySize(n);
        if (entrySize < -1 || (entrySize >= 0 && static_cast<size_t>(entrySize) > size)) abort();
        CheckSample(LoadVoice(&voices, n), entrySize);
        std::vector<uint8_t> probe(8);
        voices.ReadEntry(n, probe.data(), entrySize - 4, 8);  // runs past the entry's end
    }

    // A loose file stands in for a group-archive entry of the same bytes.
    GroupFile archive;
    CheckSample(LoadSound(&archive, loosePath.c_str()), static_cast<int32_t>(size));
    return 0;
}
