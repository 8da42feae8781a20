#include "platform/UserFolders.h"

#include <cstdlib>

std::string UserFolder(const char* variable, const char* underHome) {
    const char* value = getenv(variable);
    if (value && value[0] == '/') return value;
    const char* home = getenv("HOME");
    return std::string(home && *home ? home : ".") + "/" + underHome;
}
