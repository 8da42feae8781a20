// Where a thread runs: the processor it is on, and a nudge onto another.
#pragma once

#include <vector>

// The processor the calling thread is running on, or -1 where the system
// does not say.
int CurrentCpu();

// Moves the calling thread onto a processor it may run on that is not in
// `busy` (the `pick`-th of them, counted round), then gives it back the
// processors it was allowed before: it stays where it landed until the
// system moves it. False when there is no such processor or the system
// refuses.
bool MoveOffCpus(const std::vector<int>& busy, int pick);
