/*
 * Paces frames on a schedule counted from an epoch: Wait returns the milliseconds left, booking
 * nothing, or 0 when the frame may run.
 */
#include "shell/FrameLimiter.h"

void FrameLimiter::SetRate(int32_t framesPerSecond) {
    rate_ = framesPerSecond > 0 ? framesPerSecond : 0;
    started_ = false;
}

uint32_t FrameLimiter::Wait(uint32_t now) {
    if (rate_ <= 0) return 0;
    if (!started_) {
        started_ = true;
        epoch_ = now;
        booked_ = 1;
        return 0;
    }
    const uint32_t elapsed = now - epoch_;  // unsigned: the tick may wrap
    // At 60 a second, frames fall due at 16, 33 and 50 ms, so rounding does not add up.
    const uint32_t due = static_cast<uint32_t>(static_cast<int64_t>(booked_) * 1000 / rate_);
    if (elapsed < due) return due - elapsed;
    // More than a frame late, the schedule restarts instead of catching up in a burst.
    if (elapsed - due > static_cast<uint32_t>(1000 / rate_)) {
        epoch_ = now;
        booked_ = 1;
        return 0;
    }
    if (++booked_ > rate_) {
        epoch_ += 1000;
        booked_ -= rate_;
    }
    return 0;
}
