/*
 * Writes a new file in one go and removes it again if a write or the close fails.
 */
#include "platform/NewFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

bool WriteAllBytes(int fd, const void* bytes, size_t size) {
    const char* at = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = write(fd, at, size);
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            // A write of 0 bytes sets no errno, so one is chosen here for the caller to report.
            if (written == 0) errno = ENOSPC;
            return false;
        }
        at += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

int CreateNewFile(const std::string& path, const void* bytes, size_t size, int mode) {
    int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd < 0) return errno;
    int error = 0;
    if (!WriteAllBytes(fd, bytes, size)) error = errno;
    if (close(fd) != 0 && error == 0) error = errno;
    // The exclusive open succeeded, so the name removed is the one made here.
    if (error != 0) unlink(path.c_str());
    return error;
}
