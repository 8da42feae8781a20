// Episode 1, level 4: a customs house. The public hall is parted from the
// clerks by a glazed counter; behind it a corridor rings the barred
// strongroom, and a spiral stair winds down round a stone column to the
// brine cellar.
#include <cmath>
#include <numbers>

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

namespace {
MapPoint Polar(int32_t cx, int32_t cy, int32_t r, double degrees) {
    double a = degrees * std::numbers::pi / 180.0;
    return {cx + static_cast<int32_t>(std::lround(r * std::cos(a))), cy + static_cast<int32_t>(std::lround(r * std::sin(a)))};
}
}  // namespace

KitMap BuildCustomsVault() {
    MapBuilder b;
    int pub = b.AddSector({RectLoop(-3072, 2304, 3072, 5120)}, Floor(0, T::Tiles, 2), Ceiling(-kStorey, T::Plaster, 4),
                          Walls(T::Panel, 4));
    // The counter: a desk-high sector, glazed from the public side.
    int counter = b.AddSector({RectLoop(-3072, 1792, 3072, 2304)}, Floor(-3072, T::Planks, 6),
                              Ceiling(-kStorey, T::Plaster, 4), Walls(T::Planks, 6));
    Wall* glass = b.FindWall(pub, {-3072, 2304}, {3072, 2304});
    glass->flags |= WallFlag::Masked | WallFlag::Translucent;
    glass->maskTile = T::Lattice.tile;
    int clerks = b.AddSector({RectLoop(-3072, 0, 3072, 1792)}, Floor(0, T::Floorboards, 8),
                             Ceiling(-kStorey, T::Plaster, 8), Walls(T::Wallpaper, 8));
    int door = b.AddSector({RectLoop(-512, -1024, 512, 0)}, Floor(0, T::Floorboards, 10), Ceiling(-12288, T::Metal, 10),
                           Walls(T::Metal, 10));
    // The ring corridor round the strongroom, whose walls are bars.
    MapLoop strong = RectLoop(-2048, -6144, 2048, -3072);
    int ring = b.AddSector({RectLoop(-4096, -8192, 4096, -1024), Reversed(strong)}, Floor(0, T::Checker, 12),
                           Ceiling(-kStorey, T::Concrete, 14), Walls(T::Concrete, 12));
    for (int i = 0; i < 4; ++i) {
        Wall& bars = b.WallAt(ring, 1, i);
        bars.flags = WallFlag::Masked;
        bars.maskTile = T::Grate.tile;
        bars.tile = T::Metal.tile;
    }
    // Its floor is raised a little so that the corridor's floor, drawn across it, stays hidden.
    int vault = b.AddSector({strong}, Floor(-256, T::Metal, 18), Ceiling(-12288, T::Metal, 18), Walls(T::Metal, 16));
    // The spiral: seven wedges round a column, each a step down, from the
    // landing off the corridor's east side to the cellar door.
    const int32_t cx = 4096 + 1024 + 1978, cy = -4608;
    int landing = b.AddSector({RectLoop(4096, cy - 530, cx - 1978, cy + 530)}, Floor(0, T::Cobbles, 12),
                              Ceiling(-12288, T::Stone, 12), Walls(T::Stone, 12));
    std::vector<int> spiral;
    for (int k = 0; k < 7; ++k) {
        double a0 = 165 + 30 * k, a1 = a0 + 30;
        int32_t floorZ = 1024 * (k + 1);
        spiral.push_back(b.AddSector({{Polar(cx, cy, 512, a0), Polar(cx, cy, 2048, a0), Polar(cx, cy, 2048, a1),
                                       Polar(cx, cy, 512, a1)}},
                                     Floor(floorZ, T::Cobbles, static_cast<int8_t>(12 + k)),
                                     Ceiling(floorZ - 14336, T::Stone, static_cast<int8_t>(12 + k)),
                                     Walls(T::Stone, static_cast<int8_t>(12 + k), WallFlag::AlignBottom)));
    }
    int cellar = b.AddSector({RectLoop(cx + 1978, cy - 530, cx + 1978 + 1024, cy + 530)}, Floor(8192, T::Cobbles, 20),
                             Ceiling(8192 - 12288, T::Beams, 20), Walls(T::BrickGrey, 20));
    int brine = b.AddSector({RectLoop(cx + 1978 + 1024, cy - 2560, cx + 1978 + 5120, cy + 2560),
                             PillarLoop(cx + 1978 + 2816, cy - 256, cx + 1978 + 3328, cy + 256)},
                            Floor(8192, T::Water, 22), Ceiling(8192 - 14336, T::Beams, 24), Walls(T::BrickGrey, 24));

    // The public hall: waiting travellers, lamps, notices.
    Place(b, pub, -2048, 4096, T::Figure, 36, 0);
    Place(b, pub, 1536, 3584, T::Figure, 36, 4).flags = SpriteFlag::Translucent;
    for (int x : {-2560, 2560}) Place(b, pub, x, 4608, T::Lamp, 40, -12);
    HangOnWall(b, pub, {3072, 5120}, {-3072, 5120}, 0.3, 7168, T::Poster, 40);
    HangOnWall(b, pub, {3072, 5120}, {-3072, 5120}, 0.7, 7168, T::Sign, 40);
    Sprite& mat = Place(b, pub, 0, 3584, T::Rug, 32, 4);
    mat.flags = SpriteFlag::FloorAligned;
    mat.z -= 64;  // just above the floor, clear of its depth
    // Behind the counter: clerks and ledgers.
    for (int x : {-1536, 1536}) Place(b, clerks, x, 1024, T::Figure, 36, 6);
    Place(b, clerks, -2560, 512, T::Crate, 32, 8);
    Place(b, counter, 0, 2048, T::Sign, 16, 2).z -= 3072;
    Place(b, door, 0, -512, T::Lamp, 24, -4);
    // The corridor and the strongroom full of seized goods.
    for (auto [x, y] : {std::pair{-3584, -7680}, {3584, -7680}, {-3584, -1536}, {3584, -1536}})
        Place(b, ring, x, y, T::Torch, 40, -10);
    for (int i = 0; i < 6; ++i) Place(b, vault, -1536 + 612 * i, -5632 + (i % 2) * 1024, T::Crate, 40, static_cast<int8_t>(8 + 2 * i));
    Place(b, vault, 0, -4608, T::Figure, 36, 24);
    FlickerLight(b, ring, 0, -7168, 28);
    // Down the spiral to the cellar.
    Place(b, landing, 4608, cy, T::Torch, 32, -6);
    for (int k = 1; k < 7; k += 2) {
        MapPoint p = Polar(cx, cy, 1280, 180 + 30 * k);
        Place(b, spiral[k], p.x, p.y, T::Torch, 28, static_cast<int8_t>(k - 8));
    }
    Place(b, cellar, cx + 1978 + 512, cy, T::Lamp, 28, 0);
    for (auto [dx, dy] : {std::pair{1536, -2048}, {4608, -2048}, {1536, 2048}, {4608, 2048}})
        Place(b, brine, cx + 1978 + dx, cy + dy, T::Crate, 48, 20);
    FlickerLight(b, brine, cx + 1978 + 2048, cy, 34);

    b.SetStart(0, 4864, -kEye, 1536, static_cast<int16_t>(pub));
    return b.Build();
}
