// The demo world's sounds: the preloaded sound entries of the group archive
// and the voice clips of the voice archive, all synthesised.
#pragma once

#include <cstdint>
#include <vector>

#include "kit/GrpWriter.h"

// One entry per distinct name of the sound slots.
std::vector<KitEntry> BuildDemoSounds();
// The voice archive: entry 0 and the clips the shell loads (1 to 10), and
// one more.
std::vector<uint8_t> BuildVoiceArchive();
