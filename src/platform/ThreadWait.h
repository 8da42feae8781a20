// Sleeping until another thread changes a 32-bit word and wakes the
// sleepers: straight into the system, where the standard library's waits
// first give the processor away a few times over.
#pragma once

#include <atomic>
#include <cstdint>

// Sleeps while `word` holds `value` (returns at once when it does not); may
// return without a change, so callers look again.
void WaitWhile(const std::atomic<uint32_t>& word, uint32_t value);
void WaitWhile(const std::atomic<int32_t>& word, int32_t value);
// Wakes every thread asleep on `word`.
void WakeAll(std::atomic<uint32_t>& word);
void WakeAll(std::atomic<int32_t>& word);
// Wakes at most `count` of the threads asleep on `word`: each wake costs
// the waker a few microseconds, so threads that must all wake can share
// out the waking.
void WakeSome(std::atomic<uint32_t>& word, int count);
