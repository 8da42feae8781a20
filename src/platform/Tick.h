// The millisecond tick and sleep every timing in the program uses.
#pragma once

#include <cstdint>

// Milliseconds since start-up as an unsigned 32-bit count that wraps after
// about 49.7 days: compare two ticks by their unsigned difference only.
uint32_t GetTickCount();

void Sleep(uint32_t milliseconds);
