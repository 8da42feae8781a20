// Tile numbers and sizes of the demo world's art. The art writer draws each
// of these; the level builder places them. Overlay art (status bar, fonts,
// menus, title) keeps the numbers the front end asks for.
#pragma once

namespace DemoTile {
struct Size {
    int tile, width, height;
};

// Marker for light effectors (sprites with low tag 4); never drawn.
constexpr Size Marker{1, 16, 16};

// Walls.
constexpr Size BrickRed{20, 64, 64};
constexpr Size BrickGrey{21, 64, 64};
constexpr Size Stone{22, 128, 128};
constexpr Size Planks{23, 64, 64};
constexpr Size Metal{24, 32, 32};
constexpr Size Tiles{25, 64, 64};
constexpr Size Concrete{26, 128, 128};
constexpr Size Panel{27, 48, 40};      // not a power of two
constexpr Size Mural{28, 100, 64};     // not a power of two
constexpr Size Cliff{29, 256, 256};
constexpr Size Marble{30, 64, 128};
constexpr Size Wallpaper{31, 32, 64};
// Floors.
constexpr Size Grass{40, 64, 64};
constexpr Size Sand{41, 128, 128};
constexpr Size Water{42, 64, 64};
constexpr Size Checker{43, 32, 32};
constexpr Size Floorboards{44, 64, 64};
constexpr Size Carpet{45, 48, 48};     // not a power of two
constexpr Size Lava{46, 64, 64};
constexpr Size Cobbles{47, 128, 64};
// Ceilings.
constexpr Size Plaster{50, 64, 64};
constexpr Size Beams{51, 128, 64};
constexpr Size LightPanel{52, 32, 32};
// Skies.
constexpr Size SkyDay{60, 256, 128};
constexpr Size SkyDusk{61, 256, 128};
// Masked (index 255 holes).
constexpr Size Grate{70, 64, 64};
constexpr Size Fence{71, 64, 128};
constexpr Size Lattice{72, 32, 64};
// Sprites (transparent backgrounds).
constexpr Size Lamp{100, 16, 48};
constexpr Size Plant{101, 32, 48};
constexpr Size Crate{102, 32, 32};
constexpr Size Sign{103, 48, 32};
constexpr Size Figure{104, 24, 56};
constexpr Size Torch{105, 16, 32};
constexpr Size Tree{106, 64, 96};
constexpr Size Banner{107, 32, 64};
constexpr Size Rug{108, 64, 64};       // for floor-aligned sprites
constexpr Size Puddle{109, 32, 32};    // floor-aligned
constexpr Size Poster{110, 32, 48};    // wall-aligned

// Every tile above, for the painters and the checks that each is drawn.
constexpr Size kAll[] = {
    Marker, BrickRed, BrickGrey, Stone, Planks, Metal, Tiles, Concrete, Panel, Mural, Cliff, Marble,
    Wallpaper, Grass, Sand, Water, Checker, Floorboards, Carpet, Lava, Cobbles, Plaster, Beams,
    LightPanel, SkyDay, SkyDusk, Grate, Fence, Lattice, Lamp, Plant, Crate, Sign, Figure, Torch,
    Tree, Banner, Rug, Puddle, Poster,
};
}  // namespace DemoTile
