/*
 * Puts threads to sleep on a 32-bit word and wakes them, through the futex system call on Linux
 * and std::atomic's wait and notify elsewhere. A thread that changes the word stores the new value
 * first and wakes afterwards.
 */
#include "platform/ThreadWait.h"

#include <climits>

#if defined(__linux__)
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {
static_assert(sizeof(std::atomic<uint32_t>) == 4 && sizeof(std::atomic<int32_t>) == 4);

void Wait(const void* word, uint32_t value) {
    // The kernel compares the word with value as it queues the thread, so a change made just
    // before is not slept through.
    syscall(SYS_futex, word, FUTEX_WAIT_PRIVATE, value, nullptr, nullptr, 0);
}
void Wake(void* word, int count = INT_MAX) { syscall(SYS_futex, word, FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0); }
}  // namespace

void WaitWhile(const std::atomic<uint32_t>& word, uint32_t value) { Wait(&word, value); }
// The cast keeps the bits: -1 is compared as 0xFFFFFFFF.
void WaitWhile(const std::atomic<int32_t>& word, int32_t value) { Wait(&word, static_cast<uint32_t>(value)); }
void WakeAll(std::atomic<uint32_t>& word) { Wake(&word); }
void WakeAll(std::atomic<int32_t>& word) { Wake(&word); }
void WakeSome(std::atomic<uint32_t>& word, int count) { Wake(&word, count); }
#else
void WaitWhile(const std::atomic<uint32_t>& word, uint32_t value) { word.wait(value); }
void WaitWhile(const std::atomic<int32_t>& word, int32_t value) { word.wait(value); }
void WakeAll(std::atomic<uint32_t>& word) { word.notify_all(); }
void WakeAll(std::atomic<int32_t>& word) { word.notify_all(); }
void WakeSome(std::atomic<uint32_t>& word, int count) {
    for (int i = 0; i < count; ++i) word.notify_one();
}
#endif
