// Handing free memory back: a heap left full of freed blocks behind one
// live block shrinks in resident size.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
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
