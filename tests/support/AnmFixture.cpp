/*
 * Builds a complete film file in memory from a list of records. Bytes fills in the header,
 * palette, page table and a single page at fixed offsets through PutU16 and PutU32, which
 * overwrite bytes in place and need the buffer to be long enough already.
 */
#include "support/AnmFixture.h"

#include <algorithm>

void PutU16(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    bytes[at] = static_cast<uint8_t>(value);
    bytes[at + 1] = static_cast<uint8_t>(value >> 8);
}

// Low half first, so 0x12345678 is stored as 78 56 34 12.
void PutU32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    PutU16(bytes, at, value & 0xFFFF);
    PutU16(bytes, at + 2, value >> 16);
}

std::vector<uint8_t> AnmRecord(const std::vector<uint8_t>& delta) {
    // Sized once: GCC 12 warns wrongly about inserting after a short
    // initialiser list.
    std::vector<uint8_t> r(4 + delta.size(), 0);
    // A nonzero filler; the three bytes after it stay 0, and the delta data starts at byte 4.
    r[0] = 0x42;
    std::copy(delta.begin(), delta.end(), r.begin() + 4);
    return r;
}

std::vector<uint8_t> AnmFixture::Bytes() const {
    // Full size and zeroed from the start, so fields not set below read as 0.
    std::vector<uint8_t> out(kAnmPage0At + 65536, 0);
    out[0] = 'L', out[1] = 'P', out[2] = 'F', out[3] = ' ';
    PutU16(out, 4, 256);  // largest page count
    PutU16(out, kAnmPageCountAt, 1);
    PutU32(out, kAnmRecordCountAt, static_cast<uint32_t>(records.size()));
    PutU16(out, 12, 256);  // largest record count of a page
    PutU16(out, 14, kAnmPageTableAt);
    out[16] = 'A', out[17] = 'N', out[18] = 'I', out[19] = 'M';
    PutU16(out, 20, 320);
    PutU16(out, 22, 200);
    out[26] = 1;  // the last record leads back to the first frame
    out[27] = 1;
    out[29] = 1;  // run / skip / dump
    out[31] = 1;  // 320 by 200
    // One less than the records, as the last one leads back to the start; the test keeps an empty
    // list from wrapping round.
    PutU32(out, 64, static_cast<uint32_t>(records.empty() ? 0 : records.size() - 1));
    PutU16(out, 68, 10);
    for (int i = 0; i < 256; ++i) {
        out[256 + 4 * i] = static_cast<uint8_t>(i * 7);  // blue
        out[256 + 4 * i + 1] = static_cast<uint8_t>(255 - i);
        out[256 + 4 * i + 2] = static_cast<uint8_t>(i);  // red
    }
    size_t bytes = 0;
    for (const auto& r : records) bytes += r.size();
    PutU16(out, kAnmPageTableAt, 0);
    PutU16(out, kAnmPageTableAt + 2, static_cast<uint32_t>(records.size()));
    PutU16(out, kAnmPageTableAt + 4, static_cast<uint32_t>(bytes));
    PutU16(out, kAnmPage0At, 0);
    PutU16(out, kAnmPage0At + 2, static_cast<uint32_t>(records.size()));
    PutU16(out, kAnmPage0At + 4, static_cast<uint32_t>(bytes));
    // After the page's 8 header bytes come the record sizes, then the data. Records of 6 and 10
    // bytes put sizes at 2824 and 2826 and data from 2828. Sizes and data together must fit in the
    // page's remaining 65528 bytes.
    size_t at = kAnmPage0At + 8;
    for (const auto& r : records) {
        PutU16(out, at, static_cast<uint32_t>(r.size()));
        at += 2;
    }
    for (const auto& r : records)
        for (uint8_t b : r) out[at++] = b;
    return out;
}
