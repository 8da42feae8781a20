// The benchmark map: a 72 x 72 field of rooms, every room open to its
// neighbours, floors and ceilings rolling in waves so that most shared walls
// get lower and upper parts; every other room has a pillar, every room one
// sprite. 5184 sectors, 31104 walls, 5184 sprites: within the signed 16-bit
// counts of the file.
#include <cmath>

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildStressMap() {
    constexpr int kSide = 72;
    constexpr int32_t kCell = 1024;
    const DemoTile::Size floors[] = {T::Grass, T::Sand, T::Cobbles, T::Checker, T::Floorboards, T::Carpet, T::Tiles};
    const DemoTile::Size walls[] = {T::BrickRed, T::BrickGrey, T::Stone, T::Planks, T::Metal, T::Concrete, T::Panel,
                                    T::Marble, T::Wallpaper};
    const DemoTile::Size sprites[] = {T::Lamp, T::Plant, T::Crate, T::Figure, T::Torch, T::Tree};
    MapBuilder b;
    for (int j = 0; j < kSide; ++j)
        for (int i = 0; i < kSide; ++i) {
            int32_t x0 = i * kCell, y0 = j * kCell;
            int32_t floorZ = static_cast<int32_t>(std::lround(3 * std::sin(i / 5.0) * std::cos(j / 7.0))) * 512;
            int32_t ceilingZ = floorZ - kStorey - static_cast<int32_t>(((i * 7 + j * 3) % 5) * 1024);
            bool open = (i / 9 + j / 9) % 4 == 0;  // patches of open sky
            SurfaceLook ceiling = open ? Sky(-3 * kStorey) : Ceiling(ceilingZ, T::Plaster, static_cast<int8_t>((i + j) % 16));
            int8_t shade = static_cast<int8_t>(((i * 5 + j * 11) % 40) - 10);
            std::vector<MapLoop> loops{RectLoop(x0, y0, x0 + kCell, y0 + kCell)};
            bool pillar = (i + j) % 2 == 0;
            if (pillar) loops.push_back(PillarLoop(x0 + 384, y0 + 384, x0 + 640, y0 + 640));
            int s = b.AddSector(loops, Floor(floorZ, floors[(i / 3 + j / 4) % 7], shade), ceiling,
                                Walls(walls[(i + 2 * j) % 9], shade));
            const DemoTile::Size& t = sprites[(i * 3 + j) % 6];
            Place(b, s, x0 + 800, y0 + 800, t, t.tile == T::Tree.tile ? 24 : 32, static_cast<int8_t>(shade / 2));
        }
    int startCell = (kSide - 1) * kSide + kSide / 2;
    b.SetStart(kSide / 2 * kCell + 200, (kSide - 1) * kCell + 512,
               static_cast<int32_t>(b.FloorAt(startCell, 0, 0)) - kEye, 1536, static_cast<int16_t>(startCell));
    return b.Build();
}
