// Files for the harnesses whose readers take a path: made once per run,
// rewritten with every input, removed when the run ends. They live in
// /dev/shm when it is there, so that writing them costs little.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <string>

class FuzzFile {
public:
    explicit FuzzFile(const char* name) {
        for (const char* folder : {"/dev/shm/", "/tmp/"}) {
            path_ = std::string(folder) + name + "-XXXXXX";
            const int fd = mkstemp(path_.data());
            if (fd < 0) continue;
            close(fd);
            return;
        }
        path_ = std::string("/tmp/") + name;
    }
    ~FuzzFile() { unlink(path_.c_str()); }
    FuzzFile(const FuzzFile&) = delete;
    FuzzFile& operator=(const FuzzFile&) = delete;

    const std::string& Path() const { return path_; }
    // Replaces the file's bytes; false when it cannot be written.
    bool Write(const uint8_t* data, size_t size) const {
        FILE* f = fopen(path_.c_str(), "wb");
        if (!f) return false;
        const bool written = size == 0 || fwrite(data, 1, size, f) == size;
        return fclose(f) == 0 && written;
    }

private:
    std::string path_;
};
