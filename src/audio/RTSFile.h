// The voice archive: numbered clips found through a directory of 16-byte
// records (offset, size, 8 bytes not read) whose offset is stored at byte 8
// of the file.
#pragma once

#include <cstdint>
#include <cstdio>

class RTSFile {
public:
    FILE* file = nullptr;
    int32_t directoryOffset = 0;
    int64_t fileSize = 0;  // the directory and the entries end where the file does

    RTSFile() = default;
    ~RTSFile();
    RTSFile(const RTSFile&) = delete;
    RTSFile& operator=(const RTSFile&) = delete;

    // 0 when the path cannot be opened (the object stays usable for another
    // try); otherwise reads the directory offset and returns 1.
    int Open(const char* path);
    // The size of record n's entry; -1 when the record lies outside the
    // file or its entry runs past the end of the file.
    int32_t EntrySize(int32_t n);
    // Whether the header is whole, the directory starts past it and records
    // 0 to last lie in the file with entries that do.
    bool DirectoryFits(int32_t last);
    // Reads length bytes from offset bytes into entry n. 0, with nothing
    // read, for an entry EntrySize reports as -1 or a range outside it.
    int ReadEntry(int32_t n, void* buffer, int32_t offset, int32_t length);

private:
    // Record n's entry offset and size, checked against the file.
    bool Record(int32_t n, int64_t& offset, int32_t& size);
};
