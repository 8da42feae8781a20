// Small hand-made large-page films: every record given as raw bytes, all in
// page 0, so that a test can name exactly which delta operations a frame
// uses and break any field afterwards.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct AnmFixture {
    // Record bytes: byte 0 (not read), flags, extraCount, then the extra
    // data and the delta data. Record() below builds the usual ones.
    std::vector<std::vector<uint8_t>> records;
    // Palette entry i is (red, green, blue) = (i, 255 - i, i * 7 mod 256).
    // The whole file: header, palette, page table, page 0 (padded to 64 KiB).
    std::vector<uint8_t> Bytes() const;
};

// A record with flags 0 around the delta data.
std::vector<uint8_t> AnmRecord(const std::vector<uint8_t>& delta);

// Byte offsets of the fields a test may break.
constexpr size_t kAnmPageCountAt = 6, kAnmRecordCountAt = 8, kAnmPageTableAt = 1280, kAnmPage0At = 2816;

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value);
