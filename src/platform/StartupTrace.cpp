/*
 * Appends one timestamped line per call, opening and closing the file each time, so finished marks
 * outlive a later crash of the program.
 */
#include "platform/StartupTrace.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

void StartupMark(const char* name) {
    static const char* path = std::getenv("ZANDREL_STARTUP_TRACE");
    if (!path || !*path) return;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    if (FILE* f = std::fopen(path, "a")) {
        std::fprintf(f, "%s %ld.%09ld\n", name, static_cast<long>(now.tv_sec), now.tv_nsec);
        std::fclose(f);
    }
}
