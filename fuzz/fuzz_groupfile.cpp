// Any bytes as a group archive: opening and reading every entry must
// neither crash nor allocate without bound.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "data/GroupFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::string path = [] {
        char pattern[] = "/tmp/fuzz-groupfile-XXXXXX";
        int fd = mkstemp(pattern);
        if (fd >= 0) close(fd);
        return std::string(pattern);
    }();
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return 0;
    fwrite(data, 1, size, f);
    fclose(f);

    GroupFile archive;
    if (!archive.Open(path.c_str())) return 0;
    // Open refuses entries outside the file, so each size is bounded by it.
    std::vector<char> records(13 * static_cast<size_t>(archive.EntryCount()) + 13);
    int listed = archive.ListEntries(records.data());
    for (int i = 0; i < listed; ++i) {
        const char* name = records.data() + 13 * static_cast<size_t>(i);
        int32_t entrySize = archive.EntrySize(name);
        if (entrySize < 0 || static_cast<size_t>(entrySize) > size) abort();
        std::vector<char> buffer(static_cast<size_t>(entrySize) + 1);
        archive.ReadWholeEntry(name, buffer.data());
        archive.ReadEntry(name, buffer.data(), 1, entrySize);  // one byte past the entry
    }
    return 0;
}
