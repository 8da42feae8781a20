#include "data/Groupfile.h"

#include <sys/stat.h>

#include <climits>
#include <cstring>

#include "common/ByteOrder.h"

namespace {
const char kMagic[12] = {'V', 'a', 's', 't', 'r', 'e', 'l', 'o', 'm', 'i', 'n', 'k'};

// Opens a regular file for binary reading (a folder of that name is no
// entry and no archive).
FILE* OpenLooseFile(const char* path) {
    struct stat st;
    if (stat(path, &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    return fopen(path, "rb");
}

int64_t FileLength(FILE* f) {
    if (fseek(f, 0, SEEK_END) != 0) return -1;
    long length = ftell(f);
    fseek(f, 0, SEEK_SET);
    return length;
}
}  // namespace

GroupFile::~GroupFile() { CloseAll(); }

std::string GroupFile::Key(const char* name, size_t maxLength) {
    std::string key;
    for (size_t i = 0; i < maxLength && name[i] != '\0'; ++i) {
        char c = name[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        key.push_back(c);
    }
    return key;
}

bool GroupFile::Open(const char* path) {
    FILE* f = OpenLooseFile(path);
    if (!f) return false;
    int64_t fileSize = FileLength(f);

    // A file that is not a whole archive closes every archive, as a wrong
    // magic or a failed directory read does: the caller then searches a
    // clean slate rather than a mix of archives.
    auto refuse = [&]() {
        fclose(f);
        CloseAll();
        return false;
    };
    unsigned char header[16];
    size_t got = fread(header, 1, sizeof header, f);
    if (got < 12 || memcmp(header, kMagic, 12) != 0) return refuse();
    // A damaged directory is refused before anything is allocated for it: a
    // negative count, or one the file cannot hold, would otherwise turn into
    // a huge loop and offsets that wrap.
    int32_t n = got == 16 ? ReadLEInt32(header + 12) : -1;
    if (n < 0 || fileSize < 0 || 16 + 16 * static_cast<int64_t>(n) > fileSize) return refuse();

    _GFile archive;
    archive.entryCount = n;
    archive.fileSize = fileSize;
    int64_t position = 16 + 16 * static_cast<int64_t>(n);
    std::vector<unsigned char> records(static_cast<size_t>(n) * 16);
    if (n > 0 && fread(records.data(), 1, records.size(), f) != records.size()) return refuse();
    for (int32_t i = 0; i < n; ++i) {
        const unsigned char* r = records.data() + 16 * static_cast<size_t>(i);
        int32_t size = ReadLEInt32(r + 12);
        // Entries must lie inside the file (and inside the 32-bit offsets):
        // a negative size or one running past the end means the directory
        // is damaged.
        if (size < 0 || position + size > fileSize || position + size > INT32_MAX) return refuse();
        archive.directory[Key(reinterpret_cast<const char*>(r), 12)] = _File{size, static_cast<int32_t>(position)};
        position += size;
    }
    if (ferror(f)) return refuse();
    archive.stream = f;
    archives.push_back(std::move(archive));
    return true;
}

int32_t GroupFile::EntrySize(const char* name) {
    std::string key = Key(name);
    for (const _GFile& a : archives) {
        auto it = a.directory.find(key);
        if (it != a.directory.end()) return it->second.size;
    }
    FILE* f = OpenLooseFile(name);
    if (!f) return -1;
    int64_t length = FileLength(f);
    fclose(f);
    if (length < 0 || length > INT32_MAX) return -1;
    return static_cast<int32_t>(length);
}

bool GroupFile::ReadEntry(const char* name, void* buffer, int32_t length, int32_t offset) {
    if (length < 0) return false;
    std::string key = Key(name);
    for (_GFile& a : archives) {
        auto it = a.directory.find(key);
        if (it == a.directory.end()) continue;
        int64_t start = static_cast<int64_t>(it->second.offset) + offset;
        // A read past the end of the file is short, not an error; bytes not
        // read are left as the caller had them. A position before the
        // entry's archive start cannot be read at all.
        if (start < 0 || fseek(a.stream, static_cast<long>(start), SEEK_SET) != 0) return false;
        clearerr(a.stream);
        if (length > 0) fread(buffer, 1, static_cast<size_t>(length), a.stream);
        if (ferror(a.stream)) {
            CloseAll();
            return false;
        }
        return true;
    }
    if (offset < 0) return false;
    FILE* f = OpenLooseFile(name);
    if (!f) return false;
    if (fseek(f, offset, SEEK_SET) == 0 && length > 0) fread(buffer, 1, static_cast<size_t>(length), f);
    fclose(f);
    return true;
}

bool GroupFile::ReadWholeEntry(const char* name, void* buffer) {
    int32_t size = EntrySize(name);
    if (size < 0) return false;
    return ReadEntry(name, buffer, size, 0);
}

int GroupFile::EntryCount() const {
    int64_t total = 0;
    for (const _GFile& a : archives) total += a.entryCount;
    return static_cast<int>(total);
}

int GroupFile::ListEntries(char* records) {
    int written = 0;
    for (const _GFile& a : archives) {
        for (const auto& [key, file] : a.directory) {
            char* r = records + 13 * static_cast<size_t>(written);
            memset(r, 0, 13);
            memcpy(r, key.data(), key.size() < 12 ? key.size() : 12);
            ++written;
        }
    }
    return written;
}

void GroupFile::CloseAll() {
    for (_GFile& a : archives)
        if (a.stream) fclose(a.stream);
    archives.clear();
}
