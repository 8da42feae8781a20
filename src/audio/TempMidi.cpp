#include "audio/TempMidi.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

#include "platform/Leftovers.h"
#include "platform/NewFile.h"

namespace {
// "zandrel-music-<pid>-XXXXXX", so that one left by a killed run can be told
// from another running instance's.
constexpr const char* kFolderPrefix = "zandrel-music-";

std::vector<const char*> FolderBases() { return {getenv("XDG_RUNTIME_DIR"), getenv("TMPDIR"), "/tmp"}; }

class PrivateFolder {
public:
    PrivateFolder() {
        for (const char* base : FolderBases()) {
            if (!base || base[0] != '/') continue;
            std::string pattern = std::string(base) + "/" + LeftoverPattern(kFolderPrefix, '-');
            std::vector<char> name(pattern.begin(), pattern.end());
            name.push_back('\0');
            // mkdtemp makes the folder with mode 0700 under a fresh name.
            if (mkdtemp(name.data())) {
                owner = getpid();
                folder = name.data();
                file = folder + "/" + kTempMidiName;
                return;
            }
        }
    }
    ~PrivateFolder() {
        // A forked child that exits normally leaves the parent's folder.
        if (folder.empty() || getpid() != owner) return;
        unlink(file.c_str());
        rmdir(folder.c_str());
    }
    std::string folder;
    std::string file;
    pid_t owner = 0;
};

PrivateFolder& Folder() {
    static PrivateFolder folder;
    return folder;
}
}  // namespace

const std::string& TempMidiPath() { return Folder().file; }

bool WriteTempMidi(const void* bytes, size_t size) {
    const std::string& path = TempMidiPath();
    if (path.empty()) return false;
    // Only this process writes in the folder; a link or other file under
    // the name is removed, never followed.
    unlink(path.c_str());
    return CreateNewFile(path, bytes, size, 0600) == 0;
}

void RemoveLeftoverMusicFolders() {
    for (const char* base : FolderBases()) {
        if (!base || base[0] != '/') continue;
        ForEachLeftover(base, kFolderPrefix, '-', [](const std::string& folder) {
            // Only a folder of this user's, and in it only the music file.
            struct stat st;
            if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid()) return;
            unlink((folder + "/" + kTempMidiName).c_str());
            rmdir(folder.c_str());
        });
    }
}

void DeleteTempMidi() {
    const std::string& path = TempMidiPath();
    if (!path.empty()) unlink(path.c_str());
}
