// The group archive: a magic, a directory of fixed records, then every
// entry's bytes back to back. Entries no open archive holds are looked for
// as loose files of that name.
#pragma once

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

class GroupFile {
public:
    struct _File {
        int32_t size;
        int32_t offset;  // absolute position of the entry's first byte
    };
    struct _GFile {
        int32_t entryCount = 0;
        std::map<std::string, _File> directory;
        FILE* stream = nullptr;
        int64_t fileSize = 0;  // for the directory checks of Open
    };

    std::vector<_GFile> archives;

    GroupFile() = default;
    ~GroupFile();
    GroupFile(const GroupFile&) = delete;
    GroupFile& operator=(const GroupFile&) = delete;

    // Appends the archive at path. False, with the open archives kept, when
    // the path cannot be opened as a regular file. False, with every archive
    // closed, when it is not an archive: a wrong magic, a directory that
    // cannot be read or does not fit the file, a negative count or size, or
    // entries past 2 GiB. An entry cut short by the end of the file keeps
    // the bytes that are there as its size (none when it lies wholly past
    // the end).
    bool Open(const char* path);
    // The same for a stream already open for reading (a file, or bytes in
    // memory through fmemopen); the archive takes it over, and closes it
    // at once when it refuses it.
    bool OpenStream(FILE* stream);
    int32_t EntrySize(const char* name);
    // Reads past the end of the file are short and still succeed (the bytes
    // not read stay as they were); a negative length or a position before
    // the start of the file fails.
    bool ReadEntry(const char* name, void* buffer, int32_t length, int32_t offset);
    bool ReadWholeEntry(const char* name, void* buffer);
    int EntryCount() const;
    // Distinct keys over all archives: the records ListEntries writes (at
    // most EntryCount; fewer when an archive repeats a name).
    int KeyCount() const;
    // 13-byte records: key padded with NULs to 12 bytes, then a NUL.
    // Writes one per key; returns how many were written.
    int ListEntries(char* records);
    void CloseAll();

    // The lookup key of a name: cut at the first NUL (12 characters at
    // most for directory names), ASCII letters lowered.
    static std::string Key(const char* name, size_t maxLength = std::string::npos);
};
