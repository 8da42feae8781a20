/*
 * Checks the quads that loading a map builds for its sprites: which sprites get one, where its
 * corners lie, and its texture window, colour and flags. Each test sets up tiles of known size in
 * an Art, loads a one-room map holding the sprites and reads the finished polygon back from the
 * map's list for that sprite. Map units become world units by dividing x and y by 64, with map y
 * turning into negative world Z, and heights by 1024, with negative z upwards. A quad points at a
 * texture owned by the Art, so the Art is declared first and outlives the map. The last test also
 * turns quads to a viewer after loading.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "map/Map.h"
#include "map/SpritePolys.h"
#include "support/MapFixtures.h"

namespace {
constexpr int kTall = 100;   // 32 x 64 tile in a 32 x 64 texture
constexpr int kSquare = 101; // 32 x 32 tile in a 32 x 32 texture
constexpr int kOdd = 102;    // 48 x 40 tile in a 64 x 64 texture

// A square room from -4096 to 4096 on both axes, 64 world units each way from the origin, so the
// sprites of these tests stand well inside its walls.
KitMap OneRoom() {
    KitMap map;
    map.sectors.push_back(MakeSector(0, 4, -8192, 0));
    AddLoop(map, {{-4096, -4096}, {4096, -4096}, {4096, 4096}, {-4096, 4096}});
    return map;
}

std::unique_ptr<Art> Tiles() {
    auto art = MakeArt();
    FakeTile(*art, kTall, 32, 64, 32, 64);
    FakeTile(*art, kSquare, 32, 32, 32, 32);
    FakeTile(*art, kOdd, 48, 40, 64, 64);
    // Tiles 10, 11 and 1405 get the same size and a texture each, so when one is refused a polygon
    // and another is not, the tile number or the repeat must be the reason, not missing art.
    FakeTile(*art, 11, 32, 32, 32, 32);
    FakeTile(*art, 10, 32, 32, 32, 32);
    FakeTile(*art, 1405, 32, 32, 32, 32);
    return art;
}

std::unique_ptr<Map> WithSprite(const Sprite& sprite, Art* art) {
    KitMap file = OneRoom();
    file.sprites.push_back(sprite);
    return LoadMap(file, art);
}

// Follows the first node of the sprite's list, so it may be used only where a polygon exists; a
// sprite that may have none is tested with Empty() instead.
const Poly& PolyOf(const Map& map, int p = 0) { return map.spritePolys[p].first->poly; }
}  // namespace

TEST(SpritePolys, WhichSpritesGetAPolygon) {
    struct Case {
        int16_t tile;
        uint8_t repeatX;
        uint16_t flags;
        bool gets;
    };
    auto art = Tiles();
    // Tile 11 at repeats 4 and 5 brackets the smallest width that is drawn. Tile 9000 has no size
    // set up in Tiles() and still gets a polygon, while a negative tile number does not.
    for (Case c : {Case{10, 32, 0, false}, {1405, 32, 0, false}, {11, 4, 0, false}, {11, 5, 0, true},
                   {kTall, 32, SpriteFlag::Invisible, false}, {kTall, 32, SpriteFlag::Orientation, true},
                   {-3, 32, 0, false}, {9000, 32, 0, true}}) {
        Sprite s = MakeSprite(0, 0, 0, c.tile, 0);
        s.repeatX = c.repeatX;
        s.flags = c.flags;
        auto map = WithSprite(s, art.get());
        // The cast prints the repeat as a number; a uint8_t would be streamed as a character.
        EXPECT_EQ(!map->spritePolys[0].Empty(), c.gets) << c.tile << " repeat " << int(c.repeatX);
    }
}

TEST(SpritePolys, UprightQuadSizeFromTheTileAndRepeats) {
    struct Case {
        uint16_t flags;
        float top, bottom;  // world Y
        uint32_t quadFlags;
    };
    auto art = Tiles();
    using namespace SpriteFlag;
    // The quad is 2r = 256 map units wide, 4 world units, and 8 high, since the tile is twice as
    // tall as it is wide. Centred lowers it by half its height, from 8..0 to 4..-4. OneSided drops
    // the two-sided flag with or without WallAligned.
    for (Case c : {Case{0, 8, 0, PolySprite | PolyTwoSided}, {Centred, 4, -4, PolySprite | PolyTwoSided},
                   {WallAligned, 8, 0, PolySprite | PolyTwoSided}, {WallAligned | OneSided, 8, 0, PolySprite},
                   {OneSided, 8, 0, PolySprite}}) {
        Sprite s = MakeSprite(0, 0, 0, kTall, 0);
        s.flags = c.flags;
        auto map = WithSprite(s, art.get());
        const Poly& p = PolyOf(*map);
        ASSERT_EQ(p.vertexCount, 4);
        // Angle 0: left end at +y (world -Z), right end at -y; r = 32 * 0.125 * 32 = 128.
        const float expected[4][3] = {{0, c.top, -2}, {0, c.top, 2}, {0, c.bottom, 2}, {0, c.bottom, -2}};
        for (int i = 0; i < 4; ++i) {
            // The expected x is 0, where the relative tolerance of EXPECT_FLOAT_EQ would leave no
            // room for the tiny remainder of a sine or cosine, hence a fixed tolerance.
            EXPECT_NEAR(p.vertices[i].x, expected[i][0], 1e-6) << c.flags << " corner " << i;
            EXPECT_FLOAT_EQ(p.vertices[i].y, expected[i][1]) << c.flags << " corner " << i;
            EXPECT_FLOAT_EQ(p.vertices[i].z, expected[i][2]) << c.flags << " corner " << i;
        }
        EXPECT_EQ(p.flags, c.quadFlags) << c.flags;
        EXPECT_EQ(p.texture, art->textures[0][kTall].get());
    }
}

TEST(SpritePolys, TextureWindowShowsTheTileOnceInsetByHalfATexel) {
    struct Case {
        int16_t tile;
        float u0, u1, v0, v1;
    };
    auto art = Tiles();
    // Half a texel is 1/64 across 32 texels and 1/128 across 64. The 48 x 40 tile fills 48/64 =
    // 0.75 and 40/64 = 0.625 of its texture, so its window ends at 0.7421875 and 0.6171875 and
    // never reaches the padding.
    for (Case c : {Case{kTall, 1 / 64.0f, 63 / 64.0f, 1 / 128.0f, 127 / 128.0f},
                   {kOdd, 1 / 128.0f, 0.75f - 1 / 128.0f, 1 / 128.0f, 0.625f - 1 / 128.0f}}) {
        auto map = WithSprite(MakeSprite(0, 0, 0, c.tile, 0), art.get());
        const Poly& p = PolyOf(*map);
        // Corners run top left, top right, bottom right, bottom left, the same order as the
        // positions in the upright test.
        const float u[4] = {c.u0, c.u1, c.u1, c.u0}, v[4] = {c.v0, c.v0, c.v1, c.v1};
        for (int i = 0; i < 4; ++i) {
            EXPECT_FLOAT_EQ(p.vertices[i].u, u[i]) << c.tile << " corner " << i;
            EXPECT_FLOAT_EQ(p.vertices[i].v, v[i]) << c.tile << " corner " << i;
        }
    }
    // A tile without a texture: untextured, the window all zero.
    auto bare = MakeArt();
    FakeTileWithoutTexture(*bare, kTall, 32, 64);
    auto map = WithSprite(MakeSprite(0, 0, 0, kTall, 0), bare.get());
    const Poly& p = PolyOf(*map);
    EXPECT_EQ(p.texture, nullptr);
    for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.vertices[i].u == 0 && p.vertices[i].v == 0);
    EXPECT_FLOAT_EQ(p.vertices[0].y, 8);  // still sized from the art
}

TEST(SpritePolys, ColourFromShadeAndTranslucency) {
    struct Case {
        int8_t shade;
        uint16_t flags;
        uint32_t colour;
    };
    auto art = Tiles();
    using SpriteFlag::Translucent;
    // Each step of shade takes 4 off the channel: 0x7F is 127, and shade 8 gives 127 - 32 = 95, or
    // 0x5F. Shade -40 would give 287 and is held at 255. Translucent changes the alpha alone, from
    // 0xFF to 0x80.
    for (Case c : {Case{0, Translucent, 0x807F7F7Fu}, {0, 0, 0xFF7F7F7Fu}, {8, Translucent, 0x805F5F5Fu},
                   {-40, 0, 0xFFFFFFFFu}}) {
        Sprite s = MakeSprite(0, 0, 0, kTall, 0);
        s.shade = c.shade;
        s.flags = c.flags;
        auto map = WithSprite(s, art.get());
        for (int i = 0; i < 4; ++i) EXPECT_EQ(PolyOf(*map).vertices[i].colour, c.colour) << int(c.shade);
    }
}

TEST(SpritePolys, FloorQuadCornersAroundItsAngle) {
    auto art = MakeArt();
    FakeTile(*art, kSquare, 32, 32, 32, 32);
    struct Case {
        int16_t angle;
        float corners[4][2];  // map x, y of vertices P1, P2, P4, P3
    };
    // r = rl = 32 * 0.125 * 25 = 100.
    for (const Case& c : {Case{0, {{100, 100}, {100, -100}, {-100, -100}, {-100, 100}}},
                          Case{512, {{-100, 100}, {100, 100}, {100, -100}, {-100, -100}}}}) {
        // The height -2048 becomes 2048 / 1024 = 2 world units up, the same at the four corners
        // because the quad lies flat.
        Sprite s = MakeSprite(0, 0, -2048, kSquare, 0);
        s.flags = SpriteFlag::FloorAligned | SpriteFlag::OneSided;  // still two-sided
        s.repeatX = s.repeatY = 25;
        s.angle = c.angle;
        auto map = WithSprite(s, art.get());
        const Poly& p = PolyOf(*map);
        for (int i = 0; i < 4; ++i) {
            EXPECT_NEAR(p.vertices[i].x * 64, c.corners[i][0], 1e-3) << c.angle << " corner " << i;
            EXPECT_NEAR(-p.vertices[i].z * 64, c.corners[i][1], 1e-3) << c.angle << " corner " << i;
            EXPECT_FLOAT_EQ(p.vertices[i].y, 2);
        }
        EXPECT_EQ(p.flags, PolySprite | PolyTwoSided);
        EXPECT_EQ(p.axis, 1);
    }
}

TEST(SpritePolys, TurnToViewerMovesOnlyViewerFacingQuads) {
    auto art = Tiles();
    KitMap file = OneRoom();
    // The unary plus turns each flag into an int like the 0, as a braced list in a range for must
    // have a single type. The order fixes the indices used below: 0 faces the viewer, 1 is
    // wall-aligned, 2 floor-aligned and 3 invisible.
    for (uint16_t flags : {0, +SpriteFlag::WallAligned, +SpriteFlag::FloorAligned, +SpriteFlag::Invisible}) {
        Sprite s = MakeSprite(640, -320, 0, kTall, 0);
        s.flags = flags;
        file.sprites.push_back(s);
    }
    auto map = LoadMap(file, art.get());
    struct Case {
        float yaw;
        float left[2], right[2];  // map x, y
    };
    // r = 128. Yaw 0 looks along +Z (map -y): the quad spans x. The angle,
    // rounded to single precision, lies a hair past the exact one, so the
    // truncation towards zero drops a unit at some ends (767, -319).
    for (const Case& c : {Case{0, {512, -319}, {767, -320}},
                          Case{static_cast<float>(std::numbers::pi / 2), {640, -192}, {639, -447}},
                          Case{static_cast<float>(std::numbers::pi / 4), {549, -229}, {730, -410}}}) {
        // The same map is turned to the three yaws one after another, so the ends must be worked
        // out from the sprite's position each time and not by rotating the quad as the last turn
        // left it. At a yaw of 45 degrees the offset is 128 * 0.7071 = 90.5, so the left end is at
        // 640 - 90.5 = 549.5, cut to 549.
        for (int p = 0; p < 3; ++p) {
            // A copy, since the turn writes into the polygon's own vertices.
            std::vector<PolyVertex> before(map->spritePolys[p].first->poly.vertices.get(),
                                           map->spritePolys[p].first->poly.vertices.get() + 4);
            TurnSpriteToViewer(*map, p, c.yaw);
            const Poly& poly = PolyOf(*map, p);
            if (p != 0) {  // wall- and floor-aligned: untouched
                for (int i = 0; i < 4; ++i) EXPECT_EQ(poly.vertices[i].x, before[i].x) << p;
                continue;
            }
            // Vertices 0 and 3 are the top and bottom of the left end, 1 and 2 those of the right
            // end; each pair must share x and z or the quad would no longer stand upright.
            for (int i : {0, 3}) {
                EXPECT_FLOAT_EQ(poly.vertices[i].x, c.left[0] / 64) << c.yaw;
                EXPECT_FLOAT_EQ(poly.vertices[i].z, -c.left[1] / 64) << c.yaw;
            }
            for (int i : {1, 2}) {
                EXPECT_FLOAT_EQ(poly.vertices[i].x, c.right[0] / 64) << c.yaw;
                EXPECT_FLOAT_EQ(poly.vertices[i].z, -c.right[1] / 64) << c.yaw;
            }
            for (int i = 0; i < 4; ++i) {  // heights and coordinates as built
                EXPECT_EQ(poly.vertices[i].y, before[i].y);
                EXPECT_EQ(poly.vertices[i].u, before[i].u);
            }
        }
    }
    // The invisible sprite has no quad; turning it is a no-op.
    EXPECT_TRUE(map->spritePolys[3].Empty());
    TurnSpriteToViewer(*map, 3, 0.0f);
}
