/*
 * Plays samples through SDL_mixer, one converted buffer per mixer channel. A play picks a channel
 * of the requested group, drops the buffer it held, converts the sample to the device's format and
 * hands the bytes to a new ChannelBuffer, which starts them. The engine shares the mixer with
 * other users, so it opens it on construction and closes it only if that open succeeded. Dropping
 * a buffer is also how a sound is stopped, for a single channel or for muting.
 */
#include "audio/DirectSoundEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>

#include "audio/MixerDevice.h"
#include "console/Console.h"
#include "platform/Tick.h"

namespace {
// The SDL format of a PCM block, or 0 when it has none.
SDL_AudioFormat PcmFormat(const WaveFormat& f) {
    // Tag 1 is plain PCM. Refusing zero channels also keeps the frame size in ConvertToDevice,
    // which it divides by, above zero.
    if (f.formatTag != 1 || f.channels == 0) return 0;
    if (f.bitsPerSample == 8) return AUDIO_U8;
    if (f.bitsPerSample == 16) return AUDIO_S16LSB;
    return 0;
}

enum class Conversion {
    Done,
    NoBuffer,  // SDL has no conversion between the two formats
    NotFilled, // the conversion itself failed
};

// The sample's bytes in the device's format, through SDL's own converter.
Conversion ConvertToDevice(const SoundSample& sample, std::vector<uint8_t>& out) {
    int rate = 0, channels = 0;
    Uint16 format = 0;
    SDL_AudioFormat from = PcmFormat(sample.format);
    if (!from || !Mix_QuerySpec(&rate, &format, &channels)) return Conversion::NoBuffer;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, from, static_cast<Uint8>(sample.format.channels),
                          static_cast<int>(sample.format.samplesPerSecond), format, static_cast<Uint8>(channels),
                          rate) < 0)
        return Conversion::NoBuffer;
    size_t frame = sample.format.channels * (sample.format.bitsPerSample / 8);
    size_t count = sample.byteCount > 0 ? static_cast<size_t>(sample.byteCount) : 0;
    // Cuts to whole frames: 16-bit stereo has 4-byte frames, so 10 bytes become 8. The smaller of
    // the stated and the held size counts, so the copy stays inside the sample.
    size_t length = std::min(count, sample.data.size()) / frame * frame;
    if (length == 0) return Conversion::NoBuffer;  // a device buffer holds at least one frame
    // SDL converts in place, and the data may grow on the way, so the buffer is len_mult times the
    // input.
    out.assign(length * static_cast<size_t>(cvt.len_mult), 0);
    SDL_memcpy(out.data(), sample.data.data(), length);
    cvt.buf = out.data();
    cvt.len = static_cast<int>(length);
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) return Conversion::NotFilled;
    out.resize(cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length);
    return Conversion::Done;
}
}  // namespace

ChannelBuffer::ChannelBuffer(int channel, std::vector<uint8_t> bytes) : channel_(channel), bytes_(std::move(bytes)) {
    // QuickLoad keeps a pointer to the bytes, which this record owns.
    chunk_ = Mix_QuickLoad_RAW(bytes_.data(), static_cast<Uint32>(bytes_.size()));
}

ChannelBuffer::~ChannelBuffer() {
    Stop();
    // A quick-loaded chunk doesn't own its samples, so this frees only the chunk; bytes_ goes
    // afterwards with the object.
    if (chunk_) Mix_FreeChunk(chunk_);
}

bool ChannelBuffer::Play(bool looping) { return Mix_PlayChannel(channel_, chunk_, looping ? -1 : 0) == channel_; }

void ChannelBuffer::Stop() {
    // Halting takes the mixer's lock, so once it returns the mixer no
    // longer reads this chunk.
    if (chunk_ && Mix_GetChunk(channel_) == chunk_) Mix_HaltChannel(channel_);
}

DirectSoundEngine::DirectSoundEngine(WindowHandle window) {
    (void)window;  // the output belongs to the process, not to a window
    switch (OpenMixer()) {
    case MixerOpenResult::NoAudio:
        ConsolePrintf("DirectSound is not installed\n");
        return;
    case MixerOpenResult::NoDevice:
        ConsolePrintf("Could not initialize DirectSound\n");
        return;
    case MixerOpenResult::Opened:
        break;
    }
    device = true;
    ConsolePrintf("DirectSound initialization OK\n");
    ready = 1;
    muted = 0;
}

DirectSoundEngine::~DirectSoundEngine() {
    if (!device) return;
    // Buffers go first, because halting a channel and freeing its chunk need the mixer that
    // CloseMixer may shut down.
    for (Channel& c : channels) c.buffer.reset();
    CloseMixer();
    ConsolePrintf("DirectSound deinitialized\n");
}

void DirectSoundEngine::SetChannelGroup(int32_t channel, int32_t group) {
    if (channel < 0 || channel >= kChannelCount) return;
    channels[channel].group = group;
}

int DirectSoundEngine::ChooseChannel(int32_t group) const {
    int earliest = -1;
    for (int i = 0; i < kChannelCount; ++i) {
        if (channels[i].group != group) continue;
        if (!channels[i].buffer) return i;
        // The strict comparison lets the lower index win a tie: start times 500, 300, 300 give the
        // second channel.
        if (earliest < 0 || channels[i].startTime < channels[earliest].startTime) earliest = i;
    }
    return earliest;
}

void DirectSoundEngine::Release(Channel& channel) { channel.buffer.reset(); }

int32_t DirectSoundEngine::PlaySound(const SoundSample* sample, int32_t group, int32_t looping) {
    if (!ready || muted || !sample) return -1;
    int c = ChooseChannel(group);
    if (c < 0) return -1;
    Channel& channel = channels[c];
    // The earlier sound is cut before the new one is known to work; if a later step fails, the
    // channel is left free.
    Release(channel);

    std::vector<uint8_t> bytes;
    switch (ConvertToDevice(*sample, bytes)) {
    case Conversion::NoBuffer:
        ConsolePrintf("DirectSound error: Could not create buffer\n");
        return -1;
    case Conversion::NotFilled:
        ConsolePrintf("DirectSound error: Could not lock buffer\n");
        return -1;
    case Conversion::Done:
        break;
    }
    channel.buffer = std::make_unique<ChannelBuffer>(c, std::move(bytes));
    if (!channel.buffer->Created()) {
        ConsolePrintf("DirectSound error: Could not create buffer\n");
        Release(channel);
        return -1;
    }
    if (!channel.buffer->Play(looping != 0)) {
        ConsolePrintf("DirectSound error: Play failed\n");
        Release(channel);
        return -1;
    }
    // Stamped only after a successful start; ChooseChannel compares times only among channels that
    // hold a buffer, so an old stamp on a free channel has no effect.
    channel.startTime = GetTickCount();
    return c;
}

void DirectSoundEngine::StopChannel(int32_t channel) {
    if (!ready || channel < 0 || channel >= kChannelCount || !channels[channel].buffer) return;
    Release(channels[channel]);
}

void DirectSoundEngine::SetMuted(int32_t m) {
    muted = m;
    // Muting discards the buffers, so unmuting resumes nothing and only lets new plays through.
    if (m)
        for (int i = 0; i < kChannelCount; ++i) StopChannel(i);
}
