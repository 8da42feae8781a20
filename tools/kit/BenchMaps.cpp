/*
 * Builds the benchmark maps, each paired with its entry name and the way the camera moves. Both
 * rooms made here are a single sector, added first because the sprites and the start position need
 * its index.
 */
#include "kit/BenchMaps.h"

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildSpriteRoom(int side) {
    constexpr int32_t kSpacing = 384, kMargin = 512;
    const DemoTile::Size sprites[] = {T::Lamp, T::Plant, T::Crate, T::Figure, T::Torch, T::Tree, T::Sign};
    // A margin on both sides plus the gaps between sprites: 20 a side gives 1024 + 19 * 384 =
    // 8320.
    const int32_t size = 2 * kMargin + (side - 1) * kSpacing;
    MapBuilder b;
    int room = b.AddSector({RectLoop(0, -size, size, 0)}, Floor(0, T::Checker, 0), Ceiling(-kStorey, T::Beams, 4),
                           Walls(T::BrickGrey, 2));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
            // Steps of 3 and 5 modulo 7 make neighbours in a row or column differ in kind.
            const DemoTile::Size& t = sprites[(i * 3 + j * 5) % 7];
            Place(b, room, kMargin + i * kSpacing, -size + kMargin + j * kSpacing, t, 24,
                  static_cast<int8_t>((i + j) % 12));
        }
    // Between four sprites, not on one.
    b.SetStart(size / 2 + kSpacing / 2, -size / 2 - kSpacing / 2, -kEye, 1536, static_cast<int16_t>(room));
    return b.Build();
}

KitMap BuildStarRoom(int points) {
    constexpr int32_t kOuter = 24576, kInner = 20480;
    MapBuilder b;
    int room = b.AddSector({Star(0, 0, kOuter, kInner, points / 2, 0)}, Floor(0, T::Sand, 0),
                           Ceiling(-kStorey, T::Plaster, 6), Walls(T::Cliff, 2));
    b.SetStart(0, 0, -kEye, 1536, static_cast<int16_t>(room));
    return b.Build();
}

std::vector<BenchMap> BuildBenchMaps() {
    return {{"corridor.map", BuildCorridorMap(1000), false},
            {"sprites.map", BuildSpriteRoom(20), true},
            {"star.map", BuildStarRoom(4000), true}};
}
