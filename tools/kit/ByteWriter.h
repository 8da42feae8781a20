// A growing little-endian byte buffer: the base of every file writer.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class ByteWriter {
public:
    std::vector<uint8_t> bytes;

    void U8(uint32_t v) { bytes.push_back(static_cast<uint8_t>(v)); }
    void U16(uint32_t v) { U8(v); U8(v >> 8); }
    void U32(uint32_t v) { U16(v); U16(v >> 16); }
    void I16(int32_t v) { U16(static_cast<uint32_t>(v)); }
    void I32(int32_t v) { U32(static_cast<uint32_t>(v)); }
    void U16BE(uint32_t v) { U8(v >> 8); U8(v); }
    void U32BE(uint32_t v) { U16BE(v >> 16); U16BE(v); }
    void Raw(const void* data, size_t size);
    void Raw(const std::vector<uint8_t>& data) { Raw(data.data(), data.size()); }
    // A fixed-width text field padded with NUL bytes (cut when longer).
    void Text(const std::string& text, size_t width);
    void Zeros(size_t count) { bytes.insert(bytes.end(), count, 0); }
    size_t Size() const { return bytes.size(); }
    std::string AsString() const { return std::string(bytes.begin(), bytes.end()); }
};

// Writes bytes to a file; false when it cannot.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
