// Maps off the demo path for the benchmarks and the speed tests: the cases
// the demo levels are too small to show (a long view through many sectors,
// a crowd of sprites, one sector with a very long outline).
#pragma once

#include <string>
#include <vector>

#include "kit/MapWriter.h"

struct BenchMap {
    std::string name;  // entry name, as if it were in an archive
    KitMap map;
    // The benchmark's fly-through turns a full circle from the start; false:
    // it keeps looking along the start angle, swaying a little.
    bool turns = true;
};

// A room of `side` x `side` sprites, seen from its middle.
KitMap BuildSpriteRoom(int side);
// A room whose outline has `points` points (a star of points / 2 tips), seen
// from its middle.
KitMap BuildStarRoom(int points);
// A room whose outline is a comb of about `points` points (teeth 64 wide and
// 1,024 deep along a base), seen from the base's middle.
KitMap BuildCombRoom(int points);
// A room whose outline is a band wound four times round (about `points`
// points), seen from inside the band.
KitMap BuildSpiralRoom(int points);

// corridor.map (BuildCorridorMap of 1,000 sectors), sprites.map (400
// sprites), star.map, comb.map and spiral.map (4,000-point outlines).
std::vector<BenchMap> BuildBenchMaps();
