#include "audio/Rtsfile.h"

#include "data/RegularFile.h"

RTSFile::~RTSFile() {
    if (file) fclose(file);
}

int RTSFile::Open(const char* path) {
    FILE* opened = OpenRegularFile(path);
    if (!opened) return 0;
    if (file) fclose(file);
    file = opened;
    unsigned char b[4] = {};
    // A file too short to hold the offset reads as offset 0.
    if (fseek(file, 8, SEEK_SET) == 0 && fread(b, 1, 4, file) == 4)
        directoryOffset = static_cast<int32_t>(b[0] | b[1] << 8 | b[2] << 16 | static_cast<uint32_t>(b[3]) << 24);
    else
        directoryOffset = 0;
    return 1;
}
