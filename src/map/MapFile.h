// Reading the bytes of a map file into its records. A file whose counts or
// indices would reach outside its own arrays is refused here, before anything
// is built from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "map/Map.h"

extern const char* const kMapMissingText;   // "Map does not exist\n"
extern const char* const kMapVersionText;   // "Incorrect map version\n"
extern const char* const kMapDamagedText;   // "Map file is damaged\n"

// A refused map: what() is kMapDamagedText; detail() names the first fault
// found (one line, no "\n").
class MapDamagedError : public MessageError {
public:
    explicit MapDamagedError(std::string detail)
        : MessageError(kMapDamagedText), detail_(std::move(detail)) {}
    const std::string& detail() const { return detail_; }

private:
    std::string detail_;
};

struct MapFileRecords {
    int32_t startX = 0, startY = 0, startZ = 0;
    int32_t startAngle = 0, startSector = 0;
    std::vector<Sector> sectors;
    std::vector<Wall> walls;
    std::vector<Sprite> sprites;
    std::vector<std::string> warnings;  // harmless oddities, one line each
};

// Throws MessageError(kMapVersionText) for another version and
// MapDamagedError for a file that would be read outside its arrays.
MapFileRecords ReadMapFile(const uint8_t* bytes, size_t size);
