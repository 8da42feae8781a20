// Structural checks of every demo map, and that each one shows the features
// it is built to show.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <queue>
#include <set>
#include <string>

#include "kit/DemoMaps.h"
#include "kit/MapBuilder.h"
#include "map/Map.h"
#include "shell/GameData.h"

namespace {
// The list is built on the first call and then shared by the tests in this program, so building
// the large stress map is paid for once. It is handed out as const, so that one test cannot change
// what the next one sees.
const std::vector<DemoMap>& Maps() {
    static const std::vector<DemoMap> maps = BuildDemoMapList();
    return maps;
}

// Searches the sectors for the one whose run of walls, firstWall up to but not including firstWall
// + numWalls, holds w. A wall that no sector owns gives -1.
int SectorOfWall(const KitMap& m, int w) {
    for (size_t s = 0; s < m.sectors.size(); ++s)
        if (w >= m.sectors[s].firstWall && w < m.sectors[s].firstWall + m.sectors[s].numWalls)
            return static_cast<int>(s);
    return -1;
}

// The loops of a sector, first the one holding firstWall, then in order of
// their lowest wall.
std::vector<std::vector<int>> Loops(const KitMap& m, int s) {
    const Sector& sec = m.sectors[s];
    // One mark per wall of this sector, indexed from firstWall and not from the start of the map's
    // wall list.
    std::vector<char> seen(sec.numWalls, 0);
    std::vector<std::vector<int>> loops;
    for (int first = sec.firstWall; first < sec.firstWall + sec.numWalls; ++first) {
        if (seen[first - sec.firstWall]) continue;
        std::vector<int> loop;
        int w = first;
        do {
            // An empty result means a broken sector: the chain has left the sector's walls, or has
            // met a marked wall that is not the one it started from. Without the mark, a chain
            // such as 4, 5, 6, 5 would go round for ever, since it never comes back to 4. A sector
            // without walls gives an empty result too.
            if (w < sec.firstWall || w >= sec.firstWall + sec.numWalls || seen[w - sec.firstWall]) return {};
            seen[w - sec.firstWall] = 1;
            loop.push_back(w);
            w = m.walls[w].nextInLoop;
        } while (w != first);
        loops.push_back(loop);
    }
    return loops;
}

// Each wall adds its start point alone, because its end is the start of the next wall in the loop.
// The last point therefore joins back to the first without being repeated.
MapLoop Points(const KitMap& m, const std::vector<int>& loop) {
    MapLoop pts;
    for (int w : loop) pts.push_back({m.walls[w].x, m.walls[w].y});
    return pts;
}

// Height of a floor or ceiling above or below one map point. It is the stored z plus the slope
// times the distance from the line through the sector's first wall, in 256ths. With a first wall
// from (0, 0) to (1024, 0) and a slope of 128, a point at y = 512 is 512 away, so 512 * 128 / 256
// = 256 is added. As z grows downwards, the surface is lower there.
double SurfaceAt(const KitMap& m, int s, bool floor, double x, double y) {
    const Sector& sec = m.sectors[s];
    uint16_t flags = floor ? sec.floorFlags : sec.ceilingFlags;
    int32_t z = floor ? sec.floorZ : sec.ceilingZ;
    // The slope field counts when the Sloped flag is set; otherwise the surface is flat, whatever
    // the field holds.
    int slope = (flags & MapFlag::Sloped) ? (floor ? sec.floorSlope : sec.ceilingSlope) : 0;
    const Wall& w0 = m.walls[sec.firstWall];
    const Wall& w1 = m.walls[w0.nextInLoop];
    double dx = w1.x - w0.x, dy = w1.y - w0.y;
    // Signed distance, so the surface rises on one side of the first wall and falls on the other.
    // It divides by that wall's length, so a first wall of no length would give no usable height.
    double d = (-dy * (x - w0.x) + dx * (y - w0.y)) / std::sqrt(dx * dx + dy * dy);
    return z + slope * d / 256.0;
}

// Inside the sector's area: its outer loop less its inner loops.
bool InSectorArea(const KitMap& m, int s, int32_t x, int32_t y) {
    auto loops = Loops(m, s);
    // Loops returns nothing for a broken sector. Testing that first keeps loops[0] from being
    // read, and such a sector then contains no point at all.
    if (loops.empty() || !PointInLoop(Points(m, loops[0]), x, y)) return false;
    for (size_t i = 1; i < loops.size(); ++i)
        if (PointInLoop(Points(m, loops[i]), x, y)) return false;
    return true;
}

// Smaller z is higher, so the ceiling is the lower bound and the floor the upper one. Both ends
// count as inside, which lets a sprite rest exactly on the floor.
bool Inside(const KitMap& m, int s, int32_t x, int32_t y, int32_t z) {
    return InSectorArea(m, s, x, y) && SurfaceAt(m, s, false, x, y) <= z && z <= SurfaceAt(m, s, true, x, y);
}

// The feature table has separate rows for the kinds of sprite turned away here. If a condition
// changes, those rows and the sprite count of the stress map test need another look.
bool Drawn(const Sprite& p) {
    return !(p.flags & SpriteFlag::Invisible) && p.tile > 10 && p.tile != 1405 && p.repeatX > 4;
}
}  // namespace

