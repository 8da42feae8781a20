#include "kit/BenchMaps.h"

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildCorridor(int sectors) {
    constexpr int32_t kWidth = 1024, kLength = 512;
    const DemoTile::Size walls[] = {T::BrickRed, T::Stone, T::Planks, T::Panel};
    MapBuilder b;
    for (int i = 0; i < sectors; ++i) {
        // Runs from y = 0 towards -y; a sill every eighth sector gives the
        // view lower and upper wall parts all along.
        int32_t y1 = -i * kLength, y0 = y1 - kLength;
        int32_t floorZ = i % 8 == 7 ? -512 : 0;
        int8_t shade = static_cast<int8_t>((i * 7) % 24 - 4);
        b.AddSector({RectLoop(0, y0, kWidth, y1)}, Floor(floorZ, i % 2 ? T::Tiles : T::Floorboards, shade),
                    Ceiling(floorZ - kStorey / 2, T::Plaster, shade), Walls(walls[(i / 4) % 4], shade));
    }
    b.SetStart(kWidth / 2, -64, -kEye, 1536, 0);
    return b.Build();
}

KitMap BuildSpriteRoom(int side) {
    constexpr int32_t kSpacing = 384, kMargin = 512;
    const DemoTile::Size sprites[] = {T::Lamp, T::Plant, T::Crate, T::Figure, T::Torch, T::Tree, T::Sign};
    const int32_t size = 2 * kMargin + (side - 1) * kSpacing;
    MapBuilder b;
    int room = b.AddSector({RectLoop(0, -size, size, 0)}, Floor(0, T::Checker, 0), Ceiling(-kStorey, T::Beams, 4),
                           Walls(T::BrickGrey, 2));
    for (int j = 0; j < side; ++j)
        for (int i = 0; i < side; ++i) {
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
    return {{"corridor.map", BuildCorridor(1000), false},
            {"sprites.map", BuildSpriteRoom(20), true},
            {"star.map", BuildStarRoom(4000), true}};
}
