#include "audio/Rtsfile.h"

#include "common/ByteOrder.h"

RTSFile::~RTSFile() {
    if (file) fclose(file);
}

int RTSFile::Open(const char* path) {
    FILE* opened = fopen(path, "rb");
    if (!opened) return 0;
    if (file) fclose(file);
    file = opened;
    unsigned char b[4] = {};
    // A file too short to hold the offset reads as offset 0.
    if (fseek(file, 8, SEEK_SET) == 0 && fread(b, 1, 4, file) == 4)
        directoryOffset = ReadLEInt32(b);
    else
        directoryOffset = 0;
    return 1;
}
