// Episode 1, level 2: a long timber hall where rope was laid, with latticed
// glass windows onto an L-shaped yard, stairs up to an L-shaped loft, and a
// closet behind a wall that can only be seen from one side.
#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildRopewalk() {
    MapBuilder b;
    int hall = b.AddSector({{{0, -12288}, {1536, -12288}, {1536, -3072}, {1536, -2048}, {1536, 0}, {0, 0}, {0, -5120},
                             {0, -7168}}},
                           Floor(0, T::Floorboards, 6), Ceiling(-kStorey, T::Beams, 8), Walls(T::Planks, 6));
    b.WallAt(hall, 0, 0).tile = T::BrickRed.tile;  // the far end
    b.WallAt(hall, 0, 0).flags = WallFlag::MirrorV;
    // A window bay through the west wall, glazed with lattice on both faces.
    int bay = b.AddSector({RectLoop(-256, -7168, 0, -5120)}, Floor(-4096, T::Planks, 4), Ceiling(-12288, T::Planks, 4),
                          Walls(T::Planks, 4));
    int yard = b.AddSector({{{-6144, -9216}, {-256, -9216}, {-256, -7168}, {-256, -5120}, {-256, -3072}, {-2048, -3072},
                             {-2048, -1024}, {-6144, -1024}}},
                           Floor(0, T::Grass, -2), Sky(-2 * kStorey), Walls(T::BrickGrey, 0));
    for (Wall* w : {b.FindWall(hall, {0, -5120}, {0, -7168}), b.FindWall(yard, {-256, -7168}, {-256, -5120})}) {
        w->flags |= WallFlag::Masked | WallFlag::Translucent;
        w->maskTile = T::Lattice.tile;
    }
    // Stairs east to the loft.
    std::vector<int> steps = Stairs(b, 1536, -3072, 3072, -2048, true, 6, -768, -768, Ceiling(-kStorey, T::Plaster, 10),
                                    T::Floorboards, Walls(T::Planks, 10));
    int loft = b.AddSector({{{3072, -6144}, {6144, -6144}, {6144, -4096}, {4608, -4096}, {4608, -2048}, {3072, -2048}}},
                           Floor(-5376, T::Checker, 8, MapFlag::Scale8), Ceiling(-5376 - kStorey, T::Plaster, 12),
                           Walls(T::Wallpaper, 10));
    int closet = b.AddSector({RectLoop(6144, -6144, 7168, -4096)}, Floor(-5376, T::Carpet, 24),
                             Ceiling(-5376 - 12288, T::Plaster, 24), Walls(T::BrickRed, 24, WallFlag::MirrorV));
    b.FindWall(loft, {6144, -6144}, {6144, -4096})->flags |= WallFlag::OneWay;

    // The hall: lamps down the middle, coils of rope (crates), banners.
    for (int y = -1536; y > -12288; y -= 2048) Place(b, hall, 768, y, T::Lamp, 40, -10);
    for (int y = -2560; y > -11264; y -= 3072) Place(b, hall, 384, y, T::Crate, 32, static_cast<int8_t>(2 - y / 1024));
    for (int y : {-9216, -5120})
        HangOnWall(b, hall, {1536, -12288}, {1536, -3072}, (y + 12288) / 9216.0, 7168, T::Banner, 48);
    HangOnWall(b, hall, {0, -12288}, {1536, -12288}, 0.5, 6144, T::Sign, 40);
    Place(b, hall, 1152, -6144, T::Figure, 36, 4);
    // The yard.
    for (auto [x, y] : {std::pair{-5120, -8192}, {-3072, -6144}, {-5120, -2048}}) Place(b, yard, x, y, T::Tree, 56, 0);
    Place(b, yard, -1024, -8192, T::Plant, 40, -4);
    // The loft and the closet.
    Place(b, loft, 3584, -5632, T::Crate, 48, 6);
    Place(b, loft, 5632, -5632, T::Lamp, 32, -12);
    Place(b, loft, 4096, -2560, T::Plant, 40, 4);
    FlickerLight(b, loft, 3584, -3072, 18);
    Place(b, closet, 6656, -5120, T::Figure, 36, 20);
    Place(b, steps[3], 2432, -2560, T::Torch, 32, -8);

    b.SetStart(768, -512, -kEye, 1536, static_cast<int16_t>(hall));
    return b.Build();
}
