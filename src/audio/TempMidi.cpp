/*
 * Keeps one temporary file in a private folder that is made on the first request for the path and
 * removed at exit. Writing replaces the file whole, and a failure removes what was written, so the
 * sequencer never opens a partial piece.
 */
#include "audio/TempMidi.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {
class PrivateFolder {
public:
    // Takes the first base folder that works. When none does, the path stays empty, and writing
    // and deleting check for that.
    PrivateFolder() {
        const char* const bases[] = {getenv("XDG_RUNTIME_DIR"), getenv("TMPDIR"), "/tmp"};
        for (const char* base : bases) {
            if (!base || base[0] != '/') continue;
            std::string pattern = std::string(base) + "/zandrel-music-XXXXXX";
            // mkdtemp overwrites the X characters in place, so it needs a writable copy ending in
            // NUL.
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
        // The file goes first because rmdir removes only an empty folder.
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
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    const char* at = static_cast<const char*>(bytes);
    size_t left = size;
    bool ok = true;
    // One write may take only part of the data: if 600 of 1000 bytes go out, the next pass sends
    // the other 400. A call interrupted by a signal is repeated.
    while (left > 0) {
        ssize_t written = write(fd, at, left);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            ok = false;
            break;
        }
        at += written;
        left -= static_cast<size_t>(written);
    }
    // A delayed write error may show only at close, so its result counts too.
    if (close(fd) != 0) ok = false;
    if (!ok) unlink(path.c_str());
    return ok;
}

void DeleteTempMidi() {
    const std::string& path = TempMidiPath();
    if (!path.empty()) unlink(path.c_str());
}
