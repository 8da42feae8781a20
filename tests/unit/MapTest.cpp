/*
 * Builds small maps in memory, writes them as map files and loads them, to fix what the loader
 * accepts, repairs or refuses and which heights, containment answers and polygon lists a loaded
 * map gives. A fault that would lead outside the arrays throws, with a short message for the user
 * and a detail naming the record. Milder oddities still load and leave text in the map's warnings
 * and on the console, so a ConsoleCapture has to exist before the load it observes. In polygon
 * lists a source of 0 or more is a wall, -2 the floor and -1 the ceiling.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <functional>
#include <numbers>
#include <string>

#include "common/MessageError.h"
#include "data/GroupFile.h"
#include "kit/GrpWriter.h"
#include "map/Map.h"
#include "map/MapFile.h"
#include "support/ConsoleCapture.h"
#include "support/MapFixtures.h"
#include "support/TempDir.h"

namespace {
// One room of 1024 by 1024 units. Z grows downwards, so the ceiling's -8192 lies above the floor's
// 0. The wall count given to MakeSector has to match the number of points added after it.
KitMap Square(int32_t ceilingZ = -8192, int32_t floorZ = 0) {
    KitMap map;
    map.sectors.push_back(MakeSector(0, 4, ceilingZ, floorZ));
    AddLoop(map, {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
    return map;
}

std::string Text(const std::vector<uint8_t>& bytes) { return std::string(bytes.begin(), bytes.end()); }

// The text a map load throws, or "" when it loads.
std::string LoadError(const std::vector<uint8_t>& bytes) {
    // Only MessageError is turned into text; any other exception escapes and fails the calling
    // test.
    try {
        Map map(bytes.data(), bytes.size(), "test.map", nullptr);
    } catch (const MessageError& e) {
        return e.what();
    }
    return "";
}
}  // namespace

TEST(Map, LoadsFromTheArchiveOrSaysWhyNot) {
    TempDir dir;
    KitMap old = Square();
    old.version = 6;
    // The entries are stored in capitals and asked for in small letters below, so the lookup has
    // to ignore case.
    const std::string grp = Text(WriteGrp({{"EMPTY.MAP", WriteMap(KitMap{})}, {"OLD.MAP", WriteMap(old)}}));
    GroupFile archive;
    ASSERT_TRUE(archive.Open(dir.Write("t.grp", grp).c_str()));
    // Started after the archive is opened, so that the lines compared below come from the map load
    // alone.
    ConsoleCapture console;

    Map empty(&archive, "empty.map", nullptr);
    // An empty map is 20 bytes of header and three 2-byte counts, all zero.
    EXPECT_EQ(WriteMap(KitMap{}).size(), 26u);
    EXPECT_EQ(empty.sectorCount + empty.wallCount + empty.spriteCount, 0);
    EXPECT_TRUE(empty.solidPolys.empty() && empty.maskedPolys.empty() && empty.spritePolys.empty());
    EXPECT_EQ(console.Lines(), std::vector<std::string>{"Loaded map empty.map"});

    struct Case {
        const char* name;
        const char* text;
    };
    for (Case c : {Case{"nowhere.map", "Map does not exist\n"}, {"old.map", "Incorrect map version\n"}}) {
        try {
            Map map(&archive, c.name, nullptr);
            // Reached only if the constructor did not throw.
            ADD_FAILURE() << c.name << " loaded";
        } catch (const MessageError& e) {
            EXPECT_STREQ(e.what(), c.text) << c.name;
        }
    }
}

TEST(Map, KeepsTheRecordsAsReadExceptUnflaggedSlopes) {
    KitMap file = Square(-8192, 4096);
    file.startX = 512;
    file.startY = -300;
    file.startZ = 77;
    file.startAngle = -1024;
    file.startSector = 0;
    file.sectors[0].floorSlope = 256;     // no sloped flag: reset
    file.sectors[0].ceilingSlope = -512;  // sloped flag: kept
    file.sectors[0].ceilingFlags = MapFlag::Sloped;
    // Bytes in unused fields are set to show that loading carries them over and does not clear
    // them.
    file.sectors[0].unused32[3] = 0xAB;
    file.walls[2].unused26[5] = 0xCD;
    file.sprites.push_back(MakeSprite(100, 200, 300, 1, 0));
    file.sprites[0].lowTag = 4;
    auto map = LoadMap(file);

    EXPECT_EQ(map->startX, 512);
    EXPECT_EQ(map->startY, -300);
    EXPECT_EQ(map->startZ, 77);
    EXPECT_EQ(map->startAngle, -1024);
    EXPECT_EQ(map->startSector, 0);
    EXPECT_EQ(map->sectors[0].floorSlope, 0);
    EXPECT_EQ(map->sectors[0].ceilingSlope, -512);
    EXPECT_EQ(map->sectors[0].unused32[3], 0xAB);
    // Compares the whole record, unused bytes included, so any field the loader touched would
    // show.
    EXPECT_EQ(std::memcmp(&map->walls[2], &file.walls[2], sizeof(Wall)), 0);
    EXPECT_EQ(std::memcmp(&map->sprites[0], &file.sprites[0], sizeof(Sprite)), 0);
    for (auto [x, y] : {std::pair{0.0f, 0.0f}, {900.0f, 30.0f}, {-5000.0f, 70000.0f}})
        EXPECT_EQ(map->FloorZAt(0, x, y), 4096.0f);
    // The point lies 512 units in from the first wall, where a kept slope must have moved the
    // ceiling; on the wall's own line the height would be -8192 either way.
    EXPECT_NE(map->CeilingZAt(0, 0, 512), -8192.0f);
}

TEST(Map, HeightsFollowTheSlopeAcrossTheFirstWall) {
    KitMap file = Square(-8192, 4096);
    file.sectors[0].floorFlags = MapFlag::Sloped;
    file.sectors[0].floorSlope = 256;
    file.sectors[0].ceilingFlags = MapFlag::Sloped;
    file.sectors[0].ceilingSlope = -128;
    auto map = LoadMap(file);
    // A slope of 256 changes z by one unit for each map unit. At y 100 the floor is 4096 + 100 =
    // 4196, and the ceiling's slope of -128 gives -8192 - 50 = -8242.
    struct Case {
        float x, y, floor, ceiling;
    };
    // Only the distance from the first wall's line counts, signed towards
    // the inside (+y here).
    for (Case c : {Case{0, 100, 4196, -8242}, {0, -100, 3996, -8142}, {700, 100, 4196, -8242},
                   {-3000, 1024, 5120, -8704}, {512, 0, 4096, -8192}}) {
        EXPECT_FLOAT_EQ(map->FloorZAt(0, c.x, c.y), c.floor) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(map->CeilingZAt(0, c.x, c.y), c.ceiling) << c.x << "," << c.y;
    }

    // A diagonal first wall: the distance is measured perpendicular to it.
    KitMap diagonal;
    diagonal.sectors.push_back(MakeSector(0, 3, -8192, 0));
    diagonal.sectors[0].floorFlags = MapFlag::Sloped;
    diagonal.sectors[0].floorSlope = 256;
    AddLoop(diagonal, {{0, 0}, {1000, 1000}, {0, 1000}});
    auto tilted = LoadMap(diagonal);
    // The first wall runs along y = x, and (0, 1000) lies about 707.1 units from that line, so
    // slope 256 gives that height. The point (500, 500) is on the line and keeps the wall's height
    // of 0.
    EXPECT_NEAR(tilted->FloorZAt(0, 0, 1000), 1000 / std::numbers::sqrt2, 0.01);
    EXPECT_NEAR(tilted->FloorZAt(0, 500, 500), 0, 0.01);
}

TEST(Map, PointInSectorCountsTheLowAndLeftEdgesOnly) {
    auto map = LoadMap(Square(-8192, 0));
    // The height comes between x and y, in the order PointInSector takes them.
    struct Case {
        int32_t x, z, y;
        bool inside;
    };
    // In the plane an edge belongs to one side only, so a point on the line between two rooms is
    // not in both. In height both ends count: 0 and -8192 are inside, 1 and -8193 are not.
    for (Case c : {Case{512, -100, 512, true}, {0, -100, 0, true}, {1023, -100, 0, true}, {512, -100, 0, true},
                   {0, -100, 512, true}, {512, -100, 1024, false}, {1024, -100, 512, false},
                   {1024, -100, 0, false}, {-1, -100, 512, false}, {512, -100, -1, false},
                   {512, 0, 512, true}, {512, -8192, 512, true}, {512, 1, 512, false}, {512, -8193, 512, false}})
        EXPECT_EQ(map->PointInSector(0, c.x, c.z, c.y), c.inside) << c.x << "," << c.y << " z " << c.z;
    // A sector number out of range answers false and must not reach the sector array.
    EXPECT_FALSE(map->PointInSector(-1, 512, -100, 512));
    EXPECT_FALSE(map->PointInSector(1, 512, -100, 512));  // no such sector
}

TEST(Map, PointInSectorUsesOnlyTheFirstLoop) {
    KitMap file;
    file.sectors.push_back(MakeSector(0, 8, -8192, 0));
    AddLoop(file, {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
    AddLoop(file, {{400, 400}, {400, 600}, {600, 600}, {600, 400}});  // a pillar
    auto map = LoadMap(file);
    // This point is within the pillar and still counts as inside, unlike in MapBuilder's
    // SectorContaining.
    EXPECT_TRUE(map->PointInSector(0, 500, -10, 500));
    EXPECT_TRUE(map->PointInSector(0, 100, -10, 500));
}

TEST(Map, PointInSectorFollowsLoopsLongerThan1024Walls) {
    // A 2000-gon: the first 1024 walls alone span a little over half of it.
    KitMap file;
    std::vector<std::pair<int32_t, int32_t>> points;
    // Large enough that rounding to whole units keeps the corners distinct: neighbours are about
    // 3294 units apart.
    const double radius = 1 << 20;
    // The angle grows from 0, so the first 1024 walls cover about 184 degrees, the half with
    // positive y.
    for (int i = 0; i < 2000; ++i) {
        const double t = 2 * std::numbers::pi * i / 2000;
        points.push_back({static_cast<int32_t>(std::lround(radius * std::cos(t))),
                          static_cast<int32_t>(std::lround(radius * std::sin(t)))});
    }
    file.sectors.push_back(MakeSector(0, 2000, -8192, 0));
    AddLoop(file, points);
    auto map = LoadMap(file);
    EXPECT_TRUE(map->PointInSector(0, 0, -10, 0));
    EXPECT_TRUE(map->PointInSector(0, 0, -10, -(1 << 19)));  // in the half the first 1024 walls miss
    EXPECT_FALSE(map->PointInSector(0, 0, -10, -(1 << 21)));
}

TEST(Map, FillsEachSectorsListsWallByWallThenFloorThenCeiling) {
    KitMap file = RoomRow(2);
    // Room 1 gets a lower ceiling and a higher floor than room 0, which leaves a step both above
    // and below the opening.
    file.sectors[1].ceilingZ = -4096;
    file.sectors[1].floorZ = -1024;
    file.walls[1].flags = WallFlag::Masked;
    auto map = LoadMap(file);
    // Wall 1 is the two-sided one: its lower and upper parts; its middle
    // part goes to the masked list.
    EXPECT_EQ(SourcesOf(map->solidPolys[0]), (std::vector<int>{0, 1, 1, 2, 3, -2, -1}));
    EXPECT_EQ(SourcesOf(map->maskedPolys[0]), std::vector<int>{1});
    // Seen from room 1 there are no steps: its floor is higher, its ceiling lower.
    EXPECT_EQ(SourcesOf(map->solidPolys[1]), (std::vector<int>{4, 5, 6, -2, -1}));
    EXPECT_TRUE(map->maskedPolys[1].Empty());
    for (const Poly* p : PolysOf(map->solidPolys[0])) EXPECT_EQ(p->sourceSector, 0);
    EXPECT_EQ(map->sectorVisited.size(), 2u);
}

TEST(Map, RefusesFilesThatPointOutsideTheirArrays) {
    KitMap good = RoomRow(2);
    good.sprites.push_back(MakeSprite(10, 10, 0, 20, 1));
    // The undamaged map has to load, or each case below could be refused for a fault they all
    // share.
    ASSERT_EQ(LoadError(WriteMap(good)), "");

    struct Case {
        const char* what;
        std::function<void(KitMap&)> damage;
        const char* detail;
    };
    // Each case breaks a single field of a map with two sectors and eight walls, so 2 and 8 are
    // the first numbers out of range. Five walls from wall 4 would end at wall 8.
    const std::vector<Case> cases = {
        {"first wall below 0", [](KitMap& m) { m.sectors[1].firstWall = -1; }, "sector 1 lists walls -1"},
        {"first wall past the end", [](KitMap& m) { m.sectors[1].firstWall = 8; }, "sector 1 lists walls 8"},
        {"walls past the end", [](KitMap& m) { m.sectors[1].numWalls = 5; }, "sector 1 lists walls 4 to 8"},
        {"negative wall count", [](KitMap& m) { m.sectors[0].numWalls = -2; }, "sector 0"},
        {"next wall past the end", [](KitMap& m) { m.walls[6].nextInLoop = 8; }, "wall 6 continues to wall 8"},
        {"next wall below 0", [](KitMap& m) { m.walls[0].nextInLoop = -1; }, "wall 0 continues to wall -1"},
        {"other sector past the end", [](KitMap& m) { m.walls[1].otherSector = 2; }, "wall 1 faces sector 2"},
        {"other sector below -1", [](KitMap& m) { m.walls[2].otherSector = -2; }, "wall 2 faces sector -2"},
        {"other wall past the end", [](KitMap& m) { m.walls[7].otherWall = 8; }, "wall 7 is paired with wall 8"},
        {"start sector past the end", [](KitMap& m) { m.startSector = 2; }, "start sector 2"},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case, so that no damage carries over to the next.
        KitMap bad = good;
        c.damage(bad);
        const std::vector<uint8_t> bytes = WriteMap(bad);
        try {
            Map map(bytes.data(), bytes.size(), "bad.map", nullptr);
            ADD_FAILURE() << c.what << ": loaded";
        } catch (const MapDamagedError& e) {
            // The message is the same for every kind of damage; only the detail tells which record
            // is at fault.
            EXPECT_STREQ(e.what(), "Map file is damaged\n") << c.what;
            EXPECT_NE(e.detail().find(c.detail), std::string::npos) << c.what << ": " << e.detail();
        }
    }
    KitMap none = good;
    none.startSector = -1;  // no sector: the whole map is drawn
    EXPECT_EQ(LoadError(WriteMap(none)), "");
}

TEST(Map, LoadsOdditiesTheFormatAllows) {
    // Room 1 is higher, so room 0's two-sided wall 1 gets a lower and an
    // upper part.
    KitMap good = RoomRow(2);
    good.sectors[1].ceilingZ = -4096;
    good.sectors[1].floorZ = -1024;
    good.sprites.push_back(MakeSprite(10, 10, 0, 20, 1));
    auto reference = LoadMap(good);
    ASSERT_EQ(PolysOf(reference->spritePolys[0]).size(), 1u);

    struct Case {
        const char* what;
        std::function<void(KitMap&)> change;
        const char* warning;  // "" for none
    };
    const std::vector<Case> cases = {
        {"sprite in no sector", [](KitMap& m) { m.sprites[0].sector = -1; }, "sprite 0 stands in sector -1"},
        {"sprite past the sectors", [](KitMap& m) { m.sprites[0].sector = 2; }, "sprite 0 stands in sector 2"},
        {"empty sector after the last wall",
         [](KitMap& m) {
             // Its first wall is 8, one past the last. That is allowed because it has no walls to
             // read.
             m.sectors.push_back(MakeSector(8, 0, -8192, 0));
             m.sectors.back().floorFlags = 0x02;  // a slope with no wall to lean on
             m.sectors.back().floorSlope = 300;
         },
         ""},
        {"two-sided wall without a twin", [](KitMap& m) { m.walls[1].otherWall = -1; }, ""},
        {"twin in another sector", [](KitMap& m) { m.walls[1].otherWall = 2; },
         "wall 1 faces sector 1 but its matching wall 2 lies in sector 0"},
    };
    for (const Case& c : cases) {
        KitMap changed = good;
        c.change(changed);
        std::unique_ptr<Map> map;
        // Made for each case, so that the lines of an earlier load cannot satisfy the checks.
        ConsoleCapture console;
        ASSERT_NO_THROW(map = LoadMap(changed)) << c.what;
        EXPECT_TRUE(console.Contains("Loaded map test.map")) << c.what;
        if (*c.warning) {
            // Exactly one warning: an oddity must not set off a second one elsewhere. Fatal
            // because the next line reads the first entry.
            ASSERT_EQ(map->warnings.size(), 1u) << c.what;
            EXPECT_NE(map->warnings[0].find(c.warning), std::string::npos) << c.what << ": " << map->warnings[0];
            EXPECT_TRUE(console.Contains(c.warning)) << c.what;
        } else {
            EXPECT_TRUE(map->warnings.empty()) << c.what;
        }
    }

    // A sprite in no sector gets no polygon and stands in no sector's list.
    KitMap lost = good;
    lost.sprites[0].sector = 5;
    auto lostMap = LoadMap(lost);
    EXPECT_TRUE(lostMap->spritePolys[0].Empty());
    EXPECT_TRUE(lostMap->sectorSpriteIndex.empty());
    // The list has one start for each sector and a closing end, so two sectors without sprites
    // give three zeros.
    EXPECT_EQ(lostMap->sectorSpriteFirst, (std::vector<int32_t>{0, 0, 0}));

    // The empty sector holds nothing and contains no point.
    KitMap empty = good;
    empty.sectors.push_back(MakeSector(8, 0, -8192, 0));
    auto emptyMap = LoadMap(empty);
    EXPECT_TRUE(emptyMap->solidPolys[2].Empty() && emptyMap->maskedPolys[2].Empty());
    EXPECT_FALSE(emptyMap->PointInSector(2, 512, -10, 512));

    // Without its twin the wall is measured at its own points: the same
    // steps as with the twin, which runs the other way over the same points.
    KitMap untwinned = good;
    untwinned.walls[1].otherWall = -1;
    auto untwinnedMap = LoadMap(untwinned);
    const auto want = PolysOf(reference->solidPolys[0]), got = PolysOf(untwinnedMap->solidPolys[0]);
    // Equal source lists also mean equally many polygons, so the loop can index both lists with
    // one counter.
    ASSERT_EQ(SourcesOf(untwinnedMap->solidPolys[0]), SourcesOf(reference->solidPolys[0]));
    for (size_t i = 0; i < want.size(); ++i)
        for (int k = 0; k < want[i]->vertexCount; ++k) {
            EXPECT_FLOAT_EQ(got[i]->vertices[k].x, want[i]->vertices[k].x);
            EXPECT_FLOAT_EQ(got[i]->vertices[k].y, want[i]->vertices[k].y);
            EXPECT_FLOAT_EQ(got[i]->vertices[k].z, want[i]->vertices[k].z);
        }
}

TEST(Map, RefusesEveryTruncationAndBadCount) {
    KitMap good = RoomRow(2);
    good.sprites.push_back(MakeSprite(10, 10, 0, 20, 1));
    const std::vector<uint8_t> bytes = WriteMap(good);
    // Tries each length from no bytes to one short of the whole, so the cuts fall within the
    // header, the counts and the records of all three kinds.
    for (size_t length = 0; length < bytes.size(); ++length) {
        std::vector<uint8_t> cut(bytes.begin(), bytes.begin() + static_cast<long>(length));
        // Fatal, so that a broken length check reports the first bad length and not hundreds.
        ASSERT_EQ(LoadError(cut), "Map file is damaged\n") << length << " bytes";
    }
    // Counts that are negative or claim more records than follow.
    struct Case {
        size_t offset;
        int16_t count;
    };
    // The sector count is at byte 20 and its two 40-byte records start at 22, which puts the wall
    // count at 102. Eight 32-byte walls follow it, so the sprite count is at 360.
    const size_t wallCountAt = 22 + 40 * 2, spriteCountAt = wallCountAt + 2 + 32 * 8;
    for (Case c : {Case{20, -1}, {20, 3}, {wallCountAt, -32768}, {wallCountAt, 20}, {spriteCountAt, 2},
                   {spriteCountAt, -1}}) {
        std::vector<uint8_t> bad = bytes;
        std::memcpy(&bad[c.offset], &c.count, 2);
        EXPECT_EQ(LoadError(bad), "Map file is damaged\n") << c.offset << " " << c.count;
    }
    // Bytes after the sprites are only reported.
    std::vector<uint8_t> longer = bytes;
    longer.resize(bytes.size() + 5);
    Map map(longer.data(), longer.size(), "long.map", nullptr);
    ASSERT_EQ(map.warnings.size(), 1u);
    EXPECT_NE(map.warnings[0].find("5 bytes"), std::string::npos);
}

TEST(Map, ReportsARefusedMapOnTheConsoleWithItsFault) {
    KitMap bad = Square();
    bad.walls[3].nextInLoop = 40;
    ConsoleCapture console;
    EXPECT_EQ(LoadError(WriteMap(bad)), "Map file is damaged\n");
    // The whole output is compared: a refused map prints its fault and no "Loaded map" line.
    EXPECT_EQ(console.Lines(),
              std::vector<std::string>{"Map test.map: wall 3 continues to wall 40, which does not exist"});
}

TEST(Map, CutsOffLoopsThatDoNotCloseWithinTheirSector) {
    struct Case {
        const char* what;
        int wall;
        int16_t next;
        int floorPoints;  // pieces of fewer than three points are dropped
    };
    // Room 0's walls 0..3; wall 3 normally continues to wall 0.
    for (Case c : {Case{"back to a wall of the loop", 3, 1, 4}, {"into the next room", 3, 5, 4},
                   {"onto itself", 2, 2, 3}, {"two walls each way", 1, 1, 0}}) {
        KitMap file = RoomRow(2);
        file.walls[c.wall].nextInLoop = c.next;
        ConsoleCapture console;
        auto map = LoadMap(file);
        ASSERT_FALSE(map->warnings.empty()) << c.what;
        EXPECT_NE(map->warnings[0].find("does not close"), std::string::npos) << c.what;
        EXPECT_TRUE(console.Contains("does not close")) << c.what;
        EXPECT_TRUE(console.Contains("Loaded map test.map")) << c.what;
        int floorPoints = 0;
        for (const Poly* p : PolysOf(map->solidPolys[0])) {
            if (p->source == -2) floorPoints += p->vertexCount;
            // Floors and ceilings both have negative sources, so this covers every flat polygon of
            // the room.
            if (p->source < 0) {
                EXPECT_GE(p->vertexCount, 3) << c.what;
            }
        }
        EXPECT_EQ(floorPoints, c.floorPoints) << c.what;
        // The point test still ends.
        map->PointInSector(0, 512, -10, 512);
        // Damage in room 0 must leave its neighbour whole; x 1500 lies in room 1.
        EXPECT_TRUE(map->PointInSector(1, 1500, -10, 512)) << c.what;
    }
}

TEST(Map, IndexesSpritesBySectorInSpriteOrder) {
    KitMap file = RoomRow(3);
    for (int16_t sector : {2, 0, 2, 1, 2}) file.sprites.push_back(MakeSprite(0, 0, 0, 20, sector));
    auto map = LoadMap(file);
    // The sprites of sector s are the index entries from first[s] up to, not including, first[s +
    // 1]. Sector 2 has entries 2 to 4, which are sprites 0, 2 and 4 in file order.
    EXPECT_EQ(map->sectorSpriteFirst, (std::vector<int32_t>{0, 1, 2, 5}));
    EXPECT_EQ(map->sectorSpriteIndex, (std::vector<int32_t>{1, 3, 0, 2, 4}));
    // One list for each of the five sprites, not for each of the three sectors.
    EXPECT_EQ(map->spritePolys.size(), 5u);
}

TEST(Map, PointInSectorIsExactAtTheEndsOfTheCoordinateRange) {
    // A triangle over the whole coordinate range: its long edge spans 2^32
    // in x, so the crossing product needs more than 64 bits.
    constexpr int32_t lo = INT32_MIN, hi = INT32_MAX;
    KitMap file;
    file.sectors.push_back(MakeSector(0, 3, -8192, 0));
    AddLoop(file, {{lo, lo}, {hi, hi}, {lo, hi}});
    auto map = LoadMap(file);
    struct Case {
        int32_t x, y;
        bool inside;
    };
    // The long edge is the line y = x, and points with a greater y are inside. (-5, -4) and (-4,
    // -5) lie one unit to either side of it, so rounding in the product could put them on the
    // wrong side.
    for (Case c : {Case{0, 1000, true}, {1000, 0, false}, {lo + 10, hi - 20, true}, {hi - 20, lo + 10, false},
                   {-5, -4, true}, {-4, -5, false}, {lo, hi - 1, true}})
        EXPECT_EQ(map->PointInSector(0, c.x, -10, c.y), c.inside) << c.x << "," << c.y;
}

TEST(Map, CountsTheWarningsItDoesNotPrint) {
    // Every sprite in no sector is one warning; eight are printed.
    for (auto [sprites, line] : {std::pair{9, "Map test.map: 1 more warning"}, {10, "Map test.map: 2 more warnings"}}) {
        KitMap file = RoomRow(2);
        for (int i = 0; i < sprites; ++i) file.sprites.push_back(MakeSprite(10, 10, 0, 20, -1));
        ConsoleCapture console;
        auto map = LoadMap(file);
        // The limit is for the console alone; the map keeps each warning.
        ASSERT_EQ(map->warnings.size(), static_cast<size_t>(sprites));
        const std::vector<std::string> lines = console.Lines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << console.Text();
    }
}
