// Handing free memory back: a heap left full of freed blocks behind one
// live block shrinks in resident size.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/FreeMemory.h"

namespace {
long ResidentKiB() {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
    return -1;
}
}  // namespace

TEST(FreeMemory, FreedPagesAmidLiveOnesGoBackToTheSystem) {
    if (ResidentKiB() < 0) GTEST_SKIP() << "no /proc/self/status";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for the C library's";
#endif
    // 128 MiB in blocks below the allocator's own mapping threshold, all
    // touched; then all freed but the last, which pins the heap's top.
    std::vector<std::unique_ptr<char[]>> blocks(32768);
    for (auto& b : blocks) {
        b.reset(new char[4096]);
        for (int i = 0; i < 4096; i += 512) b[i] = 1;
    }
    for (size_t i = 0; i + 1 < blocks.size(); ++i) blocks[i].reset();
    const long before = ResidentKiB();
    ReturnFreeMemory();
    const long after = ResidentKiB();
    EXPECT_LT(after, before - 64 * 1024) << before << " KiB before, " << after << " KiB after";
}

// A thread frees a large block, then fills and frees many smaller ones: by
// default the large block's free raises the thresholds, so that the smaller
// ones come from the thread's arena and its freed top stays resident, out of
// ReturnFreeMemory's reach. With the policy set the top goes back.
TEST(FreeMemory, AThreadsFreedArenaTopGoesBackUnderThePolicy) {
    if (ResidentKiB() < 0) GTEST_SKIP() << "no /proc/self/status";
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer's allocator stands in for the C library's";
#endif
    SetFreeMemoryPolicy();
    const long before = ResidentKiB();
    std::thread([] {
        std::unique_ptr<char[]> large(new char[16 << 20]);
        for (int i = 0; i < (16 << 20); i += 4096) large[i] = 1;
        large.reset();
        std::vector<std::unique_ptr<char[]>> blocks(24);
        for (auto& b : blocks) {
            b.reset(new char[1 << 20]);
            for (int i = 0; i < (1 << 20); i += 4096) b[i] = 1;
        }
        blocks.clear();
    }).join();
    ReturnFreeMemory();
    const long after = ResidentKiB();
    EXPECT_LT(after, before + 8 * 1024) << before << " KiB before, " << after << " KiB after";
}
