#include <gtest/gtest.h>

#include <cstdint>

#include "platform/Forms.h"

// The timer measures by unsigned differences, so it keeps its interval
// across the wrap of the 32-bit tick.
TEST(Timer, FiresEveryIntervalAcrossTheTickWrap) {
    int fired = 0;
    TTimer timer([&] { ++fired; }, 1000);
    const uint32_t start = UINT32_MAX - 100;
    timer.Restart(start);
    EXPECT_EQ(timer.Remaining(start + 1), 999u);
    EXPECT_FALSE(timer.Check(start + 999));
    EXPECT_EQ(fired, 0);
    EXPECT_TRUE(timer.Check(start + 1000));  // 899 after the wrap
    EXPECT_EQ(fired, 1);
    EXPECT_FALSE(timer.Check(start + 1999));  // measured from the last firing
    EXPECT_TRUE(timer.Check(start + 2500));
    EXPECT_EQ(fired, 2);
    timer.Enabled = false;
    EXPECT_FALSE(timer.Check(start + 9000));
    EXPECT_EQ(timer.Remaining(start + 9000), UINT32_MAX);
}
