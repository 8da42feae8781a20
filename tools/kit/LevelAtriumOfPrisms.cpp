// Episode 3, level 1: an octagonal atrium ringed by columns, round a
// star-shaped prism of glass whose solid crown rises to the vaulted ceiling;
// entered from a panelled hall.
#include <cmath>
#include <numbers>

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

namespace {
MapPoint OnCircle(int32_t cx, int32_t cy, double r, double turns) {
    double a = turns * 2 * std::numbers::pi;
    return {cx + static_cast<int32_t>(std::lround(r * std::cos(a))), cy + static_cast<int32_t>(std::lround(r * std::sin(a)))};
}
}  // namespace

KitMap BuildAtriumOfPrisms() {
    MapBuilder b;
    const int32_t cy = -5676;  // the octagon's south edge lies on y = 0
    int hall = b.AddSector({RectLoop(-2048, 0, 2048, 4096)}, Floor(0, T::Carpet, 2, MapFlag::AlignFirstWall),
                           Ceiling(-kStorey, T::Plaster, 0, MapFlag::MirrorU), Walls(T::Panel, 2, WallFlag::MirrorU));
    Wall& mural = b.WallAt(hall, 0, 2);  // the south wall, behind the start
    mural.tile = T::Mural.tile;
    mural.flags = 0;
    mural.repeatX = 16;
    MapLoop star = Star(0, cy, 2560, 1280, 6, -512);
    std::vector<MapLoop> atriumLoops{CircleLoop(0, cy, 6144, 8, 128), Reversed(star)};
    for (int i = 0; i < 8; ++i) {
        MapPoint c = OnCircle(0, cy, 4352, (i + 0.5) / 8);
        atriumLoops.push_back(PillarLoop(c.x - 192, c.y - 192, c.x + 192, c.y + 192));
    }
    int atrium = b.AddSector(atriumLoops, Floor(0, T::Checker, 0, MapFlag::MirrorU | MapFlag::Scale8),
                             Ceiling(-2 * kStorey, T::LightPanel, -6, MapFlag::Scale8), Walls(T::Marble, 0));
    for (int i = 0; i < 8; i += 2) b.WallAt(atrium, 0, i).flags = WallFlag::MirrorV;
    for (int loop = 2; loop < 10; ++loop)
        for (int i = 0; i < 4; ++i) {
            b.WallAt(atrium, loop, i).tile = T::Stone.tile;
            b.WallAt(atrium, loop, i).shade = 22;  // dark columns against the bright marble
        }
    // The prism: glass on every face (seen from the atrium), its inside lit.
    int prism = b.AddSector({star}, Floor(-512, T::Tiles, -8, MapFlag::SwapAxes | MapFlag::MirrorV),
                            Ceiling(-20480, T::Plaster, -4, MapFlag::AlignFirstWall), Walls(T::Metal, -4));
    for (int i = 0; i < b.LoopSize(atrium, 1); ++i) {
        Wall& w = b.WallAt(atrium, 1, i);
        w.flags = WallFlag::Masked | WallFlag::Translucent;
        w.maskTile = T::Grate.tile;
        w.tile = T::Metal.tile;
    }

    // The hall.
    for (int x : {-1536, 1536}) Place(b, hall, x, 512, T::Lamp, 40, -12);
    for (int x : {-1536, 1536}) Place(b, hall, x, 3584, T::Plant, 40, 0);
    HangOnWall(b, hall, {2048, 0}, {2048, 4096}, 0.5, 7168, T::Poster, 40);
    HangOnWall(b, hall, {-2048, 4096}, {-2048, 0}, 0.5, 7168, T::Poster, 40);
    Sprite& runner = Place(b, hall, 0, 2048, T::Rug, 48, 0);
    runner.flags = SpriteFlag::FloorAligned;
    runner.angle = 512;
    runner.z -= 64;  // just above the floor, clear of its depth
    // The atrium: banners on every wall but the one open to the hall, lamps, visitors.
    MapLoop octagon = CircleLoop(0, cy, 6144, 8, 128);
    for (int i = 0; i < 8; ++i)
        if (i != 1) HangOnWall(b, atrium, octagon[i], octagon[(i + 1) % 8], 0.5, 12288, T::Banner, 64);
    for (int i = 0; i < 8; ++i) {
        MapPoint p = OnCircle(0, cy, 3584, i / 8.0);
        Place(b, atrium, p.x, p.y, i % 2 ? T::Lamp : T::Figure, 36, static_cast<int8_t>(i % 2 ? -14 : 4));
    }
    for (int i = 0; i < 4; ++i) {
        MapPoint p = OnCircle(0, cy, 5120, (i + 0.5) / 4);
        Sprite& mat = Place(b, atrium, p.x, p.y, T::Rug, 24, 8);
        mat.flags = SpriteFlag::FloorAligned | SpriteFlag::OneSided;
        mat.angle = static_cast<int16_t>(256 + 512 * i);
        mat.z -= 64;  // just above the floor, clear of its depth
    }
    // Inside the prism: a pale, translucent guardian.
    Place(b, prism, 0, cy, T::Figure, 48, -16).flags = SpriteFlag::Translucent;
    Sprite& glow = Place(b, prism, 0, cy, T::Puddle, 48, -20);
    glow.flags = SpriteFlag::FloorAligned | SpriteFlag::Translucent;
    glow.z -= 64;  // just above the floor, clear of its depth

    b.SetStart(0, 3584, -kEye, 1536, static_cast<int16_t>(hall));
    return b.Build();
}
