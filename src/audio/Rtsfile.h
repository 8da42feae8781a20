// The voice archive: numbered clips found through a directory of 16-byte
// records whose offset is stored at byte 8 of the file.
#pragma once

#include <cstdint>
#include <cstdio>

class RTSFile {
public:
    FILE* file = nullptr;
    int32_t directoryOffset = 0;

    RTSFile() = default;
    ~RTSFile();
    RTSFile(const RTSFile&) = delete;
    RTSFile& operator=(const RTSFile&) = delete;

    // 0 when the path cannot be opened (the object stays usable for another
    // try); otherwise reads the directory offset and returns 1.
    int Open(const char* path);
};
