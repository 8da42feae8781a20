#include "data/GroupFile.h"

#include <climits>
#include <cstring>

#include "common/ByteOrder.h"
#include "platform/RegularFile.h"

namespace {
const char kMagic[12] = {'V', 'a', 's', 't', 'r', 'e', 'l', 'o', 'm', 'i', 'n', 'k'};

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
    FILE* f = OpenRegularFile(path);
    if (!f) return false;
    return OpenStream(f);
}

bool GroupFile::OpenStream(FILE* f) {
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
    // The directory is read a block at a time, so that memory follows the
    // keys it holds rather than the size the file claims.
    constexpr int32_t kBlockRecords = 4096;
    std::vector<unsigned char> records(16 * static_cast<size_t>(kBlockRecords));
    unsigned char lastName[12] = {};
    _File* last = nullptr;
    for (int32_t done = 0; done < n;) {
        const int32_t count = n - done < kBlockRecords ? n - done : kBlockRecords;
        if (fread(records.data(), 1, 16 * static_cast<size_t>(count), f) != 16 * static_cast<size_t>(count))
            return refuse();
        for (int32_t i = 0; i < count; ++i) {
            const unsigned char* r = records.data() + 16 * static_cast<size_t>(i);
            const int32_t size = ReadLEInt32(r + 12);
            if (size < 0) return refuse();
            // An entry cut short by the end of the file holds the bytes that
            // are there; one wholly past the end holds none.
            const int64_t present = position >= fileSize ? 0 : (fileSize - position < size ? fileSize - position : size);
            const int64_t offset = position < fileSize ? position : fileSize;
            if (offset + present > INT32_MAX) return refuse();
            const _File file{static_cast<int32_t>(present), static_cast<int32_t>(offset)};
            // A run of records under one name (a zeroed directory) costs one
            // key, made once.
            if (last && memcmp(lastName, r, 12) == 0) {
                *last = file;
            } else {
                last = &(archive.directory[Key(reinterpret_cast<const char*>(r), 12)] = file);
                memcpy(lastName, r, 12);
            }
            position += size;
        }
        done += count;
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
    FILE* f = OpenRegularFile(name);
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
    FILE* f = OpenRegularFile(name);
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

int GroupFile::KeyCount() const {
    int64_t total = 0;
    for (const _GFile& a : archives) total += static_cast<int64_t>(a.directory.size());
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
