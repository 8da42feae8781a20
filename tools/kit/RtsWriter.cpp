/*
 * Writes the entries first and notes where they start, so that the directory behind them can list
 * the offsets and the header can then be patched to point at it.
 */
#include "kit/RtsWriter.h"

#include "kit/ByteWriter.h"

std::vector<uint8_t> WriteRts(const std::vector<RtsEntry>& entries) {
    ByteWriter w;
    w.Raw("ZRTS", 4);
    w.I32(static_cast<int32_t>(entries.size()));
    w.I32(0);  // directory offset, patched below
    std::vector<uint32_t> offsets;
    for (const RtsEntry& e : entries) {
        offsets.push_back(static_cast<uint32_t>(w.Size()));
        w.Raw(e.bytes);
    }
    uint32_t directory = static_cast<uint32_t>(w.Size());
    for (size_t i = 0; i < entries.size(); ++i) {
        w.U32(offsets[i]);
        w.U32(static_cast<uint32_t>(entries[i].bytes.size()));
        w.Text(entries[i].name, 8);
    }
    // The placeholder sits at bytes 8 to 11, after magic and count. It is filled low byte first:
    // 0x1234 becomes 34 12 00 00.
    for (int i = 0; i < 4; ++i) w.bytes[8 + i] = static_cast<uint8_t>(directory >> (8 * i));
    return w.bytes;
}
