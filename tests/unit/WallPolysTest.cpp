/*
 * Builds small maps in memory, loads them and checks the wall polygons that come out: corners,
 * texture coordinates, colours, flags and which parts exist. Square() is one closed room for
 * one-sided walls, while RoomRow(2) gives two joined rooms whose shared wall is wall 1 of room 0.
 * A test edits the file-side map first and then calls LoadMap, because the polygons are built from
 * what the map holds at that moment. Solid parts and middle parts arrive in separate lists per
 * room. The polygons belong to the loaded map, so it must outlive every pointer or reference taken
 * from it.
 */
#include <gtest/gtest.h>

#include <string>

#include "map/Map.h"
#include "support/MapFixtures.h"

namespace {
// The two textured tiles differ in size, 64 and 32, and the third has a size but no texture.
constexpr int kTile = 20, kMaskTile = 21, kBare = 22;

// Heights grow downwards, so the ceiling at -8192 lies above the floor at 0. In the polygons x is
// divided by 64 and height by -1024, which makes each wall 16 long and 8 high.
KitMap Square() {
    KitMap map;
    map.sectors.push_back(MakeSector(0, 4, -8192, 0));
    AddLoop(map, {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
    for (Wall& w : map.walls) w.tile = kTile;
    return map;
}

std::unique_ptr<Art> Tiles() {
    auto art = MakeArt();
    FakeTile(*art, kTile, 64, 64, 64, 64);
    FakeTile(*art, kMaskTile, 32, 32, 32, 32);
    FakeTileWithoutTexture(*art, kBare, 64, 64);
    return art;
}

// The list must not be empty, as its first node is read unchecked. In Square() that first polygon
// comes from wall 0, which is why the tests below edit walls[0].
const Poly& First(const PolyList& list) { return list.first->poly; }

// Room 0's wall 1 faces room 1; the polygons of room 0 built from it.
struct WallParts {
    // A missing lower part leaves the upper one at index 0, so an index is only meaningful once
    // the size is known.
    std::vector<const Poly*> solid;   // lower and upper parts, in that order
    std::vector<const Poly*> masked;  // the middle part
};
WallParts PartsOfWall1(const Map& map) {
    WallParts parts;
    for (const Poly* p : PolysOf(map.solidPolys[0]))
        if (p->source == 1) parts.solid.push_back(p);
    // The masked list is taken whole, without a source check, so a caller may give a middle part
    // to wall 1 only.
    parts.masked = PolysOf(map.maskedPolys[0]);
    return parts;
}
}  // namespace

TEST(WallPolys, OneSidedWallCornersRunBottomTopTopBottom) {
    auto art = Tiles();
    auto map = LoadMap(Square(), art.get());
    const Poly& p = First(map->solidPolys[0]);
    ASSERT_EQ(p.vertexCount, 4);
    // The wall runs from (0,0) to (1024,0): corners 0 and 1 stand at its start, 2 and 3 at its
    // end. The texture coordinate tests rely on this order.
    const float expected[4][3] = {{0, 0, 0}, {0, 8, 0}, {16, 8, 0}, {16, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(p.vertices[i].x, expected[i][0]) << i;
        EXPECT_FLOAT_EQ(p.vertices[i].y, expected[i][1]) << i;
        EXPECT_FLOAT_EQ(p.vertices[i].z, expected[i][2]) << i;
        EXPECT_EQ(p.vertices[i].secondU, 0.0f);
    }
    EXPECT_EQ(p.source, 0);
    EXPECT_EQ(p.sourceSector, 0);
    EXPECT_EQ(p.texture, art->textures[0][kTile].get());
    EXPECT_EQ(p.flags, uint32_t{PolyTwoSided});  // neither masked nor one-way
    EXPECT_EQ(p.axis, 2);                        // flat in Z
}

TEST(WallPolys, HorizontalTextureCoordinatesFromPanRepeatAndMirror) {
    // Repeat 8 spans 64 texels, once across the 64-wide tile, and pan 32 adds half a tile. For {4,
    // 16} the wall spans 32 texels from texel 16, so u runs from 0.25 to 0.75. Mirroring swaps the
    // two ends after the pan is added.
    struct Case {
        uint8_t repeatX, panX;
        uint16_t flags;
        float u0, u1;
    };
    auto art = Tiles();
    for (Case c : {Case{8, 0, 0, 0, 1}, {8, 32, 0, 0.5f, 1.5f}, {8, 32, WallFlag::MirrorU, 1.5f, 0.5f},
                   {16, 0, 0, 0, 2},
                   {4, 16, 0, 0.25f, 0.75f}}) {
        KitMap file = Square();
        file.walls[0].repeatX = c.repeatX;
        file.walls[0].panX = c.panX;
        file.walls[0].flags = c.flags;
        auto map = LoadMap(file, art.get());
        const Poly& p = First(map->solidPolys[0]);
        const float u[4] = {c.u0, c.u0, c.u1, c.u1};
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(p.vertices[i].u, u[i]) << int(c.panX) << " corner " << i;
    }
}

TEST(WallPolys, VerticalTextureCoordinatesFromHeightPanAndFlags) {
    // At repeat 8 the height 8192 covers half the texture, and pan counts in 256ths, so 128 adds
    // 0.5. Without AlignBottom v is zero at the ceiling, and with it zero at the floor, so the top
    // becomes -0.5. MirrorV changes the sign.
    struct Case {
        uint8_t repeatY, panY;
        uint16_t flags;
        float vBottom, vTop;  // floor at 0, ceiling at -8192
    };
    auto art = Tiles();
    for (Case c : {Case{8, 0, 0, 0.5f, 0}, {8, 0, WallFlag::MirrorV, -0.5f, 0}, {8, 128, 0, 1.0f, 0.5f},
                   {16, 0, 0, 1.0f, 0}, {8, 0, WallFlag::AlignBottom, 0, -0.5f},
                   {8, 0, WallFlag::AlignBottom | WallFlag::MirrorV, 0, 0.5f}}) {
        KitMap file = Square();
        file.walls[0].repeatY = c.repeatY;
        file.walls[0].panY = c.panY;
        file.walls[0].flags = c.flags;
        auto map = LoadMap(file, art.get());
        const Poly& p = First(map->solidPolys[0]);
        const std::string at = "flags " + std::to_string(c.flags) + " pan " + std::to_string(c.panY);
        EXPECT_FLOAT_EQ(p.vertices[0].v, c.vBottom) << at;
        EXPECT_FLOAT_EQ(p.vertices[1].v, c.vTop) << at;
        EXPECT_FLOAT_EQ(p.vertices[2].v, c.vTop) << at;
        EXPECT_FLOAT_EQ(p.vertices[3].v, c.vBottom) << at;
    }
}

TEST(WallPolys, ShadeGivesTheGreyOnEveryCorner) {
    // The expected grey is 127 - 4 * shade, held within 0 to 255. Shade 8 gives 95 (0x5F) and 31
    // gives 3, while 32 would give -1 and becomes 0.
    struct Case {
        int8_t shade;
        uint32_t colour;
    };
    for (Case c : {Case{0, 0xFF7F7F7Fu}, {8, 0xFF5F5F5Fu}, {-32, 0xFFFFFFFFu}, {-100, 0xFFFFFFFFu},
                   {31, 0xFF030303u}, {32, 0xFF000000u}, {127, 0xFF000000u}, {-1, 0xFF838383u}}) {
        KitMap file = Square();
        file.walls[0].shade = c.shade;
        auto map = LoadMap(file);
        const Poly& p = First(map->solidPolys[0]);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(p.vertices[i].colour, c.colour) << int(c.shade);
            EXPECT_EQ(p.builtColours[i], c.colour) << int(c.shade);
        }
    }
}

TEST(WallPolys, TilesWithoutArtGiveUntexturedParts) {
    auto art = Tiles();
    // These are a tile with a size but no texture, a negative number, the largest int16_t and a
    // number that was given no art.
    for (int16_t tile : {int16_t{kBare}, int16_t{-5}, int16_t{32767}, int16_t{23}}) {
        KitMap file = Square();
        file.walls[0].tile = tile;
        // With both pans set, zero coordinates show that the pan is dropped too, not merely that
        // the wall had none.
        file.walls[0].panX = 32;
        file.walls[0].panY = 64;
        auto map = LoadMap(file, art.get());
        const Poly& p = First(map->solidPolys[0]);
        EXPECT_EQ(p.texture, nullptr) << tile;
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(p.vertices[i].u == 0 && p.vertices[i].v == 0) << tile;
    }
}

TEST(WallPolys, WhichPartsATwoSidedWallGets) {
    // A smaller height is a higher place. The lower part needs a higher floor beyond and no sky on
    // either floor. The upper part needs a lower ceiling beyond and vanishes only when both
    // ceilings are sky. The middle part depends on Masked or OneWay, not on the heights.
    struct Case {
        const char* what;
        int32_t floor0, floor1, ceiling0, ceiling1;
        uint16_t floorSky0, floorSky1, ceilingSky0, ceilingSky1;
        uint16_t wallFlags;
        bool lower, upper, middle;
    };
    const Case cases[] = {
        {"level", 0, 0, -8192, -8192, 0, 0, 0, 0, 0, false, false, false},
        {"step up beyond", 0, -1024, -8192, -8192, 0, 0, 0, 0, 0, true, false, false},
        {"step down beyond", -1024, 0, -8192, -8192, 0, 0, 0, 0, 0, false, false, false},
        {"lower ceiling beyond", 0, 0, -8192, -4096, 0, 0, 0, 0, 0, false, true, false},
        {"both steps", 0, -1024, -8192, -4096, 0, 0, 0, 0, 0, true, true, false},
        {"sky floor here", 0, -1024, -8192, -8192, 1, 0, 0, 0, 0, false, false, false},
        {"sky floor beyond", 0, -1024, -8192, -8192, 0, 1, 0, 0, 0, false, false, false},
        {"sky ceiling here", 0, 0, -8192, -4096, 0, 0, 1, 0, 0, false, true, false},
        {"sky ceiling beyond", 0, 0, -8192, -4096, 0, 0, 0, 1, 0, false, true, false},
        {"two sky ceilings", 0, 0, -8192, -4096, 0, 0, 1, 1, 0, false, false, false},
        {"masked", 0, 0, -8192, -8192, 0, 0, 0, 0, WallFlag::Masked, false, false, true},
        {"one-way", 0, 0, -8192, -8192, 0, 0, 0, 0, WallFlag::OneWay, false, false, true},
        {"translucent alone", 0, 0, -8192, -8192, 0, 0, 0, 0, WallFlag::Translucent, false, false, false},
    };
    for (const Case& c : cases) {
        KitMap file = RoomRow(2);
        file.sectors[0].floorZ = c.floor0;
        file.sectors[1].floorZ = c.floor1;
        file.sectors[0].ceilingZ = c.ceiling0;
        file.sectors[1].ceilingZ = c.ceiling1;
        file.sectors[0].floorFlags = c.floorSky0;
        file.sectors[1].floorFlags = c.floorSky1;
        file.sectors[0].ceilingFlags = c.ceilingSky0;
        file.sectors[1].ceilingFlags = c.ceilingSky1;
        file.walls[1].flags = c.wallFlags;
        auto map = LoadMap(file);
        const WallParts parts = PartsOfWall1(*map);
        // Stopping on a wrong count keeps the indexing below within the list.
        ASSERT_EQ(parts.solid.size(), size_t{c.lower} + size_t{c.upper}) << c.what;
        ASSERT_EQ(parts.masked.size(), size_t{c.middle}) << c.what;
        if (c.lower) {  // bottom on this floor, top on the floor beyond
            EXPECT_FLOAT_EQ(parts.solid[0]->vertices[0].y, -c.floor0 / 1024.0f) << c.what;
            EXPECT_FLOAT_EQ(parts.solid[0]->vertices[1].y, -c.floor1 / 1024.0f) << c.what;
        }
        if (c.upper) {  // bottom on the ceiling beyond, top on this ceiling
            // The upper part is last whether or not a lower one precedes it.
            const Poly* upper = parts.solid.back();
            EXPECT_FLOAT_EQ(upper->vertices[0].y, -c.ceiling1 / 1024.0f) << c.what;
            EXPECT_FLOAT_EQ(upper->vertices[1].y, -c.ceiling0 / 1024.0f) << c.what;
        }
        for (const Poly* p : parts.solid) EXPECT_EQ(p->flags, uint32_t{PolyTwoSided}) << c.what;
    }
}

TEST(WallPolys, MiddlePartOfATwoSidedWall) {
    struct Case {
        uint16_t flags;
        int tile;
        uint32_t alpha;
    };
    auto art = Tiles();
    using namespace WallFlag;
    // Masked walls show maskTile, while a one-way wall shows its ordinary tile. Translucent only
    // lowers the alpha to 0x80, and the grey 0x5F comes from shade 8.
    for (Case c : {Case{Masked, kMaskTile, 0xFF}, {Masked | Translucent, kMaskTile, 0x80}, {OneWay, kTile, 0xFF},
                   {OneWay | Translucent, kTile, 0x80}}) {
        KitMap file = RoomRow(2);
        for (Wall& w : file.walls) w.tile = kTile;
        file.walls[1].maskTile = kMaskTile;
        file.walls[1].flags = c.flags;
        file.walls[1].shade = 8;
        auto map = LoadMap(file, art.get());
        // First() would read through a null pointer if the middle part were missing.
        ASSERT_FALSE(map->maskedPolys[0].Empty());
        const Poly& p = First(map->maskedPolys[0]);
        EXPECT_EQ(p.texture, art->textures[0][c.tile].get()) << c.flags;
        EXPECT_EQ(p.flags, 0u) << c.flags;  // culled on one side
        EXPECT_EQ(p.vertices[0].colour, (c.alpha << 24) | 0x5F5F5Fu) << c.flags;
        EXPECT_EQ(p.source, 1);
    }
    // A one-sided wall ignores the translucent flag.
    KitMap file = Square();
    file.walls[0].flags = WallFlag::Translucent;
    EXPECT_EQ(First(LoadMap(file)->solidPolys[0]).vertices[0].colour, 0xFF7F7F7Fu);
}

TEST(WallPolys, ReferenceHeightOfEachPart) {
    // Room 0: floor 0, ceiling -8192. Room 1: floor -1024, ceiling -4096.
    // With repeatY 8 on a 64-texel texture, v = (h - zref) / 16384.
    struct Case {
        // The lower part measures from the floor beyond, or with AlignBottom from this room's
        // ceiling: (-1024 + 8192) / 16384. The upper part measures from the ceiling beyond, or
        // with AlignBottom from this ceiling: (-4096 + 8192) / 16384. The middle part measures
        // from this ceiling either way.
        const char* part;
        uint16_t flags;
        int corner;
        float v;
    };
    auto art = Tiles();
    using namespace WallFlag;
    for (Case c : {Case{"lower", 0, 1, 0.0f}, {"lower", AlignBottom, 1, 7168 / 16384.0f}, {"upper", 0, 0, 0.0f},
                   {"upper", AlignBottom, 0, 4096 / 16384.0f}, {"middle", Masked, 1, 4096 / 16384.0f},
                   {"middle", Masked | AlignBottom, 1, 4096 / 16384.0f}}) {
        KitMap file = RoomRow(2);
        for (Wall& w : file.walls) w.tile = kTile;
        // The 64-texel tile is used here as well, because the 32-texel mask tile would change the
        // divisor 16384.
        file.walls[1].maskTile = kTile;
        file.walls[1].flags = c.flags;
        file.sectors[1].floorZ = -1024;
        file.sectors[1].ceilingZ = -4096;
        auto map = LoadMap(file, art.get());
        const WallParts parts = PartsOfWall1(*map);
        ASSERT_EQ(parts.solid.size(), 2u);
        // As a std::string the name is compared by its text, where two char pointers would be
        // compared by address.
        const std::string part = c.part;
        const Poly* p = part == "lower" ? parts.solid[0] : part == "upper" ? parts.solid[1] : parts.masked.at(0);
        EXPECT_FLOAT_EQ(p->vertices[c.corner].v, c.v) << c.part << " " << c.flags;
    }
}

TEST(WallPolys, OtherSidesHeightsComeFromTheMatchingTwinPoints) {
    // Room 1 slopes down towards +y (floor -1024 at y = 0, 0 at y = 1024 in
    // the row; the reordered room starts its loop at y = 1024 instead).
    struct Case {
        const char* what;
        bool twinSameWay;
        float bottomStart, bottomEnd;
    };
    // Both first walls of room 1 run towards +x, so the floor falls towards +y in either layout,
    // by 1024 across the room. Its stored height -1024 lies along the first wall. With that wall
    // at y = 1024, the floor at y = 0 is at -2048, hence 2.0 at the start. Mixing up the twin's
    // ends would swap the two values.
    for (Case c : {Case{"twin runs the other way", false, 1.0f, 0.0f}, {"twin runs the same way", true, 2.0f, 1.0f}}) {
        KitMap file = RoomRow(2);
        if (c.twinSameWay) {
            // Room 1 as (1024,1024) (2048,1024) (2048,0) (1024,0): its last
            // wall runs from (1024,0) to (1024,1024), as room 0's wall 1 does.
            file.walls.resize(4);
            AddLoop(file, {{1024, 1024}, {2048, 1024}, {2048, 0}, {1024, 0}});
            file.walls[7].otherWall = 1;
            file.walls[7].otherSector = 0;
        }
        // In both layouts the twin is wall 7; only its direction differs.
        file.walls[1].otherWall = 7;
        file.walls[1].flags = WallFlag::Masked;
        file.sectors[1].floorZ = -1024;
        file.sectors[1].floorFlags = MapFlag::Sloped;
        file.sectors[1].floorSlope = 256;
        auto map = LoadMap(file);
        const Poly& middle = First(map->maskedPolys[0]);
        EXPECT_FLOAT_EQ(middle.vertices[0].y, c.bottomStart) << c.what;
        EXPECT_FLOAT_EQ(middle.vertices[3].y, c.bottomEnd) << c.what;
        EXPECT_FLOAT_EQ(middle.vertices[0].z, 0.0f) << c.what;
        EXPECT_FLOAT_EQ(middle.vertices[3].z, -16.0f) << c.what;
    }
}

TEST(WallPolys, StoredFloorHeightsDecideTheLowerPartNotSlopes) {
    KitMap file = RoomRow(2);
    file.sectors[1].floorFlags = MapFlag::Sloped;
    // At y = 1024 the floor beyond is 2048 higher than here, yet no lower part appears because the
    // stored heights are equal.
    file.sectors[1].floorSlope = -512;  // rises towards +y, same stored height
    auto map = LoadMap(file);
    EXPECT_TRUE(PartsOfWall1(*map).solid.empty());
}