TEST(DemoMaps, LevelsCarryLevelTableNamesAndTheStressMapComesLast) {
    // An assertion that ends the test, because the checks below take the last map of the list.
    ASSERT_GE(Maps().size(), 6u);
    std::set<std::string> names;
    // A set keeps one copy of each name, so it ends up smaller than the list as soon as two maps
    // share a name.
    for (const DemoMap& m : Maps()) names.insert(m.name);
    EXPECT_EQ(names.size(), Maps().size()) << "entry names repeat";
    for (const char* required : {"e1l1.map", "e2l1.map", "e3l1.map", "e4l1.map", "e1l2.map"})
        EXPECT_TRUE(names.count(required)) << required;
    EXPECT_EQ(Maps().back().name, kStressMapName);
    // Stops one short of the end: the last map is the stress map, which need not be in the level
    // table. The other names must equal a table entry exactly, letter case included.
    for (size_t i = 0; i + 1 < Maps().size(); ++i) {
        bool inTable = false;
        for (int r = 0; r < kLevelCount; ++r) inTable |= Maps()[i].name == levelTable[r].mapName;
        EXPECT_TRUE(inTable) << Maps()[i].name;
    }
}

TEST(DemoMaps, WallLoopsCloseAndWindOutwardFirst) {
    for (const DemoMap& dm : Maps()) {
        SCOPED_TRACE(dm.name);
        const KitMap& m = dm.map;
        ASSERT_FALSE(m.sectors.empty());
        // 32767 is the largest number a signed 16-bit value can hold.
        ASSERT_LE(m.walls.size(), 32767u);
        // The sectors must own back-to-back runs of walls in sector order. If the first two have 4
        // and 6 walls, the third has to start at wall 10.
        int expectFirst = 0;
        for (size_t s = 0; s < m.sectors.size(); ++s) {
            const Sector& sec = m.sectors[s];
            ASSERT_EQ(sec.firstWall, expectFirst) << "sector " << s;
            expectFirst += sec.numWalls;
            auto loops = Loops(m, static_cast<int>(s));
            ASSERT_FALSE(loops.empty()) << "sector " << s << ": a loop leaves the sector or never closes";
            for (size_t i = 0; i < loops.size(); ++i) {
                EXPECT_GE(loops[i].size(), 3u);
                EXPECT_LE(loops[i].size(), 100u) << "longer than the floor outline holds";
                // The sign of the area tells which way the loop winds. The outer loop must come
                // out positive and the holes negative, so a loop of no area fails either way.
                double area = LoopArea(Points(m, loops[i]));
                if (i == 0)
                    EXPECT_GT(area, 0) << "sector " << s << ": outer loop winds the wrong way";
                else
                    EXPECT_LT(area, 0) << "sector " << s << ": inner loop winds the wrong way";
            }
            for (int w = sec.firstWall; w < sec.firstWall + sec.numWalls; ++w) {
                const Wall& a = m.walls[w];
                const Wall& b = m.walls[a.nextInLoop];
                // Compares the wall's start with the next wall's start, which is its end.
                // SurfaceAt relies on this for the first wall of a sector, whose length it divides
                // by.
                EXPECT_FALSE(a.x == b.x && a.y == b.y) << "wall " << w << " has no length";
                // Heights: floor below ceiling at every corner.
                EXPECT_LE(SurfaceAt(m, static_cast<int>(s), false, a.x, a.y),
                          SurfaceAt(m, static_cast<int>(s), true, a.x, a.y))
                    << "sector " << s << " wall " << w;
            }
        }
        // The runs have been checked for gaps as they came; this last sum shows that no walls are
        // left over behind the final sector.
        EXPECT_EQ(expectFirst, static_cast<int>(m.walls.size()));
    }
}

