// A loaded sound and the abstract sound interface the shell talks to.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Laid out as the PCM format block of a wave file.
struct WaveFormat {
    uint16_t formatTag = 1;  // 1 = PCM
    uint16_t channels = 1;
    uint32_t samplesPerSecond = 8000;
    uint32_t averageBytesPerSecond = 8000;
    uint16_t blockAlign = 1;
    uint16_t bitsPerSample = 8;  // 8 bits are unsigned, 128 is silence
    uint16_t extraSize = 0;
};

struct SoundSample {
    std::string name;  // the key the sound loaders cache it under
    int32_t byteCount = 0;
    WaveFormat format;
    std::vector<uint8_t> data;  // byteCount bytes
};

class SoundEngine {
public:
    virtual ~SoundEngine() = default;
    virtual int32_t IsReady() { return 0; }
    virtual void SetChannelGroup(int32_t channel, int32_t group) = 0;
    // The channel (0 to 31) that now plays the sample, or -1.
    virtual int32_t PlaySound(const SoundSample* sample, int32_t group, int32_t looping) = 0;
    virtual void StopChannel(int32_t channel) = 0;
    virtual void SetMuted(int32_t muted) = 0;
};
