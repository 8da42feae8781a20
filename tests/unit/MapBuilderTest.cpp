#include <gtest/gtest.h>

#include "kit/MapBuilder.h"

namespace {
const SurfaceLook kFloor{0, 40};
const SurfaceLook kCeiling{-16384, 50};
const WallLook kWalls{20};

int WallFrom(const KitMap& m, int sector, MapPoint p) {
    const Sector& s = m.sectors[sector];
    for (int w = s.firstWall; w < s.firstWall + s.numWalls; ++w)
        if (m.walls[w].x == p.x && m.walls[w].y == p.y) return w;
    return -1;
}
}  // namespace

TEST(MapBuilder, LoopHelpersWindOuterLoopsPositive) {
    EXPECT_GT(LoopArea(RectLoop(0, 0, 1024, 512)), 0);
    EXPECT_LT(LoopArea(PillarLoop(0, 0, 1024, 512)), 0);
    EXPECT_GT(LoopArea(CircleLoop(0, 0, 1000, 12)), 0);
    EXPECT_EQ(LoopArea(RectLoop(0, 0, 1024, 512)), -LoopArea(Reversed(RectLoop(0, 0, 1024, 512))));
    // Edges facing -x and -y belong to the loop, those facing +x and +y do not.
    for (auto [x, y, inside] : {std::tuple{0, 0, true}, {1023, 0, true}, {1024, 100, false}, {100, 512, false},
                                {512, 256, true}, {-1, 256, false}})
        EXPECT_EQ(PointInLoop(RectLoop(0, 0, 1024, 512), x, y), inside) << x << "," << y;
    // The outer winding puts the inside on the right of the first wall seen with y down:
    // the wall (0,0)->(1024,0) has the room at y > 0.
    EXPECT_EQ(RectLoop(0, 0, 1024, 512)[1], (MapPoint{1024, 0}));
}

TEST(MapBuilder, SplitsLongWallsAndLinksNeighboursBothWays) {
    MapBuilder b;
    int hall = b.AddSector({RectLoop(0, 0, 4096, 1024), PillarLoop(3000, 300, 3400, 700)}, kFloor, kCeiling, kWalls);
    int room = b.AddSector({RectLoop(1024, -1024, 2048, 0)}, kFloor, kCeiling, kWalls);
    EXPECT_EQ(b.SectorContaining(100, 100), hall);
    EXPECT_EQ(b.SectorContaining(3200, 500), -1);  // inside the pillar
    EXPECT_EQ(b.SectorContaining(1500, -500), room);
    EXPECT_EQ(b.SectorContaining(1500, -1500), -1);
    KitMap m = b.Build();
    ASSERT_EQ(m.sectors.size(), 2u);
    EXPECT_EQ(m.sectors[hall].firstWall, 0);
    EXPECT_EQ(m.sectors[hall].numWalls, 6 + 4);  // the top wall cut in three, plus the pillar
    EXPECT_EQ(m.sectors[room].firstWall, 10);
    EXPECT_EQ(m.sectors[room].numWalls, 4);

    int hallDoor = WallFrom(m, hall, {1024, 0});
    int roomDoor = WallFrom(m, room, {2048, 0});
    ASSERT_GE(hallDoor, 0);
    ASSERT_GE(roomDoor, 0);
    EXPECT_EQ(m.walls[hallDoor].otherWall, roomDoor);
    EXPECT_EQ(m.walls[hallDoor].otherSector, room);
    EXPECT_EQ(m.walls[roomDoor].otherWall, hallDoor);
    EXPECT_EQ(m.walls[roomDoor].otherSector, hall);
    int linked = 0;
    for (const Wall& w : m.walls) linked += w.otherSector != -1;
    EXPECT_EQ(linked, 2);

    // Each loop closes on itself; the pillar is its own loop.
    int pillar = WallFrom(m, hall, {3000, 300});
    int w = pillar, steps = 0;
    do {
        w = m.walls[w].nextInLoop;
        ++steps;
    } while (w != pillar && steps < 100);
    EXPECT_EQ(steps, 4);
    // Auto repeat: one texel per 16 map units, 1024 units of wall = 8.
    EXPECT_EQ(m.walls[hallDoor].repeatX, 8);
    EXPECT_EQ(m.walls[WallFrom(m, hall, {2048, 0})].repeatX, 16);
}

TEST(MapBuilder, HeightsFollowTheFirstWall) {
    MapBuilder b;
    SurfaceLook sloped{1000, 40, MapFlag::Sloped, 256};
    SurfaceLook flatButSlopeSet{1000, 40, 0, 256};
    int s = b.AddSector({RectLoop(0, -512, 1024, 512)}, sloped, kCeiling, kWalls);
    int f = b.AddSector({RectLoop(2000, -512, 3024, 512)}, flatButSlopeSet, kCeiling, kWalls);
    b.SectorAt(s).floorZ = 0;  // z is taken at the first wall's start, (0, -512)
    EXPECT_DOUBLE_EQ(b.FloorAt(s, 0, -412), 100);
    EXPECT_DOUBLE_EQ(b.FloorAt(s, 500, -612), -100);
    EXPECT_DOUBLE_EQ(b.FloorAt(f, 2500, 0), 1000);
    EXPECT_DOUBLE_EQ(b.CeilingAt(s, 500, 0), -16384);
}
