// Writes group archives: magic, count, 16-byte directory records, data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct KitEntry {
    std::string name;            // at most 12 characters are stored
    std::vector<uint8_t> bytes;
};

std::vector<uint8_t> WriteGrp(const std::vector<KitEntry>& entries);
