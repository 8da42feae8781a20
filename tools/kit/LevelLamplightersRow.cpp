// Episode 1, level 3: an evening street of lamps leading to an octagonal
// plaza that rings a raised star-shaped fountain, with a shop on one side
// and a dark, flickering back alley on the other.
#include <cmath>
#include <numbers>

#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildLamplightersRow() {
    MapBuilder b;
    const SurfaceLook dusk = Sky(-2 * kStorey, T::SkyDusk, 4);
    // The street in bands: pools of lamplight, brighter towards the plaza,
    // between darker stretches.
    const int32_t cuts[] = {0, 768, 2048, 2816, 4096, 4864, 6144, 6912, 8192};
    for (int i = 0; i < 8; ++i) {
        bool lit = i % 2;
        int8_t shade = static_cast<int8_t>(lit ? -8 + 2 * i : 14 + 2 * i);
        b.AddSector({RectLoop(-1024, cuts[i], 1024, cuts[i + 1])}, Floor(0, T::Cobbles, shade), dusk,
                    Walls(T::BrickRed, static_cast<int8_t>(shade + 2)));
    }
    auto street = [&](int32_t x, int32_t y) { return b.SectorContaining(x, y); };
    const int32_t cy = -3784;  // the octagon's south edge lies on y = 0
    MapLoop star = Star(0, cy, 1536, 768, 8, 64);
    int plaza = b.AddSector({CircleLoop(0, cy, 4096, 8, 128), Reversed(star)}, Floor(0, T::Cobbles, 4), dusk,
                            Walls(T::Wallpaper, 6));
    int fountain = b.AddSector({star}, Floor(-1024, T::Tiles, -4, MapFlag::AlignFirstWall), dusk,
                               Walls(T::Marble, -2, WallFlag::AlignBottom));
    int shopDoor = b.AddSector({RectLoop(-1280, 3584, -1024, 4608)}, Floor(0, T::Planks, 8),
                               Ceiling(-11264, T::Planks, 10), Walls(T::Planks, 10));
    int shop = b.AddSector({RectLoop(-5120, 2048, -1280, 6144), PillarLoop(-3328, 3840, -3072, 4352)},
                           Floor(0, T::Carpet, 6), Ceiling(-13312, T::LightPanel, -6), Walls(T::Wallpaper, 4));
    int alley = b.AddSector({{{1024, 4096}, {4096, 4096}, {4096, 1024}, {5120, 1024}, {5120, 5120}, {1024, 5120}}},
                            Floor(0, T::Cobbles, 26), Ceiling(-12288, T::Beams, 28), Walls(T::BrickGrey, 26));

    // Street lamps, brighter towards the plaza.
    for (int i = 0; i < 4; ++i) {
        int8_t shade = static_cast<int8_t>(-16 + 6 * i);
        Place(b, street(-768, 1024 + 2048 * i), -768, 1024 + 2048 * i, T::Lamp, 48, shade);
        Place(b, street(768, 1792 + 2048 * i), 768, 1792 + 2048 * i, T::Lamp, 48, shade);
    }
    HangOnWall(b, street(1000, 2867), {1024, 0}, {1024, 8192}, 0.35, 8192, T::Sign, 40);
    HangOnWall(b, street(-1000, 6144 + 200), {-1024, 8192}, {-1024, 0}, 0.22, 8192, T::Poster, 40);
    Place(b, street(256, 3072), 256, 3072, T::Figure, 36, 0);
    // The plaza ring: lamps round the fountain, benches, trees.
    for (int i = 0; i < 8; ++i) {
        double a = (i * 256 + 128) * std::numbers::pi / 1024.0;
        Place(b, plaza, static_cast<int32_t>(2816 * std::cos(a)), cy + static_cast<int32_t>(2816 * std::sin(a)),
              i % 2 ? T::Lamp : T::Tree, i % 2 ? 48 : 40, static_cast<int8_t>(i % 2 ? -12 : 2));
    }
    Place(b, plaza, -2048, cy + 2048, T::Crate, 32, 6);
    Place(b, fountain, 0, cy, T::Figure, 48, -6);
    Sprite& pool = Place(b, fountain, 0, cy, T::Puddle, 64, -8);
    pool.flags = SpriteFlag::FloorAligned | SpriteFlag::Translucent;
    pool.z -= 64;  // just above the floor, clear of its depth
    // The shop: a counter, shelves, a lamp that flickers.
    Place(b, shop, -2048, 2560, T::Crate, 40, 2);
    Place(b, shop, -2048, 3072, T::Crate, 40, 4);
    Place(b, shop, -4608, 5632, T::Plant, 40, 0);
    Place(b, shop, -4608, 2560, T::Lamp, 32, -10);
    FlickerLight(b, shop, -4096, 4096, 14);
    HangOnWall(b, shop, {-5120, 6144}, {-5120, 2048}, 0.5, 7168, T::Banner, 48);
    Place(b, shopDoor, -1152, 4096, T::Rug, 8, 4).flags = SpriteFlag::FloorAligned;
    // The alley: dark, one torch, a flicker.
    Place(b, alley, 4608, 1536, T::Torch, 32, -4);
    Place(b, alley, 2560, 4608, T::Crate, 40, 24);
    Place(b, alley, 4608, 4608, T::Figure, 36, 30);
    FlickerLight(b, alley, 3072, 4608, 36);

    b.SetStart(0, 7168, -kEye, 1536, static_cast<int16_t>(street(0, 7168)));
    return b.Build();
}
