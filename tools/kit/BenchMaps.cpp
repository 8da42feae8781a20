#include "kit/BenchMaps.h"

#include <algorithm>
#include <cmath>
#include <numbers>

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

// A room whose outline is a comb of about `points` points: teeth 64 wide
// and 1,024 deep along a base 256 deep, seen from the base's middle.
KitMap BuildCombRoom(int points) {
    const int teeth = (points - 2) / 4;
    constexpr int32_t kWidth = 64, kBase = 256, kDepth = 1024;
    MapLoop loop = {{0, 0}, {teeth * 2 * kWidth, 0}};
    for (int t = teeth - 1; t >= 0; --t) {
        const int32_t x = t * 2 * kWidth;
        if (t < teeth - 1) loop.push_back({x + 2 * kWidth, kBase});
        loop.push_back({x + 2 * kWidth, kBase + kDepth});
        loop.push_back({x + kWidth, kBase + kDepth});
        loop.push_back({x + kWidth, kBase});
    }
    loop.push_back({0, kBase});
    MapBuilder b;
    int room = b.AddSector({loop}, Floor(0, T::Sand, 0), Ceiling(-kStorey, T::Plaster, 6),
                           Walls(T::Cliff, 2));
    b.SetStart(teeth * kWidth, kBase / 2, -kEye, 1536, static_cast<int16_t>(room));
    return b.Build();
}

// A room whose outline is a band wound four times round the middle, about
// `points` points in all, seen from inside the band near its outer end.
KitMap BuildSpiralRoom(int points) {
    // The inner side starts kFirst - kWidth from the middle: never across it.
    constexpr double kTurns = 4, kFirst = 4096, kPitch = 5632, kWidth = 2816;
    const int n = std::max(points / 2, 8);
    auto at = [&](int i, double inset) {
        const double t = kTurns * 2 * std::numbers::pi * i / (n - 1);
        const double r = kFirst + kPitch * t / (2 * std::numbers::pi) - inset;
        return MapPoint{static_cast<int32_t>(std::lround(r * std::cos(t))),
                        static_cast<int32_t>(std::lround(r * std::sin(t)))};
    };
    MapLoop loop;
    for (int i = 0; i < n; ++i) loop.push_back(at(i, 0));
    for (int i = n - 1; i >= 0; --i) loop.push_back(at(i, kWidth));
    MapBuilder b;
    int room = b.AddSector({loop}, Floor(0, T::Sand, 0), Ceiling(-kStorey, T::Plaster, 6), Walls(T::Cliff, 2));
    const MapPoint eye = at(n - n / 16, kWidth / 2);
    b.SetStart(eye.x, eye.y, -kEye, 512, static_cast<int16_t>(room));
    return b.Build();
}

std::vector<BenchMap> BuildBenchMaps() {
    return {{"corridor.map", BuildCorridorMap(1000), false},
            {"sprites.map", BuildSpriteRoom(20), true},
            {"star.map", BuildStarRoom(4000), true},
            {"comb.map", BuildCombRoom(4000), true},
            {"spiral.map", BuildSpiralRoom(4000), true}};
}
