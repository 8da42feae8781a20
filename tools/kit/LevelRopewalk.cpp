// Episode 1, level 2: a long timber hall where rope was laid, with latticed
// glass windows onto an L-shaped yard, stairs up to an L-shaped loft, and a
// closet behind a wall that can only be seen from one side.
#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildRopewalk() {
    MapBuilder b;
    // The hall in bands: a pool of light under each lamp, dusk between.
    std::vector<int32_t> cuts{-12288};
    for (int32_t lamp = -11776; lamp < 0; lamp += 2048) {
        if (lamp - 640 > cuts.back()) cuts.push_back(lamp - 640);
        cuts.push_back(lamp + 640);
    }
    cuts.push_back(0);
    for (size_t i = 0; i + 1 < cuts.size(); ++i) {
        bool lit = (cuts[i + 1] - cuts[i]) == 1280 || i == 0;
        int8_t shade = static_cast<int8_t>(lit ? -4 : 14);
        b.AddSector({RectLoop(0, cuts[i], 1536, cuts[i + 1])}, Floor(0, T::Floorboards, shade),
                    Ceiling(-kStorey, T::Beams, static_cast<int8_t>(shade + 2)), Walls(T::Planks, shade));
    }
    auto hall = [&](int32_t x, int32_t y) { return b.SectorContaining(x, y); };
    Wall* end = b.FindWall(hall(768, -12000), {0, -12288}, {1536, -12288});
    end->tile = T::BrickRed.tile;  // the far end
    end->flags = WallFlag::MirrorV;
    // A window bay through the west wall, glazed with lattice on both faces.
    int bay = b.AddSector({RectLoop(-256, -7168, 0, -5120)}, Floor(-4096, T::Planks, 4), Ceiling(-12288, T::Planks, 4),
                          Walls(T::Planks, 4));
    int yard = b.AddSector({{{-6144, -9216}, {-256, -9216}, {-256, -7168}, {-256, -5120}, {-256, -3072}, {-2048, -3072},
                             {-2048, -1024}, {-6144, -1024}}},
                           Floor(0, T::Grass, -2), Sky(-2 * kStorey), Walls(T::BrickGrey, 0));
    // The lattice glazing sits on the yard side; the hall side (split across
    // bands) is set after Build().
    Wall* pane = b.FindWall(yard, {-256, -7168}, {-256, -5120});
    pane->flags |= WallFlag::Masked | WallFlag::Translucent;
    pane->maskTile = T::Lattice.tile;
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
    for (int y = -1536; y > -12288; y -= 2048) Place(b, hall(768, y), 768, y, T::Lamp, 40, -10);
    for (int y = -2560; y > -11264; y -= 3072)
        Place(b, hall(384, y), 384, y, T::Crate, 32, static_cast<int8_t>(2 - y / 1024));
    for (int y : {-9216, -5120})
        HangOnWall(b, hall(1500, y), {1536, -12288}, {1536, -3072}, (y + 12288) / 9216.0, 7168, T::Banner, 48);
    HangOnWall(b, hall(768, -12200), {0, -12288}, {1536, -12288}, 0.5, 6144, T::Sign, 40);
    Place(b, hall(1152, -6144), 1152, -6144, T::Figure, 36, 4);
    Place(b, bay, -128, -6144, T::Plant, 16, 0);  // a pot on the sill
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

    b.SetStart(768, -512, -kEye, 1536, static_cast<int16_t>(hall(768, -512)));
    KitMap map = b.Build();
    // The hall's faces of the window opening, now cut at the band edges.
    for (Wall& w : map.walls)
        if (w.x == 0 && w.otherSector >= 0 && w.y <= -5120 && w.y > -7168 && map.walls[w.nextInLoop].y < w.y) {
            w.flags |= WallFlag::Masked | WallFlag::Translucent;
            w.maskTile = T::Lattice.tile;
        }
    return map;
}