TEST(DemoMaps, TwinWallsAreMutualAndEveryMapIsConnected) {
    for (const DemoMap& dm : Maps()) {
        SCOPED_TRACE(dm.name);
        const KitMap& m = dm.map;
        // One-sided walls by their end points, start before end, so that the direction of the wall
        // is part of the key.
        std::map<std::tuple<int, int, int, int>, int> oneSided;
        for (size_t w = 0; w < m.walls.size(); ++w) {
            const Wall& a = m.walls[w];
            const Wall& end = m.walls[a.nextInLoop];
            // A wall without a twin must have no neighbouring sector either, as the two fields
            // have to agree. It is kept for the search for missed links below.
            if (a.otherWall == -1) {
                EXPECT_EQ(a.otherSector, -1) << "wall " << w;
                oneSided[{a.x, a.y, end.x, end.y}] = static_cast<int>(w);
                continue;
            }
            // These two end the test on failure, because otherWall is used as an index right after
            // them.
            ASSERT_GE(a.otherWall, 0);
            ASSERT_LT(a.otherWall, static_cast<int>(m.walls.size()));
            const Wall& twin = m.walls[a.otherWall];
            EXPECT_EQ(twin.otherWall, static_cast<int>(w)) << "wall " << w;
            EXPECT_EQ(twin.otherSector, SectorOfWall(m, static_cast<int>(w))) << "wall " << w;
            EXPECT_EQ(a.otherSector, SectorOfWall(m, a.otherWall)) << "wall " << w;
            // Outer loops wind the same way in each sector, and holes the opposite way, so two
            // sectors run along a shared edge in opposite directions. A wall from A to B therefore
            // needs a twin from B to A.
            const Wall& twinEnd = m.walls[twin.nextInLoop];
            EXPECT_TRUE(twin.x == end.x && twin.y == end.y && twinEnd.x == a.x && twinEnd.y == a.y)
                << "wall " << w << " and its twin do not share swapped end points";
        }
        // A one-sided wall with a one-sided partner running the other way is a missed link.
        for (const auto& [k, w] : oneSided) {
            // Looks up the same edge with its ends swapped: for a wall from (0, 0) to (1024, 0),
            // one from (1024, 0) to (0, 0). A missed link is reported twice, once from each side.
            auto [ax, ay, bx, by] = k;
            EXPECT_FALSE(oneSided.count({bx, by, ax, ay})) << "walls " << w << " and its partner are not linked";
        }
        // Spreads out from the start sector through the two-sided walls. Flags such as OneWay play
        // no part, so this shows that the sectors are linked, not that a player can walk
        // everywhere.
        std::vector<char> reached(m.sectors.size(), 0);
        std::queue<int> todo;
        todo.push(m.startSector);
        reached[m.startSector] = 1;
        while (!todo.empty()) {
            const Sector& sec = m.sectors[todo.front()];
            todo.pop();
            for (int w = sec.firstWall; w < sec.firstWall + sec.numWalls; ++w) {
                int o = m.walls[w].otherSector;
                // The sector is marked when it is queued and not when it is visited, so it enters
                // the queue once even if several walls lead to it.
                if (o >= 0 && !reached[o]) reached[o] = 1, todo.push(o);
            }
        }
        EXPECT_EQ(std::count(reached.begin(), reached.end(), 1), static_cast<long>(m.sectors.size()))
            << "sectors unreachable from the start";
    }
}

