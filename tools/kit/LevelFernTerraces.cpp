// Episode 2, level 1: a hillside of grass terraces under a high sky. Stairs
// climb from the meadow to the first terrace, a ramp to the second, where a
// ring of standing stones rises on a plinth and a cave opens in the cliff.
#include <cmath>
#include <numbers>

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildFernTerraces() {
    MapBuilder b;
    const SurfaceLook sky = Sky(-3 * kStorey, T::SkyDay, -2);
    const WallLook cliff = Walls(T::Cliff, 2);
    int meadow = b.AddSector({RectLoop(-4096, 0, 4096, 6144)}, Floor(0, T::Grass, -6), sky, cliff);
    // The first terrace wraps round the stairs cut into its front.
    int terrace1 = b.AddSector({{{-4096, -6144}, {1024, -6144}, {3072, -6144}, {4096, -6144}, {4096, 0}, {1024, 0},
                                 {1024, -2048}, {-1024, -2048}, {-1024, 0}, {-4096, 0}}},
                               Floor(-4608, T::Grass, -2), sky, cliff);
    std::vector<int> steps = Stairs(b, -1024, 0, 1024, -2048, false, 8, -512, -512, sky, T::Cobbles, Walls(T::Stone, 4));
    // The ramp's first wall is its foot, so its stored height is the lower one.
    int ramp = b.AddSector({{{3072, -6144}, {1024, -6144}, {1024, -8192}, {3072, -8192}}},
                           Sloped(Floor(-4608, T::Sand, 0), -4608, 2048), sky, Walls(T::Stone, 6));
    const MapLoop plinth = CircleLoop(-1536, -9728, 1536, 12);
    int terrace2 = b.AddSector({{{-4096, -12288}, {-2048, -12288}, {2048, -12288}, {4096, -12288}, {4096, -6144},
                                 {3072, -6144}, {3072, -8192}, {1024, -8192}, {1024, -6144}, {-4096, -6144}},
                                Reversed(plinth)},
                               Floor(-9216, T::Grass, 0), sky, cliff);
    // Standing stones on the plinth: pillars reaching up to the sky.
    std::vector<MapLoop> ring{plinth};
    for (int i = 0; i < 6; ++i) {
        double a = i * std::numbers::pi / 3;
        int32_t x = -1536 + static_cast<int32_t>(1024 * std::cos(a)), y = -9728 + static_cast<int32_t>(1024 * std::sin(a));
        ring.push_back(PillarLoop(x - 96, y - 96, x + 96, y + 96));
    }
    int stones = b.AddSector(ring, Floor(-9728, T::Cobbles, 4), sky, Walls(T::Stone, 8));
    for (int loop = 1; loop < 7; ++loop)
        for (int i = 0; i < 4; ++i) b.WallAt(stones, loop, i).tile = T::Concrete.tile;
    int cave = b.AddSector({RectLoop(-2048, -15360, 2048, -12288)}, Floor(-9216, T::Sand, 20),
                           Ceiling(-9216 - 12288, T::Stone, 24), Walls(T::Stone, 22));

    // Meadow: trees and ferns, a wanderer.
    for (auto [x, y] : {std::pair{-3072, 1536}, {3072, 2560}, {-2560, 4608}, {2560, 5120}})
        Place(b, meadow, x, y, T::Tree, 64, -4);
    for (int i = 0; i < 10; ++i) Place(b, meadow, -3584 + 768 * i, 512 + (i % 3) * 1536, T::Plant, 36, static_cast<int8_t>(-8 + i));
    Place(b, meadow, 1536, 4096, T::Figure, 36, -2);
    // Terraces.
    for (auto [x, y] : {std::pair{-3072, -3072}, {3072, -2560}, {-2048, -5120}}) Place(b, terrace1, x, y, T::Tree, 64, 0);
    for (auto [x, y] : {std::pair{-3584, -1024}, {-2304, -4096}, {-1536, -1024}, {1536, -1536}, {2304, -4608}, {3584, -1024}})
        Place(b, terrace1, x, y, T::Plant, 36, 2);
    for (auto [x, y] : {std::pair{2560, -11264}, {3584, -9216}, {-3584, -11776}}) Place(b, terrace2, x, y, T::Tree, 72, 4);
    Place(b, stones, -1536, -9728, T::Figure, 40, -8);
    Sprite& rug = Place(b, stones, -1536, -9216, T::Rug, 24, 0);
    rug.flags = SpriteFlag::FloorAligned;
    rug.z -= 64;  // just above the floor, clear of its depth
    Place(b, ramp, 2048, -7168, T::Lamp, 40, -12);
    Place(b, steps[4], 0, -1152, T::Torch, 24, -8);
    // The cave: torches in the dark.
    for (int x : {-1536, 1536}) Place(b, cave, x, -14848, T::Torch, 40, -10);
    Place(b, cave, 0, -13824, T::Crate, 40, 24);

    b.SetStart(0, 5120, -kEye, 1536, static_cast<int16_t>(meadow));
    return b.Build();
}
