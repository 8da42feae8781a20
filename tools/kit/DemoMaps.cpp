/*
 * Builds the demo levels through function pointers, names each from its level table row, and
 * writes the finished list as archive entries.
 */
#include "kit/DemoMaps.h"

#include "kit/LevelParts.h"
#include "shell/GameData.h"

std::vector<DemoMap> BuildDemoMapList() {
    std::vector<DemoMap> maps;
    auto add = [&](int episode, int level, KitMap (*build)()) {
        maps.push_back({LevelRow(episode, level).mapName, build()});
    };
    add(1, 1, BuildSaltwindQuay);
    add(1, 2, BuildRopewalk);
    add(1, 3, BuildLamplightersRow);
    add(1, 4, BuildCustomsVault);
    add(2, 1, BuildFernTerraces);
    add(3, 1, BuildAtriumOfPrisms);
    add(4, 1, BuildBasaltGate);
    // The stress map has no table row to supply a name, so it bypasses the helper.
    maps.push_back({kStressMapName, BuildStressMap()});
    return maps;
}

std::vector<KitEntry> BuildDemoMaps() {
    std::vector<KitEntry> entries;
    for (const DemoMap& m : BuildDemoMapList()) entries.push_back({m.name, WriteMap(m.map)});
    return entries;
}