TEST(DemoMaps, StartAndSpritesLieInsideTheirSectorsAndNowhereElse) {
    for (const DemoMap& dm : Maps()) {
        SCOPED_TRACE(dm.name);
        const KitMap& m = dm.map;
        ASSERT_GE(m.startSector, 0);
        ASSERT_LT(m.startSector, static_cast<int>(m.sectors.size()));
        EXPECT_TRUE(Inside(m, m.startSector, m.startX, m.startY, m.startZ)) << "start";
        // The sector search of the viewer must find the start sector first.
        for (int s = 0; s < m.startSector; ++s) EXPECT_FALSE(Inside(m, s, m.startX, m.startY, m.startZ)) << s;
        // Bounding boxes keep the overlap search quick on the big map.
        std::vector<std::array<int32_t, 4>> box(m.sectors.size(), {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN});
        // Each box holds lowest x, lowest y, highest x and highest y. The boxes begin inside out,
        // so the first wall of a sector sets all four values.
        for (size_t s = 0; s < m.sectors.size(); ++s)
            for (int w = m.sectors[s].firstWall; w < m.sectors[s].firstWall + m.sectors[s].numWalls; ++w) {
                box[s][0] = std::min(box[s][0], m.walls[w].x);
                box[s][1] = std::min(box[s][1], m.walls[w].y);
                box[s][2] = std::max(box[s][2], m.walls[w].x);
                box[s][3] = std::max(box[s][3], m.walls[w].y);
            }
        for (size_t p = 0; p < m.sprites.size(); ++p) {
            const Sprite& sp = m.sprites[p];
            // The sector number must be in range before Inside uses it as an index, so a failure
            // here ends the test.
            ASSERT_GE(sp.sector, 0) << "sprite " << p;
            ASSERT_LT(sp.sector, static_cast<int>(m.sectors.size())) << "sprite " << p;
            EXPECT_TRUE(Inside(m, sp.sector, sp.x, sp.y, sp.z)) << "sprite " << p;
            // Counts the sectors that hold the sprite in plan, without looking at z. Two sectors
            // stacked above each other at this point would thus count as an overlap, even if their
            // heights never meet.
            int holders = 0;
            for (size_t s = 0; s < m.sectors.size(); ++s)
                if (sp.x >= box[s][0] && sp.x <= box[s][2] && sp.y >= box[s][1] && sp.y <= box[s][3])
                    holders += InSectorArea(m, static_cast<int>(s), sp.x, sp.y);
            // The check above showed whether the sprite's own sector holds it, so a second holder
            // means that two sectors cover the same ground.
            EXPECT_EQ(holders, 1) << "sprite " << p << ": sectors overlap there";
        }
    }
}

TEST(DemoMaps, StressMapIsLargeAndWithinTheFileLimits) {
    const KitMap& m = Maps().back().map;
    EXPECT_GE(m.sectors.size(), 5000u);
    EXPECT_GE(m.walls.size(), 30000u);
    EXPECT_GE(m.sprites.size(), 5000u);
    EXPECT_LE(m.sectors.size(), 32767u);
    EXPECT_LE(m.walls.size(), 32767u);
    EXPECT_LE(m.sprites.size(), 32767u);
    // Hidden or otherwise undrawn sprites do not count towards the load, so the total in the list
    // alone is not enough.
    EXPECT_GE(std::count_if(m.sprites.begin(), m.sprites.end(), Drawn), 5000);
    // The written file holds exactly what the records say.
    EXPECT_EQ(WriteMap(m).size(), 26 + 40 * m.sectors.size() + 32 * m.walls.size() + 44 * m.sprites.size());
}

