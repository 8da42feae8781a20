/*
 * Finds the game's data by probing the file system for readable paths. The default archive is
 * sought in the working directory first and then in the bundled data folder, which is worked out
 * from where the running executable sits. A search that finds nothing gives an empty string
 * instead of an error, so callers must test for it.
 */
#include "shell/DataPaths.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "common/Paths.h"
#include "common/Text.h"

namespace {
bool Exists(const std::string& path) { return access(path.c_str(), R_OK) == 0; }

std::string ExecutableDirectory() {
    char buffer[PATH_MAX];
    // readlink writes no end zero, so the string below is built from the returned length.
    ssize_t n = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (n <= 0) return "";
    std::string path(buffer, static_cast<size_t>(n));
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? "" : path.substr(0, slash);
}
}  // namespace

std::string BundledDataDirectory() {
    std::string exeDir = ExecutableDirectory();
    // The match must end at a slash or at the path's end: with /b/bin as build folder,
    // /b/bin/tests counts and /b/bin2 does not.
    std::string buildDir = ZANDREL_BUILD_BIN_DIR;
    // Tests and benchmarks live in subfolders of the build tree.
    if (!exeDir.empty() && exeDir.compare(0, buildDir.size(), buildDir) == 0 &&
        (exeDir.size() == buildDir.size() || exeDir[buildDir.size()] == '/'))
        return ZANDREL_BUILD_DATA_DIR;
    // Installed: the share folder beside the program's bin folder, wherever
    // the tree was installed; else where it was configured to go.
    std::string besideProgram = exeDir + "/" + ZANDREL_DATA_FROM_BIN;
    if (!exeDir.empty() && access(besideProgram.c_str(), R_OK) == 0) return besideProgram;
    return ZANDREL_INSTALL_DATA_DIR;
}

std::string AbsolutePath(const std::string& path) {
    if (path.empty() || path[0] == '/') return path;
    char* cwd = getcwd(nullptr, 0);
    if (!cwd) return path;
    std::string folder = cwd;
    free(cwd);
    // Each pass drops one "./" with any further slashes, so ".//./maps" becomes "./maps" and then
    // "maps".
    std::string rest = path;
    while (rest.compare(0, 2, "./") == 0) rest.erase(0, rest.find_first_not_of('/', 1));
    return JoinPath(folder, rest);
}

std::string FindDataFile(const std::string& folder, const std::string& name) {
    std::string exact = JoinPath(folder, name);
    if (Exists(exact)) return exact;
    std::string shouted = JoinPath(folder, UpperCase(name));
    if (Exists(shouted)) return shouted;
    return "";
}

std::string FindDefaultArchive() {
    std::string found = FindDataFile("", "zvelta.grp");
    if (found.empty()) found = FindDataFile(BundledDataDirectory(), "zvelta.grp");
    return found;
}
