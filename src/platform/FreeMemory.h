// Handing the allocator's free memory back to the system.
#pragma once

// After a level, a video mode or a renderer has been replaced, the memory
// the old one held is free but the allocator keeps most of it in the
// process (freed pages amid live ones, the other threads' arenas); this
// gives those pages back. Costs a walk over the heap: call it at such
// changes, not every frame.
void ReturnFreeMemory();
