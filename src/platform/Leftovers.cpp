/*
 * Builds temporary names that carry this process's id, and later finds the names whose process is
 * gone and hands them to a callback.
 */
#include "platform/Leftovers.h"

#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <vector>

namespace {
// The pid of a name of the form, or 0.
pid_t PidOf(const std::string& name, const std::string& prefix, char separator) {
    if (name.compare(0, prefix.size(), prefix) != 0) return 0;
    size_t at = prefix.size(), digits = 0;
    long long pid = 0;
    // Ten digits are enough for 2147483647, the largest pid accepted, and keep the sum from
    // overflowing; an eleventh would stand where the separator must be.
    while (at < name.size() && isdigit(static_cast<unsigned char>(name[at])) && digits < 10) {
        pid = pid * 10 + (name[at++] - '0');
        ++digits;
    }
    if (digits == 0 || pid <= 0 || pid > 0x7fffffff || at >= name.size() || name[at] != separator) return 0;
    ++at;
    if (name.size() - at != 6) return 0;
    for (; at < name.size(); ++at)
        if (!isalnum(static_cast<unsigned char>(name[at]))) return 0;
    return static_cast<pid_t>(pid);
}
}  // namespace

std::string LeftoverPattern(const std::string& prefix, char separator) {
    return prefix + std::to_string(getpid()) + separator + "XXXXXX";
}

void ForEachLeftover(const std::string& folder, const std::string& prefix, char separator,
                     const std::function<void(const std::string& path)>& remove) {
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return;
    // Names are collected first, so remove changes the folder only after the reading is over.
    std::vector<std::string> found;
    while (dirent* entry = readdir(dir)) {
        pid_t pid = PidOf(entry->d_name, prefix, separator);
        // Signal 0 sends nothing and only tests the pid. EPERM means a process of another user, so
        // only ESRCH counts as gone.
        if (pid > 0 && pid != getpid() && kill(pid, 0) == -1 && errno == ESRCH) found.push_back(entry->d_name);
    }
    closedir(dir);
    for (const std::string& name : found) remove(folder.empty() ? name : folder + "/" + name);
}
