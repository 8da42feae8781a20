// SDL's disk audio driver for the life of a test: what the mixer plays goes
// into a raw file (16-bit stereo at the mixer's rate), which the test then
// measures. Set up before the mixer opens; read after it has closed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "support/TempDir.h"

class DiskAudio {
public:
    // realTime false drops the driver's delay, so output runs ahead as fast
    // as it can be mixed.
    explicit DiskAudio(bool realTime = true);
    ~DiskAudio();
    DiskAudio(const DiskAudio&) = delete;
    DiskAudio& operator=(const DiskAudio&) = delete;

    const std::string& Path() const { return path_; }
    // Every sample written so far, channels interleaved.
    std::vector<int16_t> Samples() const;
    // Root mean square of the samples from second `from` to second `to`
    // (both channels), 0 for silence or for a range past the end.
    double Rms(double from, double to) const;
    // The written length in seconds.
    double Seconds() const;
    // Waits until at least `seconds` of output are written (the driver
    // writes in real time, later on a busy machine); false after timeoutMs.
    bool WaitFor(double seconds, int timeoutMs = 30000) const;

    static constexpr int kRate = 44100;
    static constexpr int kChannels = 2;

private:
    TempDir dir_;
    std::string path_;
};