namespace {
using MapTest = std::function<bool(const KitMap&)>;

// Stops at the first wall that passes, and is false for a map without walls. The two helpers below
// do the same for sectors and sprites.
bool AnyWall(const KitMap& m, const std::function<bool(const Wall&)>& f) {
    return std::any_of(m.walls.begin(), m.walls.end(), f);
}
// The test receives the element of m.sectors itself and not a copy. The row for inner loops in the
// feature table depends on that.
bool AnySector(const KitMap& m, const std::function<bool(const Sector&)>& f) {
    return std::any_of(m.sectors.begin(), m.sectors.end(), f);
}
bool AnySprite(const KitMap& m, const std::function<bool(const Sprite&)>& f) {
    return std::any_of(m.sprites.begin(), m.sprites.end(), f);
}
bool TwoSided(const Wall& w) { return w.otherSector >= 0; }
// A wall between a sector whose surface has the sky bit and one whose has not.
bool SkyBeside(const KitMap& m, bool floor) {
    for (size_t w = 0; w < m.walls.size(); ++w) {
        if (!TwoSided(m.walls[w])) continue;
        const Sector& a = m.sectors[SectorOfWall(m, static_cast<int>(w))];
        const Sector& b = m.sectors[m.walls[w].otherSector];
        uint16_t fa = floor ? a.floorFlags : a.ceilingFlags, fb = floor ? b.floorFlags : b.ceilingFlags;
        // One direction is enough: a linked pair is visited from both of its walls, so the sector
        // with the sky is the wall's own sector in one of the two visits.
        if ((fa & MapFlag::Sky) && !(fb & MapFlag::Sky)) return true;
    }
    return false;
}
// The flag and the absence of sky must be found on the same surface. A flag on a sky ceiling does
// not count, even when the floor below it is an ordinary one.
bool SurfaceFlag(const KitMap& m, uint16_t flag) {
    return AnySector(m, [&](const Sector& s) {
        return ((s.floorFlags & flag) && !(s.floorFlags & MapFlag::Sky)) ||
               ((s.ceilingFlags & flag) && !(s.ceilingFlags & MapFlag::Sky));
    });
}
// Counts the corners that turn against the winding of an outer loop; straight corners give zero
// and are left out. In the L (0,0), (2,0), (2,1), (1,1), (1,2), (0,2) the corner at (1,1) gives -1
// * 1 - 0 * 0 = -1, and the other five are positive, so the result is 1.
int ReflexCorners(const MapLoop& pts) {
    int n = static_cast<int>(pts.size()), reflex = 0;
    for (int i = 0; i < n; ++i) {
        const MapPoint &a = pts[(i + n - 1) % n], &b = pts[i], &c = pts[(i + 1) % n];
        // The products are taken as doubles because two differences of 65536 would already
        // multiply to more than a 32-bit integer holds.
        double cross = static_cast<double>(b.x - a.x) * (c.y - b.y) - static_cast<double>(b.y - a.y) * (c.x - b.x);
        reflex += cross < 0;
    }
    return reflex;
}
// Some sector's outer loop has between lo and hi reflex corners (an L has one, a star five or more).
bool OuterLoopWithReflex(const KitMap& m, int lo, int hi) {
    for (size_t s = 0; s < m.sectors.size(); ++s) {
        int r = ReflexCorners(Points(m, Loops(m, static_cast<int>(s))[0]));
        if (r >= lo && r <= hi) return true;
    }
    return false;
}
// A sector with an inner loop that opens onto another sector (a ring round an island).
bool Ring(const KitMap& m) {
    for (size_t s = 0; s < m.sectors.size(); ++s) {
        auto loops = Loops(m, static_cast<int>(s));
        // Starts at 1 to pass over the outer loop. All walls of the inner loop must be two-sided,
        // so a solid pillar is not taken for an island.
        for (size_t i = 1; i < loops.size(); ++i)
            if (std::all_of(loops[i].begin(), loops[i].end(), [&](int w) { return TwoSided(m.walls[w]); }))
                return true;
    }
    return false;
}
// At least four sectors in a row, each a step of 256 to 2048 z units above the one before.
bool Stairs(const KitMap& m) {
    // Length of the longest climb that has s as its sector number depth, cut off at 4. Floors at
    // 0, -1024, -2048 and -3072 give depths 1, 2, 3 and 4. Each step must go up by at least 256,
    // so the search cannot come back to a sector it has climbed from. It is a std::function so
    // that the lambda can call itself by name.
    std::function<int(int, int)> run = [&](int s, int depth) {
        int best = depth;
        const Sector& sec = m.sectors[s];
        for (int w = sec.firstWall; w < sec.firstWall + sec.numWalls && best < 4; ++w) {
            int o = m.walls[w].otherSector;
            if (o < 0) continue;
            // Positive when the neighbour's floor is higher, since z grows downwards.
            int step = sec.floorZ - m.sectors[o].floorZ;
            if (step >= 256 && step <= 2048) best = std::max(best, run(o, depth + 1));
        }
        return best;
    };
    for (size_t s = 0; s < m.sectors.size(); ++s)
        if (run(static_cast<int>(s), 1) >= 4) return true;
    return false;
}
bool ShadeRange(const KitMap& m) {
    // The bounds start at the opposite ends of the signed 8-bit range, so the first shade taken
    // replaces both.
    int lo = 127, hi = -128;
    auto take = [&](int s) { lo = std::min(lo, s), hi = std::max(hi, s); };
    for (const Wall& w : m.walls) take(w.shade);
    for (const Sector& s : m.sectors) take(s.floorShade), take(s.ceilingShade);
    for (const Sprite& p : m.sprites) take(p.shade);
    return lo <= -8 && hi >= 20;
}
// Counts different tile numbers on walls, floors and ceilings. Sprites and the mask tiles of walls
// are not included.
bool VariedTextures(const KitMap& m) {
    std::set<int> tiles;
    for (const Wall& w : m.walls) tiles.insert(w.tile);
    for (const Sector& s : m.sectors) tiles.insert(s.floorTile), tiles.insert(s.ceilingTile);
    return tiles.size() >= 6;
}

struct Feature {
    const char* name;
    MapTest test;
    // Maps that must pass the test. A map that is not named here may show the feature as well;
    // nothing checks for that.
    std::vector<std::string> claimedBy;
};

const std::vector<Feature>& Features() {
    // The rows for invisible sprites, low tiles, tile 1405 and small repeatX do without Drawn,
    // because it turns down exactly those sprites. The low tile row leaves out tile 1, which the
    // flicker light row looks for. The row for inner loops finds the sector's index by subtracting
    // the start of the array from the element's address.
    static const std::vector<Feature> features = {
        {"sloped floor", [](auto& m) { return AnySector(m, [](auto& s) { return (s.floorFlags & MapFlag::Sloped) && s.floorSlope; }); },
         {"e1l1.map", "e2l1.map", "e4l1.map"}},
        {"sloped ceiling", [](auto& m) { return AnySector(m, [](auto& s) { return (s.ceilingFlags & MapFlag::Sloped) && s.ceilingSlope; }); },
         {"e1l1.map", "e4l1.map"}},
        {"sky ceiling beside an ordinary one", [](auto& m) { return SkyBeside(m, false); },
         {"e1l1.map", "e1l3.map", "e2l1.map"}},
        {"sky floor beside an ordinary one", [](auto& m) { return SkyBeside(m, true); }, {"e4l1.map"}},
        {"masked two-sided wall", [](auto& m) { return AnyWall(m, [](auto& w) { return TwoSided(w) && (w.flags & WallFlag::Masked) && w.maskTile > 10; }); },
         {"e1l1.map", "e1l2.map", "e3l1.map", "e1l4.map"}},
        {"one-way two-sided wall", [](auto& m) { return AnyWall(m, [](auto& w) { return TwoSided(w) && (w.flags & WallFlag::OneWay); }); },
         {"e1l2.map"}},
        {"translucent two-sided wall", [](auto& m) { return AnyWall(m, [](auto& w) { return TwoSided(w) && (w.flags & WallFlag::Translucent) && (w.flags & (WallFlag::Masked | WallFlag::OneWay)); }); },
         {"e1l2.map", "e3l1.map", "e1l4.map"}},
        {"wall aligned to the bottom", [](auto& m) { return AnyWall(m, [](auto& w) { return w.flags & WallFlag::AlignBottom; }); },
         {"e1l2.map", "e2l1.map", "e1l4.map"}},
        {"wall mirrored in u", [](auto& m) { return AnyWall(m, [](auto& w) { return w.flags & WallFlag::MirrorU; }); },
         {"e1l1.map", "e3l1.map"}},
        {"wall mirrored in v", [](auto& m) { return AnyWall(m, [](auto& w) { return w.flags & WallFlag::MirrorV; }); },
         {"e1l2.map", "e3l1.map"}},
        {"surface with swapped axes", [](auto& m) { return SurfaceFlag(m, MapFlag::SwapAxes); }, {"e1l1.map", "e3l1.map"}},
        {"surface at scale 8", [](auto& m) { return SurfaceFlag(m, MapFlag::Scale8); }, {"e1l2.map", "e3l1.map"}},
        {"surface mirrored in u", [](auto& m) { return SurfaceFlag(m, MapFlag::MirrorU); }, {"e3l1.map"}},
        {"surface mirrored in v", [](auto& m) { return SurfaceFlag(m, MapFlag::MirrorV); }, {"e3l1.map"}},
        {"surface aligned to the first wall", [](auto& m) { return SurfaceFlag(m, MapFlag::AlignFirstWall); },
         {"e1l3.map", "e3l1.map"}},
        {"inner loops (pillars)", [](auto& m) { return AnySector(m, [&](auto& s) { return Loops(m, static_cast<int>(&s - m.sectors.data())).size() > 1; }); },
         {"e1l1.map", "e3l1.map", "e1l3.map", "e1l4.map"}},
        {"L-shaped room", [](auto& m) { return OuterLoopWithReflex(m, 1, 2); }, {"e1l2.map", "e4l1.map"}},
        {"star-shaped room", [](auto& m) { return OuterLoopWithReflex(m, 5, 100); }, {"e1l3.map", "e3l1.map"}},
        {"ring round an island", Ring, {"e1l3.map", "e3l1.map", "e1l4.map"}},
        {"stairs", Stairs, {"e1l2.map", "e2l1.map", "e1l4.map"}},
        {"facing sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && !(p.flags & SpriteFlag::Orientation); }); },
         {"e1l1.map", "e2l1.map"}},
        {"wall sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && (p.flags & SpriteFlag::Orientation) == SpriteFlag::WallAligned; }); },
         {"e1l1.map", "e3l1.map"}},
        {"floor sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && (p.flags & SpriteFlag::FloorAligned); }); },
         {"e1l1.map", "e3l1.map"}},
        {"sprite with both orientation bits", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && (p.flags & SpriteFlag::Orientation) == SpriteFlag::Orientation; }); },
         {"e1l1.map"}},
        {"panned wall with its own vertical repeat", [](auto& m) { return AnyWall(m, [](auto& w) { return w.panX && w.panY && w.repeatY != 8; }); },
         {"e1l1.map"}},
        {"panned floor or ceiling", [](auto& m) { return AnySector(m, [](auto& s) { return s.floorPanX || s.floorPanY || s.ceilingPanX || s.ceilingPanY; }); },
         {"e1l1.map"}},
        {"centred sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && (p.flags & SpriteFlag::Centred); }); },
         {"e1l1.map"}},
        {"translucent sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && (p.flags & SpriteFlag::Translucent); }); },
         {"e1l1.map", "e3l1.map"}},
        {"one-sided sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return Drawn(p) && (p.flags & SpriteFlag::OneSided); }); },
         {"e1l1.map"}},
        {"invisible sprite", [](auto& m) { return AnySprite(m, [](auto& p) { return p.tile > 10 && (p.flags & SpriteFlag::Invisible); }); },
         {"e1l1.map"}},
        {"sprite of a low tile", [](auto& m) { return AnySprite(m, [](auto& p) { return p.tile <= 10 && p.tile != 1; }); }, {"e1l1.map"}},
        {"sprite of tile 1405", [](auto& m) { return AnySprite(m, [](auto& p) { return p.tile == 1405; }); }, {"e1l1.map"}},
        {"sprite with repeatX 4 or less", [](auto& m) { return AnySprite(m, [](auto& p) { return p.tile > 10 && p.repeatX <= 4; }); },
         {"e1l1.map"}},
        {"flicker light", [](auto& m) { return AnySprite(m, [](auto& p) { return p.tile == 1 && p.lowTag == 4; }); },
         {"e1l1.map", "e1l3.map", "e4l1.map", "e1l4.map"}},
        {"wide range of shades", ShadeRange, {"e1l1.map", "e1l2.map", "e1l3.map", "e2l1.map", "e3l1.map", "e4l1.map", "e1l4.map"}},
        {"varied textures", VariedTextures, {"e1l1.map", "e1l2.map", "e1l3.map", "e2l1.map", "e3l1.map", "e4l1.map", "e1l4.map"}},
    };
    return features;
}
}  // namespace

