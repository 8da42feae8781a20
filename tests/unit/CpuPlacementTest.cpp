// Moving a thread off busy processors: it lands on another one it may run
// on, and keeps the processors it was allowed before.
#include <gtest/gtest.h>

#include <sched.h>

#include <thread>

#include "platform/CpuPlacement.h"

namespace {

cpu_set_t Allowed() {
    cpu_set_t set;
    CPU_ZERO(&set);
    sched_getaffinity(0, sizeof set, &set);
    return set;
}

TEST(CpuPlacement, MovesOffTheBusyProcessorsAndKeepsItsMask) {
    const cpu_set_t before = Allowed();
    if (CPU_COUNT(&before) < 2) GTEST_SKIP() << "one processor only";
    // On a thread of its own, so that the test runner's thread is left alone.
    std::thread([&] {
        const int from = CurrentCpu();
        ASSERT_GE(from, 0);
        ASSERT_TRUE(MoveOffCpus({from}, 0));
        const int to = CurrentCpu();
        EXPECT_NE(to, from);
        EXPECT_TRUE(CPU_ISSET(to, &before));
        const cpu_set_t after = Allowed();
        EXPECT_TRUE(CPU_EQUAL(&after, &before));
        // With every allowed processor busy there is nowhere to go.
        std::vector<int> all;
        for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
            if (CPU_ISSET(cpu, &before)) all.push_back(cpu);
        EXPECT_FALSE(MoveOffCpus(all, 0));
    }).join();
}

}  // namespace
