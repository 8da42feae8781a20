/*
 * Holds the longer buffer operations and the step that puts finished bytes on disk.
 */
#include "kit/ByteWriter.h"

#include <cstdio>

void ByteWriter::Raw(const void* data, size_t size) {
    if (size == 0) return;  // an empty entry may come with no buffer at all
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes.insert(bytes.end(), p, p + size);
}

void ByteWriter::Text(const std::string& text, size_t width) {
    for (size_t i = 0; i < width; ++i) U8(i < text.size() ? static_cast<uint8_t>(text[i]) : 0);
}

bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = bytes.empty() || fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The close comes first in the condition so that it runs even after a failed write; buffered
    // bytes may fail only there.
    ok = fclose(f) == 0 && ok;
    return ok;
}
