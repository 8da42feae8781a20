// The sound loaders: a group-archive entry by name, or a voice-archive
// entry by number, becomes a SoundSample kept for the whole run in one
// cache, so asking twice for a sound returns the same record.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/Sound.h"

class GroupFile;
class RTSFile;

// The bytes of an entry that are the sound: from 48 after its start to 16
// before its end, 8 kHz unsigned 8-bit mono.
constexpr int32_t kSoundWindowStart = 48;
constexpr int32_t kSoundWindowTrailer = 16;

// Grows by 16 records at a time; records are never removed and never move.
struct SoundCache {
    std::unique_ptr<std::unique_ptr<SoundSample>[]> samples;
    int32_t count = 0;
    int32_t capacity = 0;
};

extern SoundCache soundCache;

// Null, with nothing cached, when the entry is absent or shorter than the
// window's 64 bytes of header and trailer.
SoundSample* LoadSound(GroupFile* archive, const char* entryName);
// Entry n of the voice archive, cached under "RTS file #n".
SoundSample* LoadVoice(RTSFile* voices, int32_t n);

// The sample window of an entry of size bytes: its byte count, or -1 when
// the entry is absent (size -1) or too short to hold one.
int32_t SoundWindowBytes(int32_t size);
