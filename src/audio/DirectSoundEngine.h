// The sound engine: 32 mixer channels, each serving one group. A play takes
// a free channel of its group or cuts off the one of that group that
// started first.
#pragma once

#include <cstdint>
#include <memory>

#include "audio/Sound.h"
#include "platform/Handles.h"

struct Mix_Chunk;

// A sample converted to the device's format, attached to one mixer channel.
// Releasing it halts that channel first, so the mixer never reads freed
// bytes.
class ChannelBuffer {
public:
    ChannelBuffer(int channel, std::vector<uint8_t> bytes);
    ~ChannelBuffer();
    ChannelBuffer(const ChannelBuffer&) = delete;
    ChannelBuffer& operator=(const ChannelBuffer&) = delete;

    bool Created() const { return chunk_ != nullptr; }
    bool Play(bool looping);
    void Stop();

private:
    int channel_;
    std::vector<uint8_t> bytes_;
    Mix_Chunk* chunk_ = nullptr;
};

class DirectSoundEngine : public SoundEngine {
public:
    struct Channel {
        int32_t group = 0;
        // A channel is free exactly when it holds no buffer; a buffer stays
        // after its sound has finished.
        std::unique_ptr<ChannelBuffer> buffer;
        uint32_t startTime = 0;
    };
    static constexpr int kChannelCount = 32;

    Channel channels[kChannelCount];
    int32_t ready = 0;
    int32_t muted = 0;
    bool device = false;  // the shared mixer was opened for this engine

    explicit DirectSoundEngine(WindowHandle window);
    ~DirectSoundEngine() override;
    DirectSoundEngine(const DirectSoundEngine&) = delete;
    DirectSoundEngine& operator=(const DirectSoundEngine&) = delete;

    int32_t IsReady() override { return ready; }
    void SetChannelGroup(int32_t channel, int32_t group) override;
    int32_t PlaySound(const SoundSample* sample, int32_t group, int32_t looping) override;
    void StopChannel(int32_t channel) override;
    void SetMuted(int32_t muted) override;

private:
    void Release(Channel& channel);
    // The channel a play in group takes, or -1.
    int ChooseChannel(int32_t group) const;
};
