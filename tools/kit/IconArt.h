// The program's icon: the lighthouse on its headland at dusk, the title
// picture's harbour drawn again at any size in the title palette's colours.
#pragma once

#include <cstdint>
#include <vector>

// size x size RGBA pixels, rows top to bottom; outside the rounded square
// the icon is transparent. size from 16 to 1024.
std::vector<uint8_t> PaintIcon(int size);
