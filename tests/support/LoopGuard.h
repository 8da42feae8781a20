// Bounds a test's run of the application loop: after the given time the
// loop is asked to end (SDL_QUIT), unless the guard has gone first.
#pragma once

#include <cstdint>

class LoopGuard {
public:
    explicit LoopGuard(uint32_t milliseconds);
    ~LoopGuard();
    LoopGuard(const LoopGuard&) = delete;
    LoopGuard& operator=(const LoopGuard&) = delete;

private:
    int timer_;
};
