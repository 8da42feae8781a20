#include "platform/CpuPlacement.h"

#include <algorithm>

#if defined(__linux__)
#include <sched.h>
#endif

int CurrentCpu() {
#if defined(__linux__)
    return sched_getcpu();
#else
    return -1;
#endif
}

bool MoveOffCpus(const std::vector<int>& busy, int pick) {
#if defined(__linux__)
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return false;
    std::vector<int> free;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &allowed) && std::find(busy.begin(), busy.end(), cpu) == busy.end()) free.push_back(cpu);
    if (free.empty()) return false;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(free[static_cast<size_t>(pick < 0 ? -pick : pick) % free.size()], &one);
    // Bound to that processor the thread moves there at once; the mask it
    // had is given back straight after.
    if (sched_setaffinity(0, sizeof one, &one) != 0) return false;
    sched_setaffinity(0, sizeof allowed, &allowed);
    return true;
#else
    (void)busy;
    (void)pick;
    return false;
#endif
}