TEST(DemoMaps, EachMapShowsTheFeaturesItClaims) {
    for (const Feature& f : Features()) {
        SCOPED_TRACE(f.name);
        // A row that no map claims would pass without its test ever being run.
        EXPECT_FALSE(f.claimedBy.empty());
        for (const std::string& name : f.claimedBy) {
            auto it = std::find_if(Maps().begin(), Maps().end(), [&](const DemoMap& m) { return m.name == name; });
            if (it == Maps().end()) {
                // An unknown name fails but does not stop the loop, so the remaining claims are
                // still tested. The continue keeps the end iterator from being read below.
                ADD_FAILURE() << "no map " << name;
                continue;
            }
            EXPECT_TRUE(f.test(it->map)) << name;
        }
    }
}

// Shows that the feature tests can say no: a test that is true for almost any map would prove
// nothing about the demo maps.
TEST(DemoMaps, FeatureTestsRejectAPlainBox) {
    MapBuilder b;
    int s = b.AddSector({RectLoop(0, 0, 1024, 1024)}, SurfaceLook{0, 40}, SurfaceLook{-8192, 50}, WallLook{20});
    // Tile 11 is the lowest that Drawn accepts. With the wall bit as its only flag, the sprite
    // must set off the wall row and leave the facing, floor and both-bits rows quiet.
    b.AddSprite(s, 512, 512, 0, 11).flags = SpriteFlag::WallAligned;
    KitMap box = b.Build();
    std::vector<std::string> fired;
    for (const Feature& f : Features())
        if (f.test(box)) fired.push_back(f.name);
    // Compares the whole list, so a row that fires too easily shows up by name, and so does a wall
    // row that has stopped firing.
    EXPECT_EQ(fired, std::vector<std::string>{"wall sprite"});
}

