// Episode 1, level 1: a harbour quay under an open sky, with a pillared
// warehouse behind a doorway, a caged office, a pier over the water and a
// sloping arcade that climbs to a garden terrace.
#include "kit/LevelParts.h"

using namespace Level;
namespace T = DemoTile;

KitMap BuildSaltwindQuay() {
    MapBuilder b;
    const SurfaceLook sky = Sky(-2 * kStorey);

    int quay = b.AddSector({RectLoop(0, 0, 8192, 3072)}, Floor(0, T::Cobbles, 4), sky, Walls(T::BrickGrey, 4));
    // The lamplit promenade along the south side.
    int promenade = b.AddSector({RectLoop(0, 3072, 8192, 4096)}, Floor(0, T::Cobbles, -6), sky, Walls(T::BrickGrey, -6));
    // The basin wraps round the pier: a U-shaped outline.
    int water = b.AddSector({{{-6144, -4096}, {0, -4096}, {0, 1536}, {-4096, 1536}, {-4096, 2560}, {0, 2560},
                              {0, 4096}, {-6144, 4096}}},
                            Floor(6144, T::Water, 4), sky, Walls(T::Stone, 6));
    b.WallAt(water, 0, 7).tile = T::Cliff.tile;  // the far harbour wall
    b.WallAt(water, 0, 7).repeatX = 64;
    int pier = b.AddSector({RectLoop(-4096, 1536, 0, 2560)}, Floor(0, T::Floorboards, 0, MapFlag::SwapAxes), sky,
                           Walls(T::Planks));
    int door = b.AddSector({RectLoop(3584, -512, 4608, 0)}, Floor(0, T::Cobbles, 4),
                           Ceiling(-12288, T::Plaster, 8), Walls(T::BrickRed, 4));
    // Warehouse with four pillars.
    int house = b.AddSector({{{1024, -6656}, {7168, -6656}, {7168, -4096}, {7168, -2048}, {7168, -512}, {1024, -512}},
                             PillarLoop(2560, -5120, 2816, -4864),
                             PillarLoop(5376, -5120, 5632, -4864), PillarLoop(2560, -2304, 2816, -2048),
                             PillarLoop(5376, -2304, 5632, -2048)},
                            Floor(0, T::Floorboards, 6, MapFlag::SwapAxes), Ceiling(-24576, T::Beams, 10),
                            Walls(T::BrickRed, 8));
    for (int loop = 1; loop <= 4; ++loop)
        for (int i = 0; i < 4; ++i) b.WallAt(house, loop, i).tile = T::Concrete.tile;
    Wall& mural = b.WallAt(house, 0, 0);
    mural.tile = T::Mural.tile;
    mural.flags = WallFlag::MirrorU;
    mural.repeatX = 24;
    mural.panX = 50;   // centre the picture on the wall
    mural.panY = 32;
    mural.repeatY = 6;
    // The office beyond a grate partition, dim and flickering.
    SurfaceLook officeFloor = Floor(0, T::Carpet, 14);
    officeFloor.panX = 24;  // the carpet's border runs along the walls
    officeFloor.panY = 24;
    int office = b.AddSector({RectLoop(7168, -4096, 9216, -2048)}, officeFloor,
                             Ceiling(-12288, T::LightPanel, 10), Walls(T::Wallpaper, 14));
    // An arcade climbing east: floor and ceiling slope across its first wall (the quay side).
    int arcade = b.AddSector({{{8192, 4096}, {8192, 0}, {12288, 0}, {12288, 4096}}},
                             Sloped(Floor(0, T::Cobbles, 2), -8192, 4096),
                             Sloped(Ceiling(-14336, T::Plaster, 6), -8192, 4096), Walls(T::BrickRed, 6));
    int terrace = b.AddSector({RectLoop(12288, -1024, 16384, 5120)}, Floor(-8192, T::Grass, -4), Sky(-40960),
                              Walls(T::Cliff, 0));

    for (Wall* w : {b.FindWall(house, {7168, -4096}, {7168, -2048}), b.FindWall(office, {7168, -2048}, {7168, -4096})}) {
        w->flags |= WallFlag::Masked;
        w->maskTile = T::Grate.tile;
    }

    // Quay furniture.
    for (int x : {1024, 3072, 5120, 7168}) Place(b, promenade, x, 3840, T::Lamp, 48, -8);
    Place(b, quay, 2048, 1024, T::Crate, 48, 4);
    Place(b, quay, 2432, 1024, T::Crate, 48, 10).angle = 200;
    Sprite& top = Place(b, quay, 2240, 1024, T::Crate, 48, 0);
    top.z -= 6144 + 3072;  // on top of the two, centred on its own middle
    top.flags = SpriteFlag::Centred;
    Place(b, quay, 6400, 1536, T::Figure, 36, 2);
    Sprite& puddle = Place(b, quay, 5632, 2816, T::Puddle, 48, 0);
    puddle.flags = SpriteFlag::FloorAligned;
    puddle.z -= 64;  // just above the floor, clear of its depth
    HangOnWall(b, quay, {0, 0}, {8192, 0}, 0.38, 9216, T::Sign, 40);
    // A sign one can only read from the front, on the other side of the doorway.
    HangOnWall(b, quay, {0, 0}, {8192, 0}, 0.62, 9216, T::Poster, 40).flags |= SpriteFlag::OneSided;
    // Markers that must not be drawn: a low tile, a reserved tile, a tiny repeat, a hidden figure.
    Place(b, quay, 512, 512, {5, 16, 16});
    Place(b, quay, 640, 512, {1405, 16, 16});
    Place(b, quay, 768, 512, T::Crate, 4);
    Place(b, quay, 896, 512, T::Figure, 36).flags = SpriteFlag::Invisible;

    // The pier: bollards, a lamp at the end and a translucent watcher.
    Place(b, pier, -3840, 1792, T::Lamp, 48, -12);
    Place(b, pier, -2048, 1700, T::Crate, 16, 8);
    Place(b, pier, -2048, 2400, T::Crate, 16, 8);
    Place(b, pier, -3328, 2048, T::Figure, 36, -4).flags = SpriteFlag::Translucent;

    // Warehouse: crates between the pillars, a rug, lanterns, a flicker.
    for (int i = 0; i < 5; ++i) Place(b, house, 1536 + 384 * i, -6144, T::Crate, 48, static_cast<int8_t>(4 * i));
    Sprite& rug = Place(b, house, 4096, -3584, T::Rug, 40, 4);
    rug.flags = SpriteFlag::FloorAligned;
    rug.angle = 256;
    rug.z -= 64;  // just above the floor, clear of its depth
    for (int x : {2688, 5504}) Place(b, house, x, -3584, T::Torch, 40, -16);
    FlickerLight(b, house, 4096, -1024, 20);
    HangOnWall(b, house, {1024, -512}, {1024, -6656}, 0.5, 6144, T::Banner, 64);

    // Office: desk crates, a plant, a poster and a lamp that flickers.
    Place(b, office, 8704, -3584, T::Crate, 40, 12);
    Place(b, office, 8960, -2304, T::Plant, 40, 10);
    Place(b, office, 8704, -2560, T::Lamp, 32, -4);
    HangOnWall(b, office, {9216, -4096}, {9216, -2048}, 0.5, 7168, T::Poster, 40);
    FlickerLight(b, office, 8192, -3072, 26);

    // Terrace: trees, plants and a lamp.
    for (auto [x, y] : {std::pair{13312, 0}, {15360, 1024}, {14336, 3584}, {15872, 4608}})
        Place(b, terrace, x, y, T::Tree, 64, -2);
    for (auto [x, y] : {std::pair{12800, 4608}, {13824, 1536}, {15872, -512}}) Place(b, terrace, x, y, T::Plant, 48);
    Place(b, arcade, 10240, 2048, T::Lamp, 40, -10);

    // Orientation bits 0x30 lie flat too.
    Place(b, door, 4096, -256, T::Puddle, 24).flags = SpriteFlag::FloorAligned | SpriteFlag::WallAligned;
    b.SetStart(4096, 3584, -kEye, 1536, static_cast<int16_t>(promenade));
    return b.Build();
}
