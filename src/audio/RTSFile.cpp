/*
 * Finds numbered entries in an open archive and reads ranges of them. Open caches the file size
 * and directory offset; Record then checks each lookup against them, and EntrySize and ReadEntry
 * both go through it. No record is cached, so every lookup seeks and moves the file position.
 */
#include "audio/RTSFile.h"

#include "common/ByteOrder.h"
#include "platform/RegularFile.h"

namespace {
bool ReadInt32(FILE* file, int64_t at, int32_t& value) {
    uint8_t b[4];
    if (at < 0 || fseeko(file, at, SEEK_SET) != 0 || fread(b, 1, 4, file) != 4) return false;
    value = ReadLEInt32(b);
    return true;
}
}  // namespace

RTSFile::~RTSFile() {
    if (file) fclose(file);
}

int RTSFile::Open(const char* path) {
    FILE* opened = OpenRegularFile(path);
    if (!opened) return 0;
    // The old file is closed only once the new one is open, so a failed Open keeps the earlier
    // archive.
    if (file) fclose(file);
    file = opened;
    fileSize = fseeko(file, 0, SEEK_END) == 0 ? ftello(file) : 0;
    if (fileSize < 0) fileSize = 0;
    // A file too short to hold the offset reads as offset 0.
    if (!ReadInt32(file, 8, directoryOffset)) directoryOffset = 0;
    return 1;
}

bool RTSFile::Record(int32_t n, int64_t& offset, int32_t& size) {
    if (!file || n < 0) return false;
    // Needs 64 bits: record 1 << 27 alone lies 2^31 bytes past the directory's start.
    int64_t record = static_cast<int64_t>(directoryOffset) + 16 * static_cast<int64_t>(n);
    if (record < 0 || record + 16 > fileSize) return false;  // whole records only
    int32_t entryOffset = 0;
    if (!ReadInt32(file, record, entryOffset) || !ReadInt32(file, record + 4, size)) return false;
    offset = entryOffset;
    return offset >= 0 && size >= 0 && offset + size <= fileSize;
}

int32_t RTSFile::EntrySize(int32_t n) {
    int64_t offset = 0;
    int32_t size = 0;
    return Record(n, offset, size) ? size : -1;
}

bool RTSFile::DirectoryFits(int32_t last) {
    // 12 is the end of the four-byte offset stored at byte 8.
    if (fileSize < 12 || directoryOffset < 12) return false;
    for (int32_t n = 0; n <= last; ++n)
        if (EntrySize(n) < 0) return false;
    return true;
}

int RTSFile::ReadEntry(int32_t n, void* buffer, int32_t offset, int32_t length) {
    int64_t entryOffset = 0;
    int32_t size = 0;
    // With a size of 100, offset 96 and length 8 reach 104 and are refused.
    if (!Record(n, entryOffset, size) || offset < 0 || length < 0 ||
        static_cast<int64_t>(offset) + length > size)
        return 0;
    if (length == 0) return 1;
    if (fseeko(file, entryOffset + offset, SEEK_SET) != 0) return 0;
    return fread(buffer, 1, static_cast<size_t>(length), file) == static_cast<size_t>(length) ? 1 : 0;
}
