// The demo world's music: short pieces composed by a seeded generator from a
// chord progression per piece, each a whole number of bars so it loops.
#pragma once

#include "kit/GrpWriter.h"

#include <vector>

// "GRABBAG.MID" and every music entry the level table names.
std::vector<KitEntry> BuildDemoMusic();
