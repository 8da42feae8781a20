/*
 * Points SDL's audio output at a raw file through environment variables and measures what lands in
 * it. The constructor sets the variables, so it must run before the audio device opens. Seconds
 * and WaitFor look only at the file's size; Samples and Rms read its content.
 */
#include "support/DiskAudio.h"

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "support/RunProgram.h"

DiskAudio::DiskAudio(bool realTime) : path_(dir_.File("out.raw")) {
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", path_.c_str(), 1);
    if (realTime)
        unsetenv("SDL_DISKAUDIODELAY");
    else
        setenv("SDL_DISKAUDIODELAY", "0", 1);
}

DiskAudio::~DiskAudio() {
    unsetenv("SDL_DISKAUDIOFILE");
    unsetenv("SDL_DISKAUDIODELAY");
    // Later tests in the process get the dummy driver, not whatever was set before.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
}

std::vector<int16_t> DiskAudio::Samples() const {
    std::vector<uint8_t> bytes = ReadFileBytes(path_);
    std::vector<int16_t> samples(bytes.size() / 2);
    // Low byte first: 0x34, 0x12 becomes 0x1234. An odd last byte is dropped.
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    return samples;
}

double DiskAudio::Seconds() const {
    std::error_code error;
    auto bytes = std::filesystem::file_size(path_, error);
    // One second is 2 * 2 * 44100 = 176400 bytes; a file that is not there yet counts as 0.
    return error ? 0.0 : static_cast<double>(bytes) / (2.0 * kChannels * kRate);
}

bool DiskAudio::WaitFor(double seconds, int timeoutMs) const {
    auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Seconds() < seconds) {
        if (std::chrono::steady_clock::now() > deadline) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

double DiskAudio::Rms(double from, double to) const {
    std::vector<int16_t> s = Samples();
    // Whole frames are counted before the channels are multiplied in, so both bounds fall on a
    // first channel: 0.5 s gives 22050 * 2 = 44100.
    size_t a = static_cast<size_t>(from * kRate) * kChannels, b = static_cast<size_t>(to * kRate) * kChannels;
    if (b > s.size()) b = s.size();
    if (a >= b) return 0;
    double sum = 0;
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(s[i]) * s[i];
    return std::sqrt(sum / static_cast<double>(b - a));
}
