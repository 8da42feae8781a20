/*
 * Steers SDL's audio output into a temporary file through environment variables, then measures
 * that file. Every query reads the whole file again, so results follow what has been written by
 * then.
 */
#include "support/DiskAudio.h"

#include <cmath>
#include <cstdlib>

#include "support/RunProgram.h"

DiskAudio::DiskAudio(bool realTime) : path_(dir_.File("out.raw")) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

// The driver is set to "dummy" afterwards, whatever it was before.
DiskAudio::~DiskAudio() {
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::vector<int16_t> DiskAudio::Samples() const {
    std::vector<uint8_t> bytes = ReadFileBytes(path_);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first: bytes 0x34, 0x12 give 0x1234.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

double DiskAudio::Seconds() const {
    return static_cast<double>(ReadFileBytes(path_).size()) / (2.0 * kChannels * kRate);
}

double DiskAudio::Rms(double from, double to) const {
    std::vector<int16_t> s = Samples();
    // Truncating to whole frames before multiplying keeps the range on a channel boundary: 0.5 s
    // gives 22050 * 2 = 44100.
    size_t a = static_cast<size_t>(from * kRate) * kChannels, b = static_cast<size_t>(to * kRate) * kChannels;
    if (b > s.size()) b = s.size();
    if (a >= b) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}
