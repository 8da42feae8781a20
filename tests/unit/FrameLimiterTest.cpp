// The frame limiter against a clock the test moves: the loop asks, sleeps
// what it is told (with the oversleep a real sleep has), and draws.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "shell/FrameLimiter.h"

namespace {
struct Loop {
    uint32_t now;
    uint32_t frameCost;  // ms one frame takes to draw
    uint32_t oversleep;  // ms every sleep runs over
    std::vector<uint32_t> starts;

    // Runs the loop until the clock has moved on by ms.
    void RunFor(FrameLimiter& limiter, uint32_t ms) {
        const uint32_t end = now + ms;
        while (static_cast<int32_t>(end - now) > 0) {
            if (uint32_t wait = limiter.Wait(now)) {
                now += wait + oversleep;
            } else {
                starts.push_back(now);
                now += frameCost;
            }
        }
    }
};
}  // namespace

// Over ten seconds the loop draws the rate a second, whatever a frame costs
// below the rate's time and however each sleep runs over; no two frames
// start closer than the rounding of a millisecond tick allows.
TEST(FrameLimiter, HoldsTheRateWithoutDrift) {
    struct Case {
        int32_t rate;
        uint32_t frameCost, oversleep, start;
    } cases[] = {
        {60, 0, 0, 1000}, {60, 0, 1, 1000}, {60, 10, 1, 1000}, {60, 15, 1, 1000},
        {30, 2, 2, 5}, {144, 1, 0, 0}, {1, 0, 1, 0},
        {60, 3, 1, 0xFFFFF000u},  // the tick wraps during the run
    };
    for (const Case& c : cases) {
        FrameLimiter limiter;
        limiter.SetRate(c.rate);
        Loop loop{c.start, c.frameCost, c.oversleep, {}};
        loop.RunFor(limiter, 10000);
        const int expected = c.rate * 10;
        EXPECT_GE(static_cast<int>(loop.starts.size()), expected - 1) << c.rate << " " << c.frameCost << " " << c.oversleep;
        EXPECT_LE(static_cast<int>(loop.starts.size()), expected + 1) << c.rate << " " << c.frameCost << " " << c.oversleep;
        const uint32_t shortest = 1000 / c.rate - 1;
        for (size_t i = 1; i < loop.starts.size(); ++i)
            ASSERT_GE(loop.starts[i] - loop.starts[i - 1], shortest) << c.rate << " frame " << i;
    }
}

// Without a rate every frame may start at once; a rate set again starts a
// new schedule from the next frame.
TEST(FrameLimiter, NoRateNeverWaitsAndANewRateStartsAfresh) {
    FrameLimiter limiter;
    for (int32_t off : {0, -5}) {
        limiter.SetRate(off);
        for (uint32_t t = 0; t < 100; ++t) EXPECT_EQ(limiter.Wait(t), 0u);
    }
    limiter.SetRate(10);
    EXPECT_EQ(limiter.Wait(500), 0u);
    EXPECT_EQ(limiter.Wait(520), 80u);
    limiter.SetRate(10);
    EXPECT_EQ(limiter.Wait(530), 0u) << "the new rate waited on the old schedule";
    EXPECT_EQ(limiter.Wait(531), 99u);
}

// A frame that took far longer than the rate's time (a level load, a
// dragged window) is followed by frames at the rate, not by a burst that
// catches up on the ones missed.
TEST(FrameLimiter, ALongStallIsNotMadeUpWithABurst) {
    FrameLimiter limiter;
    limiter.SetRate(50);
    Loop loop{0, 1, 0, {}};
    loop.RunFor(limiter, 1000);
    loop.now += 700;  // the stall
    const size_t before = loop.starts.size();
    loop.RunFor(limiter, 200);
    ASSERT_GT(loop.starts.size(), before + 1);
    for (size_t i = before + 1; i < loop.starts.size(); ++i)
        EXPECT_GE(loop.starts[i] - loop.starts[i - 1], 19u) << "frame " << i - before << " after the stall";
    EXPECT_LE(loop.starts.size() - before, 11u);
}
