// Scaffold until the demo levels are built: no maps yet.
#include "kit/DemoMaps.h"

std::vector<KitEntry> BuildDemoMaps() { return {}; }
