// The demo world's levels and the stress map, as map entries for the archive.
#pragma once

#include <string>
#include <vector>

#include "kit/GrpWriter.h"
#include "kit/MapWriter.h"

struct DemoMap {
    std::string name;  // entry name in the archive
    KitMap map;
};

// Every demo map, levels first (in level table order), the stress map last.
std::vector<DemoMap> BuildDemoMapList();
// The same, written as archive entries.
std::vector<KitEntry> BuildDemoMaps();

// Entry name of the stress map (not in the level table, so it plays no music).
constexpr const char* kStressMapName = "stress.map";
