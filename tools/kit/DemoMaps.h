// The demo world's levels and the stress map, as map entries for the archive.
#pragma once

#include <vector>

#include "kit/GrpWriter.h"

std::vector<KitEntry> BuildDemoMaps();
