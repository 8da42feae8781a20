// Shared pieces of the demo levels: surface and wall looks, stairs, sprite
// placement, and the list of levels.
//
// Proportions used throughout: one texel of a floor (scale 16) is 16 map units
// and one texel of a wall (repeatY 8) is 256 z units, the same size in the
// world; a storey is 16384 z units (one 64-texel tile high), rooms are a few
// thousand map units across, the eye is about 6000 z units above the floor.
#pragma once

#include <string>
#include <vector>

#include "kit/DemoTiles.h"
#include "kit/MapBuilder.h"

namespace Level {
constexpr int32_t kStorey = 16384;
constexpr int32_t kEye = 6144;

inline SurfaceLook Floor(int32_t z, const DemoTile::Size& t, int8_t shade = 0, uint16_t flags = 0) {
    return SurfaceLook{z, static_cast<int16_t>(t.tile), flags, 0, shade};
}
inline SurfaceLook Ceiling(int32_t z, const DemoTile::Size& t, int8_t shade = 0, uint16_t flags = 0) {
    return SurfaceLook{z, static_cast<int16_t>(t.tile), flags, 0, shade};
}
inline SurfaceLook Sky(int32_t z, const DemoTile::Size& t = DemoTile::SkyDay, int8_t shade = 0) {
    return SurfaceLook{z, static_cast<int16_t>(t.tile), MapFlag::Sky, 0, shade};
}
// A surface sloping by `rise` z units (negative: upwards) per `run` map units
// away from the sector's first wall.
inline SurfaceLook Sloped(SurfaceLook s, int32_t rise, int32_t run) {
    s.flags |= MapFlag::Sloped;
    s.slope = static_cast<int16_t>(static_cast<int64_t>(rise) * 256 / run);
    return s;
}
inline WallLook Walls(const DemoTile::Size& t, int8_t shade = 0, uint16_t flags = 0) {
    WallLook w;
    w.tile = static_cast<int16_t>(t.tile);
    w.shade = shade;
    w.flags = flags;
    return w;
}

// A straight flight of `steps` step sectors filling the rectangle (x0, y0) to
// (x1, y1), from x0 towards x1 (alongX) or from y0 towards y1 (either may be
// the greater); each step is `rise` z units above
// the one before (negative rise climbs), starting from z0 for the first step.
// The ceiling stays at ceilingZ. Returns the step sectors in order.
std::vector<int> Stairs(MapBuilder& b, int32_t x0, int32_t y0, int32_t x1, int32_t y1, bool alongX, int steps,
                        int32_t z0, int32_t rise, const SurfaceLook& ceiling, const DemoTile::Size& tread,
                        WallLook walls);

// A star of `points` points round (cx, cy), outer winding, alternating
// between the outer and inner radius, its first tip at angle `phase`
// (2048ths of a turn).
MapLoop Star(int32_t cx, int32_t cy, int32_t outer, int32_t inner, int points, int phase);

// A sprite standing on the floor of its sector at (x, y).
Sprite& Place(MapBuilder& b, int sector, int32_t x, int32_t y, const DemoTile::Size& t, uint8_t repeat = 32,
              int8_t shade = 0);
// A flickering light effector for `sector`: dark colour from `shade`.
Sprite& FlickerLight(MapBuilder& b, int sector, int32_t x, int32_t y, int8_t shade);
// A wall-aligned sprite hung on the wall from a to b of `sector`, `lift` z
// units above the floor, standing `gap` units off the wall.
Sprite& HangOnWall(MapBuilder& b, int sector, MapPoint a, MapPoint bEnd, double along, int32_t lift,
                   const DemoTile::Size& t, uint8_t repeat = 32, int32_t gap = 4);
}  // namespace Level

KitMap BuildSaltwindQuay();       // e1l1
KitMap BuildRopewalk();           // e1l2
KitMap BuildLamplightersRow();    // e1l3
KitMap BuildCustomsVault();       // e1l4
KitMap BuildFernTerraces();       // e2l1
KitMap BuildAtriumOfPrisms();     // e3l1
KitMap BuildBasaltGate();         // e4l1
KitMap BuildStressMap();          // the benchmark map
KitMap BuildCorridorMap(int sectors);  // a long view along a row of sectors
