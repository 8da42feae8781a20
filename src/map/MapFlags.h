// The flag bits of the map file's records, named once for the polygon
// builders, the demo kit and the tests.
#pragma once

#include <cstdint>

namespace MapFlag {  // a sector's floorFlags and ceilingFlags
constexpr uint16_t Sky = 0x01, Sloped = 0x02, SwapAxes = 0x04, Scale8 = 0x08, MirrorU = 0x10,
                   MirrorV = 0x20, AlignFirstWall = 0x40;
}
namespace WallFlag {
constexpr uint16_t AlignBottom = 0x0004, MirrorU = 0x0008, Masked = 0x0010, OneWay = 0x0020,
                   Translucent = 0x0080, MirrorV = 0x0100;
}
namespace SpriteFlag {
// Orientation (bits 4 and 5): 0 faces the viewer, WallAligned, FloorAligned;
// both bits set is floor-aligned too.
constexpr uint16_t Translucent = 0x0002, WallAligned = 0x0010, FloorAligned = 0x0020, Orientation = 0x0030,
                   OneSided = 0x0040, Centred = 0x0080, Invisible = 0x8000;
}