// Through the engine's own loader: no complaints, and the outline cut of every
// floor and ceiling covers each wall loop exactly once, with every fan turning
// one way (a cut that folds or leaves gaps would show as holes in the level).
TEST(DemoMaps, EngineLoadsEveryMapAndCutsItsSurfacesWhole) {
    for (const DemoMap& dm : Maps()) {
        SCOPED_TRACE(dm.name);
        std::vector<uint8_t> bytes = WriteMap(dm.map);
        Map map(bytes.data(), bytes.size(), dm.name.c_str(), nullptr);
        // The streamed part runs only when the expectation fails, so front() is not called on an
        // empty list.
        EXPECT_TRUE(map.warnings.empty()) << map.warnings.front();
        EXPECT_TRUE(map.PointInSector(map.startSector, map.startX, map.startZ, map.startY));
        int badSurfaces = 0;
        // Gives up on a map after five bad surfaces to keep the output short. The count is looked
        // at between sectors, so a sixth can still be reported.
        for (int s = 0; s < map.sectorCount && badSurfaces < 5; ++s) {
            double loopArea = 0;
            // Hole areas are added and not taken away, as the cut covers each loop once. The
            // loaded map is 64 times smaller along each axis, hence 64 * 64 = 4096. A room of 1024
            // by 1024 with a pillar of 256 by 256 gives 256 + 16 = 272.
            for (const auto& loop : Loops(dm.map, s)) loopArea += std::fabs(LoopArea(Points(dm.map, loop))) / 4096.0;
            // Pieces of a floor carry the source -2 and those of a ceiling -1. Pieces with another
            // source are passed over below.
            for (int source : {-2, -1}) {
                uint16_t flags = source == -2 ? map.sectors[s].floorFlags : map.sectors[s].ceilingFlags;
                double unsignedSum = 0, signedSum = 0;
                for (const PolyListElem* e = map.solidPolys[s].first.get(); e; e = e->next.get()) {
                    const Poly& p = e->poly;
                    if (p.source != source) continue;
                    double pieceSigned = 0;
                    // Splits the piece into a fan of triangles around its first vertex: five
                    // vertices give three triangles, and fewer than three give none.
                    for (int i = 1; i + 1 < p.vertexCount; ++i) {
                        const PolyVertex &a = p.vertices[0], &b = p.vertices[i], &c = p.vertices[i + 1];
                        // Signed area seen from above, from x and z alone, so a slope does not
                        // change it.
                        double t = ((b.x - a.x) * (c.z - a.z) - (c.x - a.x) * (b.z - a.z)) / 2;
                        unsignedSum += std::fabs(t);
                        pieceSigned += t;
                    }
                    // The net area of each piece is added without its sign, because pieces may
                    // turn either way as long as each keeps to one direction. A folded piece with
                    // triangles of 10 and -2 adds 12 to the unsigned sum but 8 here, so the two
                    // sums cannot both match.
                    signedSum += std::fabs(pieceSigned);
                }
                // A sky surface must have no area in this list at all.
                double expected = (flags & MapFlag::Sky) ? 0 : loopArea;
                // Allows a thousandth of the expected area for rounding, plus a fixed thousandth
                // so that an expected area of 0 has some room too. For 256 that makes 0.257.
                bool whole = std::fabs(unsignedSum - expected) <= 1e-3 * expected + 1e-3 &&
                             std::fabs(signedSum - expected) <= 1e-3 * expected + 1e-3;
                if (!whole) ++badSurfaces;
                EXPECT_TRUE(whole) << "sector " << s << (source == -2 ? " floor" : " ceiling") << ": pieces cover "
                                   << unsignedSum << " (" << signedSum << " net) of " << expected;
            }
        }
    }
}
