// Holds the frame loop to at most a number of frames a second on the
// millisecond tick: frame n of a second starts no earlier than n/rate
// seconds into it, so the rounding of each wait does not add up.
#pragma once

#include <cstdint>

class FrameLimiter {
public:
    // 0 or less: no limit.
    void SetRate(int32_t framesPerSecond);
    int32_t Rate() const { return rate_; }
    // Milliseconds until the next frame may start; 0 when it may start now,
    // which books it. A frame more than one frame's time late starts a new
    // schedule rather than a burst of frames to catch up.
    uint32_t Wait(uint32_t now);

private:
    int32_t rate_ = 0;
    bool started_ = false;
    uint32_t epoch_ = 0;   // the start of the current second
    int32_t booked_ = 0;   // frames started in it
};
