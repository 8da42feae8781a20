// Handing the allocator's free memory back to the system.
#pragma once

// After a level, a video mode or a renderer has been replaced, the memory
// the old one held is free but the allocator keeps most of it in the
// process (freed pages amid live ones, the other threads' arenas); this
// gives those pages back. Costs a walk over the heap: call it at such
// changes, not every frame.
void ReturnFreeMemory();

// Called once at start, before any thread: fixed thresholds for the
// allocator. By default the C library raises its mapping and trimming
// thresholds after each large block is freed (up to 32 and 64 MiB), so that
// a thread's arena then keeps tens of MiB of freed memory at its top, which
// ReturnFreeMemory cannot reach; with a renderer switched and levels
// changed, that grew the program by 10 % a cycle. Fixed thresholds keep
// blocks of 4 MiB and more in mappings of their own and let every arena
// give back a freed top above 1 MiB.
void SetFreeMemoryPolicy();
