// Builds sector maps from outlines in a few lines, for the demo levels and
// for test fixtures.
//
// Winding. Map y grows "downwards" on a plan (z = -y in the world), so seen
// on a plan with y pointing down, a sector's outer loop runs clockwise and
// its inner loops (pillars, holes) run counter-clockwise: walking along any
// wall, the sector's inside lies on the right. In the usual y-up reckoning
// the outer loop therefore has a positive signed area. The first wall of the
// outer loop is the sector's reference wall: floor and ceiling slopes rise or
// fall across it (positive slope: z grows, i.e. the surface goes down, towards
// the inside), and surfaces aligned to the first wall take their axes from it.
//
// Linking. Build() makes a wall two-sided when another sector has a wall with
// the same two end points in the other direction, and sets otherWall and
// otherSector on both. Neighbours need not share every point: Build() first
// splits each wall at every loop point of another sector that lies strictly
// inside it (the halves keep the wall's look), so a long wall of a hall links
// to the short walls of the rooms that open onto it.
//
// Indices: sector indices from AddSector are final. Wall indices are only
// known after Build() (splitting renumbers them); before that, walls are
// reached through WallAt/FindWall.
#pragma once

#include <cstdint>
#include <deque>
#include <vector>

#include "kit/MapWriter.h"
#include "map/MapFlags.h"

struct MapPoint {
    int32_t x = 0, y = 0;
    friend bool operator==(const MapPoint&, const MapPoint&) = default;
};
using MapLoop = std::vector<MapPoint>;

// Outer loop of an axis-aligned rectangle (x0 < x1, y0 < y1), starting at
// (x0, y0) and running along +x first.
MapLoop RectLoop(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// The same rectangle as an inner loop (a pillar).
MapLoop PillarLoop(int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Regular n-gon around (cx, cy), outer winding, first point at angle `phase`
// (2048ths of a turn; 0 is +x, 512 is +y).
MapLoop CircleLoop(int32_t cx, int32_t cy, int32_t radius, int n, int phase = 0);
// The loop in the opposite direction (outer <-> inner).
MapLoop Reversed(MapLoop loop);
// Signed area in the y-up sense: positive for an outer loop.
double LoopArea(const MapLoop& loop);
// The engine's even-odd point test in integers: points on a loop's edges
// facing -x and -y count as inside, those facing +x and +y do not.
bool PointInLoop(const MapLoop& loop, int32_t x, int32_t y);

struct SurfaceLook {
    int32_t z = 0;
    int16_t tile = 0;
    uint16_t flags = 0;
    int16_t slope = 0;  // counts only with MapFlag::Sloped
    int8_t shade = 0;
    uint8_t panX = 0, panY = 0;
};

struct WallLook {
    int16_t tile = 0;
    uint16_t flags = 0;
    int16_t maskTile = 0;
    int8_t shade = 0;
    uint8_t repeatX = 0;  // 0: chosen by length at Build(), one texel per 16 map units
    uint8_t repeatY = 8;  // 8: one texel per 256 z units, matching floors at scale 16
    uint8_t panX = 0, panY = 0;
};

class MapBuilder {
public:
    // Adds a sector bounded by `loops` (outer loop first, then inner loops,
    // each listed without repeating its first point; at least 3 points) and
    // returns its index. Every wall gets `walls`.
    int AddSector(const std::vector<MapLoop>& loops, const SurfaceLook& floor, const SurfaceLook& ceiling,
                  const WallLook& walls);

    int SectorCount() const { return static_cast<int>(drafts_.size()); }
    // The sector record; firstWall and numWalls are filled in by Build().
    Sector& SectorAt(int sector);
    // Wall `index` of loop `loop` of a sector (the wall starting at that
    // point), for changing its look before Build().
    Wall& WallAt(int sector, int loop, int index);
    int LoopSize(int sector, int loop) const;
    // The wall of `sector` running from a to b, or null.
    Wall* FindWall(int sector, MapPoint a, MapPoint b);
    // The first sector whose area (outer loop less inner loops) holds the
    // point, or -1.
    int SectorContaining(int32_t x, int32_t y) const;
    // Floor and ceiling heights at a point, as the engine computes them.
    double FloorAt(int sector, double x, double y) const;
    double CeilingAt(int sector, double x, double y) const;

    // Adds a sprite (facing the viewer, repeat 32 x 32, shade 0, no flags);
    // the reference stays valid for the builder's life.
    Sprite& AddSprite(int sector, int32_t x, int32_t y, int32_t z, int16_t tile);
    int SpriteCount() const { return static_cast<int>(sprites_.size()); }

    void SetStart(int32_t x, int32_t y, int32_t z, int16_t angle, int16_t sector);

    // Splits, numbers and links the walls as described above.
    KitMap Build() const;

private:
    struct Draft {
        Sector sector{};
        std::vector<std::vector<Wall>> loops;
    };
    double SurfaceAt(int sector, int32_t z, int16_t slope, uint16_t flags, double x, double y) const;
    std::deque<Draft> drafts_;
    std::deque<Sprite> sprites_;
    int32_t startX_ = 0, startY_ = 0, startZ_ = 0;
    int16_t startAngle_ = 0, startSector_ = 0;
};
