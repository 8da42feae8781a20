// Episode 4, level 1: a vaulted gatehouse opens on a bottomless chasm. A
// bare stone bridge climbs across the void to an L-shaped forge cavern that
// glows beside a pool of lava.
#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildBasaltGate() {
    MapBuilder b;
    // The gatehouse vault rises away from its south wall, its first wall.
    int gate = b.AddSector({{{2048, 4096}, {-2048, 4096}, {-2048, 0}, {2048, 0}}}, Floor(0, T::Cobbles, 12),
                           Sloped(Ceiling(-12288, T::Stone, 14), -8192, 4096), Walls(T::Stone, 12));
    // The chasm has no floor to draw: a sky floor far below.
    const SurfaceLook voidFloor{2 * kStorey, static_cast<int16_t>(T::Lava.tile), MapFlag::Sky, 0, 0};
    const SurfaceLook vault = Ceiling(-2 * kStorey, T::Stone, 24);
    int westChasm = b.AddSector({RectLoop(-6144, -8192, -768, 0)}, voidFloor, vault, Walls(T::Cliff, 20));
    int eastChasm = b.AddSector({RectLoop(768, -8192, 6144, 0)}, voidFloor, vault, Walls(T::Cliff, 22));
    int bridge = b.AddSector({{{768, 0}, {-768, 0}, {-768, -8192}, {768, -8192}}},
                             Sloped(Floor(0, T::Cobbles, 16), -2048, 8192), vault, Walls(T::Stone, 16));
    int forge = b.AddSector({{{-4096, -14336}, {0, -14336}, {0, -11264}, {4096, -11264}, {4096, -8192}, {-4096, -8192}}},
                            Floor(-2048, T::Sand, 6), Sloped(Ceiling(-24576, T::Stone, 8), 8192, 6144),
                            Walls(T::BrickGrey, 8));
    int lava = b.AddSector({RectLoop(-6144, -14336, -4096, -8192)}, Floor(-1024, T::Lava, -24), Ceiling(-22528, T::Stone, -8),
                           Walls(T::Stone, -6));

    // Gatehouse: braziers either side of the opening, a warden, a flicker.
    for (int x : {-1536, 1536}) Place(b, gate, x, 512, T::Torch, 48, -16);
    Place(b, gate, -1536, 3584, T::Figure, 36, 10);
    HangOnWall(b, gate, {-2048, 4096}, {-2048, 0}, 0.5, 7168, T::Banner, 48);
    HangOnWall(b, gate, {2048, 0}, {2048, 4096}, 0.5, 7168, T::Banner, 48);
    FlickerLight(b, gate, 0, 2048, 30);
    // The bridge: lanterns along it.
    for (int y = -1024; y > -8192; y -= 2048) Place(b, bridge, y % 4096 ? -512 : 512, y, T::Lamp, 32, -10);
    // The forge: anvils, smiths, flickering fire.
    Place(b, forge, -2048, -12288, T::Crate, 40, 2);
    Place(b, forge, -1024, -13312, T::Figure, 36, 0);
    Place(b, forge, 2048, -9728, T::Figure, 36, 6);
    for (int x : {-3584, -512}) Place(b, forge, x, -13824, T::Torch, 48, -20);
    Place(b, forge, 3584, -8704, T::Torch, 48, -18);
    FlickerLight(b, forge, 0, -9216, 20);
    HangOnWall(b, forge, {-4096, -14336}, {0, -14336}, 0.5, 8192, T::Sign, 48);
    Sprite& ember = Place(b, lava, -5120, -11264, T::Puddle, 64, -30);
    ember.flags = SpriteFlag::FloorAligned | SpriteFlag::Translucent;
    ember.z -= 64;  // just above the floor, clear of its depth

    (void)westChasm, (void)eastChasm;
    b.SetStart(0, 3584, -kEye, 1536, static_cast<int16_t>(gate));
    return b.Build();
}
