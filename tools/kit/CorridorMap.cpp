// A long view: a straight corridor of many short sectors, each open to the
// next, seen from one end along its length. Floors and ceilings step a
// little from sector to sector so that every shared wall has lower and
// upper parts, and the walls change look, so the far end is a dense stack
// of small polygons.
#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildCorridorMap(int sectors) {
    constexpr int32_t kLength = 512, kWidth = 2048;
    const DemoTile::Size walls[] = {T::BrickRed, T::Stone, T::Planks, T::Panel, T::Marble};
    const DemoTile::Size floors[] = {T::Cobbles, T::Floorboards, T::Tiles};
    MapBuilder b;
    for (int i = 0; i < sectors; ++i) {
        int32_t x0 = i * kLength;
        int32_t floorZ = (i % 3) * 256;
        int32_t ceilingZ = floorZ - kStorey - (i % 4) * 512;
        int8_t shade = static_cast<int8_t>(i % 24);
        b.AddSector({RectLoop(x0, 0, x0 + kLength, kWidth)}, Floor(floorZ, floors[i % 3], shade),
                    Ceiling(ceilingZ, T::Plaster, shade), Walls(walls[i % 5], shade));
    }
    b.SetStart(128, kWidth / 2, -kEye, 0, 0);
    return b.Build();
}
