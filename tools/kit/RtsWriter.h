// Voice archives: a 12-byte header (magic, entry count, directory offset),
// the entries, then a directory of 16-byte records (offset, size, name of
// up to 8 characters).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct RtsEntry {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> WriteRts(const std::vector<RtsEntry>& entries);
