#include "platform/RegularFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

namespace {
struct FileCloser {
    void operator()(FILE* f) const { fclose(f); }
};
}  // namespace

RegularFileRead ReadRegularFile(const char* path, size_t maxBytes, std::string& text, std::string& why) {
    text.clear();
    std::unique_ptr<FILE, FileCloser> file(OpenRegularFile(path));
    if (!file) {
        if (errno == ENOENT || errno == ENOTDIR) return RegularFileRead::Missing;
        why = errno == EINVAL ? "not a regular file" : strerror(errno);
        return RegularFileRead::Refused;
    }
    // The size is checked while reading too: the file may grow meanwhile.
    char buffer[16 * 1024];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, file.get())) > 0) {
        if (text.size() + n > maxBytes) {
            text.clear();
            why = "larger than " + std::to_string(maxBytes) + " bytes";
            return RegularFileRead::Refused;
        }
        text.append(buffer, n);
    }
    if (ferror(file.get())) {
        text.clear();
        why = strerror(errno);
        return RegularFileRead::Refused;
    }
    return RegularFileRead::Ok;
}

FILE* OpenRegularFile(const char* path) {
    if (!path) {
        errno = ENOENT;
        return nullptr;
    }
    // Non-blocking, so that opening a FIFO returns at once; the type is
    // checked on the open descriptor, so the file cannot change in between.
    const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return nullptr;
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        errno = EINVAL;
        return nullptr;
    }
    const int flags = fcntl(fd, F_GETFL);
    if (flags != -1) fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    FILE* f = fdopen(fd, "rb");
    if (!f) close(fd);
    return f;
}
