/*
 * Reads the environment on each call; an unset, empty or relative variable falls back to the home
 * path.
 */
#include "platform/UserFolders.h"

#include <cstdlib>

#include "common/Paths.h"

std::string UserFolder(const char* variable, const char* underHome) {
    const char* value = getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = getenv("HOME");
    return JoinPath(home && *home ? home : ".", underHome);
}
