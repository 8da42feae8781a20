/*
 * Checks how a sector's outline is cut into fans of triangles and how those become the floor and
 * ceiling polygons of a loaded map. Some tests hand points straight to the cutting functions;
 * others build a KitMap, load it with LoadMap and read the polygons back through Pieces. Outlines
 * are in map units, loaded vertices in world units: map (x, y) at height z becomes (x / 64, -z /
 * 1024, -y / 64). The measure used throughout adds up every fan triangle's area as positive and
 * compares it with the outline's own, so a triangle that folds over shows as surplus. Wall counts
 * and surface fields must be set before the map is loaded.
 */
#include <gtest/gtest.h>

#include <array>
#include <algorithm>
#include <cmath>
#include <numbers>
#include <random>
#include <string>

#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "map/FloorPolys.h"
#include "map/Map.h"
#include "map/Outline.h"
#include "support/MapFixtures.h"

namespace {
using Points = std::vector<std::pair<float, float>>;

Outline OutlineOf(const Points& points) {
    Outline o;
    for (auto [x, y] : points) o.points.push_back({x, y});
    return o;
}

Points PointsOf(const Outline& o) {
    Points p;
    for (const OutlinePoint& q : o.points) p.push_back({q.x, q.y});
    return p;
}

// Puts the points in as the set's single piece, which DecomposeOutline then replaces in place with
// the pieces of the cut. Pass `result` to learn how the cut ended; without it the outcome is
// dropped, so a test that relies on a finished cut has to look at the pieces themselves.
OutlineSet Cut(const Points& points, CutResult* result = nullptr) {
    OutlineSet set;
    set.pieces.push_back(OutlineOf(points));
    const CutResult r = DecomposeOutline(set);
    if (result) *result = r;
    return set;
}

// The area a fan from the first point covers, counting every triangle as
// positive: equal to the outline's area only when no triangle folds over.
double FanCover(const Outline& o) {
    // Each step takes the triangle of the first point and two neighbours, so n points give n - 2
    // triangles and fewer than three give 0. The cross product is twice a triangle's area, hence
    // the division by 2; taking its absolute value before adding keeps a folded triangle from
    // cancelling out.
    double cover = 0;
    for (int i = 1; i + 1 < o.Count(); ++i) {
        const OutlinePoint &a = o.points[0], &b = o.points[i], &c = o.points[i + 1];
        cover += std::fabs((static_cast<double>(b.x) - a.x) * (c.y - a.y) - (static_cast<double>(c.x) - a.x) * (b.y - a.y)) / 2;
    }
    return cover;
}

// The L's inward corner is (1024, 1024), at index 2. The list starts at (2048, 0), which cannot
// see the far arm, so a plain fan from the first point would fold and the outline has to be cut.
// Several tests use these indices, so reordering the points changes what they check.
const Points kL = {{2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 2048}, {0, 2048}, {0, 0}};

// A comb: a base 256 high with `teeth` teeth 1024 high along its top.
Points Comb(int teeth) {
    // Each tooth adds four points and the base adds its two lower corners, so there are 4 * teeth
    // + 2 points: 22 for Comb(5), 282 for Comb(70). Teeth and gaps are both 64 wide.
    Points p = {{0, 0}};
    const float w = 64;
    for (int t = 0; t < teeth; ++t) {
        p.push_back({t * 2 * w, 1280});
        p.push_back({t * 2 * w + w, 1280});
        p.push_back({t * 2 * w + w, 256});
        p.push_back({t * 2 * w + 2 * w, 256});
    }
    // Raises the point that would have ended the gap after the last tooth, so the comb finishes in
    // a slanted edge from the base's top up to 1280 and then a straight drop to the base's
    // right-hand end.
    p.back().second = 1280;  // the last tooth runs to the end of the base
    p.push_back({teeth * 2 * w, 0});
    return p;
}

constexpr int kTex = 40, kTex64x32 = 41;

KitMap Rect(int32_t w, int32_t h) {
    KitMap map;
    map.sectors.push_back(MakeSector(0, 4, -8192, 0));
    AddLoop(map, {{0, 0}, {w, 0}, {w, h}, {0, h}});
    map.sectors[0].floorTile = kTex;
    map.sectors[0].ceilingTile = kTex;
    return map;
}

// Source -2 selects the floor's polygons and -1 the ceiling's, in the order the map holds them.
// The result holds pointers and no copies, so the map has to stay alive while they are used.
std::vector<const Poly*> Pieces(const Map& map, int s, int source) {
    std::vector<const Poly*> pieces;
    for (const Poly* p : PolysOf(map.solidPolys[s]))
        if (p->source == source) pieces.push_back(p);
    return pieces;
}

// Takes map units and looks for the world position: (1024, 2048) is found at x 16, z -32.
// Comparing floats with == works because dividing by 64, a power of two, does not round these
// coordinates. Gives null when no vertex matches, so callers check before reading it.
const PolyVertex* VertexAt(const Poly& p, float x, float y) {
    for (int i = 0; i < p.vertexCount; ++i)
        if (p.vertices[i].x == x / 64 && p.vertices[i].z == -y / 64) return &p.vertices[i];
    return nullptr;
}
}  // namespace

TEST(FloorPolys, PointInOutlineIsEvenOdd) {
    const Outline l = OutlineOf(kL);
    struct Case {
        float x, y;
        bool inside;
    };
    // The last four points lie on edges. The left edge (x 0) and the bottom (y 0) count as inside,
    // the right edge (x 2048) and the top (y 2048) as outside. The first entry names Case so that
    // the list's element type can be deduced; the bare braces after it then convert to it.
    for (Case c : {Case{500, 500, true}, {1500, 500, true}, {500, 1500, true}, {1500, 1500, false}, {-1, 500, false},
                   {0, 500, true}, {2048, 500, false}, {1000, 0, true}, {1000, 2048, false}}) {
        EXPECT_EQ(PointInOutline(l, c.x, c.y), c.inside) << c.x << "," << c.y;
    }
}

TEST(FloorPolys, DiagonalBlockedByEdgesOutsideOrCrossings) {
    struct Case {
        const char* what;
        Points outline;
        int a, i;
        bool blocked;
    };
    // A notch in the top: the V from (4000,3000) down to (3000,1000) and up to (2000,3000).
    const Points notch = {{0, 0}, {4000, 0}, {4000, 3000}, {3000, 1000}, {2000, 3000}, {0, 3000}};
    // The two kinds of obstacle need separate cases. From (0,0) to (4000,3000) the midpoint
    // (2000,1500) is inside the notched outline, yet at x 3000 the line is at y 2250, above the
    // notch's bottom at 1000, so it leaves the outline there. On the L, the midpoint from index 0
    // to 3 is (1536,1024), on a top edge, which the even-odd rule counts as outside.
    for (const Case& c : std::vector<Case>{
             {"edge", kL, 0, 1, false},
             {"closing edge", kL, 0, 5, false},
             {"inside", kL, 0, 2, false},
             {"inside from the corner", kL, 2, 5, false},
             {"midpoint outside", kL, 0, 3, true},
             {"midpoint outside, reversed", kL, 3, 0, true},
             {"crosses the notch", notch, 0, 2, true},
             {"clear of the notch", notch, 0, 3, false},
         })
        EXPECT_EQ(DiagonalBlocked(OutlineOf(c.outline), c.a, c.i), c.blocked) << c.what;
}

TEST(FloorPolys, DecomposeOutlineCutsTheLAndFansItFromTheCorner) {
    OutlineSet square = Cut({{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
    ASSERT_EQ(square.PieceCount(), 1);
    EXPECT_EQ(PointsOf(square.pieces[0]), (Points{{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}}));

    OutlineSet l = Cut(kL);
    ASSERT_EQ(l.PieceCount(), 2);
    // The cut runs from (2048, 0) to (1024, 1024) and both pieces keep its two ends. The larger
    // piece now begins at the inward corner, from which its whole fan is visible; the order of
    // points matters, as the first one is the fan's centre.
    EXPECT_EQ(PointsOf(l.pieces[0]), (Points{{1024, 1024}, {1024, 2048}, {0, 2048}, {0, 0}, {2048, 0}}));
    EXPECT_EQ(PointsOf(l.pieces[1]), (Points{{2048, 0}, {2048, 1024}, {1024, 1024}}));

    // The same L listed from (0, 0), which sees every other point: one fan serves, so the outline
    // must come back as a single piece with its starting point unchanged.
    const Points fromCorner = {{0, 0}, {2048, 0}, {2048, 1024}, {1024, 1024}, {1024, 2048}, {0, 2048}};
    OutlineSet fan = Cut(fromCorner);
    ASSERT_EQ(fan.PieceCount(), 1);
    EXPECT_EQ(PointsOf(fan.pieces[0]), fromCorner);
}

TEST(FloorPolys, CutsBeyondTheFixedLimitsAddUp) {
    // 282 points and more than 63 cut-off pieces.
    const Points comb = Comb(70);
    CutResult result;
    OutlineSet set = Cut(comb, &result);
    EXPECT_EQ(result, CutResult::Fans);
    EXPECT_GT(set.PieceCount(), 64);
    double cover = 0;
    size_t points = 0;
    for (const Outline& piece : set.pieces) {
        cover += FanCover(piece);
        points += piece.points.size();
    }
    EXPECT_NEAR(cover, std::fabs(SignedArea(OutlineOf(comb))), 1e-6 * cover);
    // With the L above, pieces of 5 and 3 points make 8, which is its 6 points plus 2 * (2 - 1). A
    // point lost or added by a cut breaks this sum even if the area still agrees.
    EXPECT_EQ(points, comb.size() + 2 * (set.pieces.size() - 1));  // each cut shares two points
}

TEST(FloorPolys, AnExhaustedBudgetLeavesOneFan) {
    // Far too little for a comb of 22 points. When the budget ends the cut early, the set must
    // hold the original outline in its original order and not a half-finished cut, so a caller can
    // still start again from it.
    int64_t budget = 10;
    OutlineSet set;
    set.pieces.push_back(OutlineOf(Comb(5)));
    EXPECT_EQ(DecomposeOutline(set, &budget), CutResult::BudgetRanOut);
    ASSERT_EQ(set.PieceCount(), 1);
    EXPECT_EQ(PointsOf(set.pieces[0]), Comb(5));
}

TEST(FloorPolys, TheBudgetPaysForWhatATestLooksAt) {
    // Stars, combs and spirals of 10,000 points cut through the index look
    // at a few hundred edges, cells or tree nodes a point (a comb's long
    // diagonals along its base no more than a star's); testing every edge
    // costs that many per diagonal and runs out.
    struct Case {
        const char* shape;
        KitMap (*build)(int);
        int64_t perPoint;
    };
    for (const Case& c : {Case{"star", BuildStarRoom, 500}, Case{"comb", BuildCombRoom, 500},
                          Case{"spiral", BuildSpiralRoom, 1000}}) {
        auto map = LoadMap(c.build(10000));
        const Outline outline = LoopOutline(*map, TraceLoops(*map, 0).at(0));
        for (DiagonalSearch search : {DiagonalSearch::Indexed, DiagonalSearch::EveryEdge}) {
            // Set afresh for each search, because DecomposeOutline takes a pointer to the budget
            // and rewrites the set. For a star of 10,000 points this is 500 * 10,000 = 5,000,000;
            // reading all 10,000 edges for each diagonal would use that up in about 500 diagonals.
            int64_t budget = c.perPoint * int64_t{outline.Count()};
            OutlineSet set;
            set.pieces.push_back(outline);
            EXPECT_EQ(DecomposeOutline(set, &budget, search),
                      search == DiagonalSearch::Indexed ? CutResult::Fans : CutResult::BudgetRanOut)
                << c.shape << (search == DiagonalSearch::Indexed ? " indexed" : " on every edge");
        }
    }
}

TEST(FloorPolys, EachLoopIsItsOwnSetOfPieces) {
    KitMap file;
    file.sectors.push_back(MakeSector(0, 8, -8192, 0));
    AddLoop(file, {{0, 0}, {1024, 0}, {1024, 1024}, {0, 1024}});
    AddLoop(file, {{256, 256}, {256, 768}, {768, 768}, {768, 256}});
    auto map = LoadMap(file);
    for (int source : {-2, -1}) {
        const auto pieces = Pieces(*map, 0, source);
        ASSERT_EQ(pieces.size(), 2u) << source;
        // Pieces arrive in loop order, the outer square first. Its third point has x 1024 / 64 =
        // 16; the inner square starts at x 256 / 64 = 4 and its second point has z -768 / 64 =
        // -12. The inner loop gets polygons of its own and is not cut out of the outer one.
        EXPECT_FLOAT_EQ(pieces[0]->vertices[2].x, 16);
        EXPECT_FLOAT_EQ(pieces[1]->vertices[0].x, 4);
        EXPECT_FLOAT_EQ(pieces[1]->vertices[1].z, -12);
        for (const Poly* p : pieces) {
            EXPECT_EQ(p->flags, uint32_t{PolyTwoSided});
            EXPECT_EQ(p->vertexCount, 4);
            EXPECT_EQ(p->axis, 1);
        }
    }
    EXPECT_EQ(TraceLoops(*map, 0), (std::vector<std::vector<int32_t>>{{0, 1, 2, 3}, {4, 5, 6, 7}}));
}

TEST(FloorPolys, SkySurfacesGetNoPieces) {
    struct Case {
        uint16_t floorFlags, ceilingFlags;
        size_t floors, ceilings;
    };
    // Bit 0x01 marks a surface as sky, for floor and ceiling separately. The last case adds 0x02,
    // the slope bit, to show that a sloped sky floor is left out too.
    for (Case c : {Case{0x01, 0, 0, 1}, {0, 0x01, 1, 0}, {0x01, 0x01, 0, 0}, {0x03, 0, 0, 1}}) {
        KitMap file = Rect(1024, 1024);
        file.sectors[0].floorFlags = c.floorFlags;
        file.sectors[0].ceilingFlags = c.ceilingFlags;
        auto map = LoadMap(file);
        EXPECT_EQ(Pieces(*map, 0, -2).size(), c.floors) << c.floorFlags << " " << c.ceilingFlags;
        EXPECT_EQ(Pieces(*map, 0, -1).size(), c.ceilings) << c.floorFlags << " " << c.ceilingFlags;
    }
}

TEST(FloorPolys, TextureCoordinatesFromScalePanMirrorsAndSwap) {
    struct Case {
        uint16_t flags;
        uint8_t panX, panY;
        int tile;
        float u, v;  // at map (1024, 2048)
    };
    auto art = MakeArt();
    FakeTile(*art, kTex, 64, 64, 64, 64);
    FakeTile(*art, kTex64x32, 64, 32, 64, 32);
    // Unscaled, 16 map units make one texel, so x 1024 is 64 texels, or u 1 on a tile 64 wide, and
    // y 2048 gives v 2. Bit 0x08 halves the units per texel, 0x10 negates u and 0x20 negates v.
    // Pans count in 256ths of a tile: 128 adds 0.5 and 64 adds 0.25. Bit 0x04 swaps the axes
    // before the tile's size is applied: on the 64 by 32 tile u is 128 / 64 = 2 and v is 64 / 32 =
    // 2, where the unswapped case gives 1 and 4.
    for (Case c : {Case{0, 0, 0, kTex, 1, 2}, {0x10, 0, 0, kTex, -1, 2}, {0x20, 0, 0, kTex, 1, -2},
                   {0x08, 0, 0, kTex, 2, 4}, {0x18, 0, 0, kTex, -2, 4}, {0, 128, 64, kTex, 1.5f, 2.25f},
                   {0x04, 0, 0, kTex64x32, 2, 2}, {0, 0, 0, kTex64x32, 1, 4}}) {
        KitMap file = Rect(1024, 2048);
        file.sectors[0].floorFlags = c.flags;
        file.sectors[0].floorPanX = c.panX;
        file.sectors[0].floorPanY = c.panY;
        file.sectors[0].floorTile = static_cast<int16_t>(c.tile);
        auto map = LoadMap(file, art.get());
        const auto floors = Pieces(*map, 0, -2);
        ASSERT_EQ(floors.size(), 1u);
        EXPECT_EQ(floors[0]->texture, art->textures[0][c.tile].get());
        const PolyVertex* v = VertexAt(*floors[0], 1024, 2048);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v->u, c.u) << "flags " << c.flags;
        EXPECT_FLOAT_EQ(v->v, c.v) << "flags " << c.flags;
        EXPECT_EQ(v->colour, 0xFF7F7F7Fu);
    }
}

TEST(FloorPolys, AlignedTextureFollowsTheFirstWall) {
    auto art = MakeArt();
    FakeTile(*art, kTex, 64, 64, 64, 64);
    KitMap file;
    file.sectors.push_back(MakeSector(0, 4, -8192, 0));
    AddLoop(file, {{0, 0}, {0, 2048}, {1024, 2048}, {1024, 0}});  // first wall along +y
    file.sectors[0].floorTile = kTex;
    file.sectors[0].floorFlags = MapFlag::AlignFirstWall;
    file.sectors[0].floorShade = 8;
    auto map = LoadMap(file, art.get());
    const Poly* floor = Pieces(*map, 0, -2).at(0);
    struct Case {
        float x, y, u, v;
    };
    // u runs along the first wall and v across it, so here u is y / 1024 and v is -x / 1024. At
    // (1024, 2048) that makes 2 and -1, where the unaligned mapping would give 1 and 2.
    for (Case c : {Case{0, 0, 0, 0}, {0, 2048, 2, 0}, {1024, 2048, 2, -1}, {1024, 0, 0, -1}}) {
        const PolyVertex* v = VertexAt(*floor, c.x, c.y);
        ASSERT_NE(v, nullptr);
        EXPECT_FLOAT_EQ(v->u, c.u) << c.x << "," << c.y;
        EXPECT_FLOAT_EQ(v->v, c.v) << c.x << "," << c.y;
        // Shade 8 darkens each colour channel from the 127 (0x7F) seen at shade 0 to 95 (0x5F),
        // four per step over this range; alpha stays at 0xFF.
        EXPECT_EQ(v->colour, 0xFF5F5F5Fu);
    }
}

TEST(FloorPolys, UntexturedWithoutArt) {
    KitMap file = Rect(1024, 2048);
    // A pan of 100 would show up as a nonzero u if it were applied, so the zero coordinates below
    // prove that it is ignored when there is no texture to measure it against.
    file.sectors[0].floorPanX = 100;
    auto map = LoadMap(file);
    const Poly* floor = Pieces(*map, 0, -2).at(0);
    EXPECT_EQ(floor->texture, nullptr);
    for (int i = 0; i < floor->vertexCount; ++i) EXPECT_TRUE(floor->vertices[i].u == 0 && floor->vertices[i].v == 0);
}

namespace {
// Checks one simple sector: the pieces cover its outline exactly (counting
// every fan triangle as positive) and every vertex lies on one plane.
// Returns false when the sector is not simple or its cut gave up.
bool CheckSimpleSector(const Map& map, int s, const std::string& where) {
    const auto loops = TraceLoops(map, s);
    if (loops.size() != 1) return false;
    OutlineSet set;
    set.pieces.push_back(LoopOutline(map, loops[0]));
    // Must be taken before the cut on the next line, which replaces the whole outline in pieces[0]
    // with the first of its parts.
    const double area = std::fabs(SignedArea(set.pieces[0]));
    if (DecomposeOutline(set) != CutResult::Fans || area == 0) return false;
    for (int source : {-2, -1}) {
        const auto pieces = Pieces(map, s, source);
        // A surface without polygons, such as sky, has nothing to compare, but the sector still
        // counts as checked.
        if (pieces.empty()) continue;
        EXPECT_EQ(pieces.size(), set.pieces.size()) << where;
        double cover = 0;
        std::vector<PolyVertex> all;
        for (const Poly* p : pieces) {
            Outline o;
            for (int i = 0; i < p->vertexCount; ++i) {
                // Turns the vertex back into map units, undoing the division by 64 and the flipped
                // y axis, so that the cover can be compared with the outline's area.
                o.points.push_back({p->vertices[i].x * 64, -p->vertices[i].z * 64});
                all.push_back(p->vertices[i]);
            }
            cover += FanCover(o);
        }
        EXPECT_NEAR(cover, area, 1e-4 * area + 1) << where << " source " << source;
        // The plane through the outline's extreme points; the heights of all
        // vertices (in z units) must lie on it.
        const PolyVertex &a = all[0];
        // Picks three points far apart to define the plane: `a` is the first vertex, `b` the one
        // farthest from it seen from above, and `c` the one that makes the largest triangle with
        // them. Three neighbours close to a line would magnify rounding in their heights when the
        // plane is carried across the sector.
        const PolyVertex* b = nullptr;
        const PolyVertex* c = nullptr;
        double best = 0;
        for (const PolyVertex& v : all)
            if (!b || std::hypot(v.x - a.x, v.z - a.z) > std::hypot(b->x - a.x, b->z - a.z)) b = &v;
        for (const PolyVertex& v : all) {
            const double cross = std::fabs((b->x - a.x) * (v.z - a.z) - (b->z - a.z) * (v.x - a.x));
            if (cross > best) best = cross, c = &v;
        }
        // With all vertices on one line seen from above there is no plane to define. Past this
        // point ny is nonzero, as its size is the cross product that chose `c`, so the division by
        // it below holds.
        if (!c) continue;
        // n = (b - a) x (c - a)
        const double ux = b->x - a.x, uy = b->y - a.y, uz = b->z - a.z;
        const double vx = c->x - a.x, vy = c->y - a.y, vz = c->z - a.z;
        const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
        for (const PolyVertex& v : all) {
            // The dot product with the normal, divided by the normal's y part, is the vertical
            // distance from the plane. Multiplying by 1024 turns it into z units, of which two are
            // allowed.
            const double heightOff = (nx * (v.x - a.x) + ny * (v.y - a.y) + nz * (v.z - a.z)) / ny;  // world Y
            EXPECT_NEAR(heightOff * 1024, 0, 2.0) << where << " source " << source;
        }
    }
    return true;
}
}  // namespace

TEST(FloorPolys, PiecesCoverSimpleOutlinesOnTheirPlanes) {
    // Our own outlines: the L, a comb, a notch, and a sloped star.
    std::vector<Points> shapes = {kL, Comb(12),
                                  {{0, 0}, {4000, 0}, {4000, 3000}, {3000, 1000}, {2000, 3000}, {0, 3000}}};
    Points star;
    // Points alternate between radius 3000 and 900 around (4000, 4000), giving seven spikes with
    // an inward corner between each pair.
    for (int i = 0; i < 14; ++i) {
        const double t = i * 2 * 3.14159265358979 / 14, r = (i % 2) ? 900 : 3000;
        star.push_back({static_cast<float>(std::lround(4000 + r * std::cos(t))),
                        static_cast<float>(std::lround(4000 + r * std::sin(t)))});
    }
    shapes.push_back(star);
    int checked = 0;
    for (size_t k = 0; k < shapes.size(); ++k) {
        KitMap file;
        file.sectors.push_back(MakeSector(0, 0, -8192, 0));
        std::vector<std::pair<int32_t, int32_t>> loop;
        for (auto [x, y] : shapes[k]) loop.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
        AddLoop(file, loop);
        // The sector was made with no walls, since the count differs per shape; it has to be
        // filled in before LoadMap reads the sector.
        file.sectors[0].numWalls = static_cast<int16_t>(loop.size());
        file.sectors[0].floorFlags = MapFlag::Sloped;
        // Slopes of -400, -100, 200 and 500 for the four shapes, so both directions are tried. k
        // is unsigned, so for shape 0 the subtraction wraps round, and the cast to 16 bits brings
        // it back to -400.
        file.sectors[0].floorSlope = static_cast<int16_t>(300 * k - 400);
        file.sectors[0].ceilingFlags = MapFlag::Sloped;
        file.sectors[0].ceilingSlope = 77;
        auto map = LoadMap(file);
        checked += CheckSimpleSector(*map, 0, "shape " + std::to_string(k));
    }
    // CheckSimpleSector returns false for a sector it passes over, without failing the test.
    // Requiring the full count here keeps one of these shapes from being skipped unnoticed.
    EXPECT_EQ(checked, static_cast<int>(shapes.size()));

    // Every simple sector of the demo levels.
    int demoChecked = 0;
    for (const KitEntry& entry : BuildDemoMaps()) {
        auto map = std::make_unique<Map>(entry.bytes.data(), entry.bytes.size(), entry.name.c_str(), nullptr);
        for (int s = 0; s < map->sectorCount; ++s)
            demoChecked += CheckSimpleSector(*map, s, entry.name + " sector " + std::to_string(s));
    }
    RecordProperty("demoSectorsChecked", demoChecked);
    // Comes after the hand-made shapes, so they are checked even without demo levels, and a
    // failure among them still fails the test despite the skip.
    if (BuildDemoMaps().empty()) GTEST_SKIP() << "no demo levels yet; checked our own outlines only";
    EXPECT_GT(demoChecked, 0);
}

namespace {
using Loop = std::vector<std::pair<int32_t, int32_t>>;

Loop Reversed(Loop loop) { return Loop(loop.rbegin(), loop.rend()); }

// A star around (cx, cy): n points at jittered angles and random radii.
Loop RandomStar(std::mt19937& rng, int32_t cx, int32_t cy, int32_t maxRadius) {
    std::uniform_int_distribution<int> count(5, 40);
    std::uniform_real_distribution<double> unit(0, 1);
    const int n = count(rng);
    Loop loop;
    for (int i = 0; i < n; ++i) {
        // The jitter stays below 0.8 of a step, so point i always comes before point i + 1 round
        // the centre. Even with 5 points the widest gap is under 1.8 * 72 = 129.6 degrees, short
        // of a half turn, so the outline cannot cross itself whatever the radii.
        const double t = (i + 0.8 * unit(rng)) * 2 * std::numbers::pi / n;
        const double r = maxRadius * (0.1 + 0.9 * unit(rng));
        loop.push_back({cx + static_cast<int32_t>(std::lround(r * std::cos(t))),
                        cy + static_cast<int32_t>(std::lround(r * std::sin(t)))});
    }
    return loop;
}

// A comb with random teeth along the top of a base.
Loop RandomComb(std::mt19937& rng) {
    std::uniform_int_distribution<int> teeth(2, 20), width(16, 300), height(300, 3000);
    Loop top;
    int32_t x = 0;
    for (int t = 0, n = teeth(rng); t < n; ++t) {
        const int32_t w = width(rng), gap = width(rng), h = height(rng);
        top.push_back({x, 256 + h});
        top.push_back({x + w, 256 + h});
        top.push_back({x + w, 256});
        top.push_back({x + w + gap, 256});
        x += w + gap;
    }
    // As in Comb, the last gap's end is raised to make a slanted finish. All heights are at least
    // 300 above the base's top at 256, so no tooth reaches down into the base.
    top.back().second = 256 + height(rng);
    Loop loop = {{0, 0}};
    loop.insert(loop.end(), top.begin(), top.end());
    loop.push_back({x, 0});
    return loop;
}

// A band wound in a spiral: out along the outer edge, back along the inner.
Loop Spiral(double turns, int stepsPerTurn) {
    // Each turn moves the band out by 700 and the band is 300 wide, leaving 400 between windings,
    // so they never touch. Both edges have steps + 1 points: 3 turns of 24 steps make 2 * 73 =
    // 146.
    const double spacing = 700, width = 300;
    Loop outer, inner;
    const int steps = static_cast<int>(turns * stepsPerTurn);
    for (int i = 0; i <= steps; ++i) {
        const double t = 2 * std::numbers::pi * i / stepsPerTurn, r = 400 + spacing * t / (2 * std::numbers::pi);
        outer.push_back({static_cast<int32_t>(std::lround((r + width) * std::cos(t))),
                         static_cast<int32_t>(std::lround((r + width) * std::sin(t)))});
        inner.push_back({static_cast<int32_t>(std::lround(r * std::cos(t))),
                         static_cast<int32_t>(std::lround(r * std::sin(t)))});
    }
    Loop loop = outer;
    loop.insert(loop.end(), inner.rbegin(), inner.rend());
    return loop;
}

Outline OutlineOfLoop(const Loop& loop) {
    Outline o;
    for (auto [x, y] : loop) o.points.push_back({static_cast<float>(x), static_cast<float>(y)});
    return o;
}

// How one loop's pieces fail to draw it: triangles wound against the loop,
// and the area they cover against the loop's own.
struct Coverage {
    int folded = 0;
    double cover = 0, area = 0;
};

Coverage CoverageOf(const OutlineSet& set, const Outline& loop) {
    Coverage c;
    // Kept signed while the triangles are gone through, because its sign tells which way the loop
    // is wound; it is made positive just before returning, for comparison with `cover`.
    c.area = SignedArea(loop);
    for (const Outline& piece : set.pieces) {
        const auto& p = piece.points;
        for (int i = 1; i + 1 < piece.Count(); ++i) {
            const double cross = (static_cast<double>(p[i].x) - p[0].x) * (p[i + 1].y - p[0].y) -
                                 (static_cast<double>(p[i + 1].x) - p[0].x) * (p[i].y - p[0].y);
            // Opposite signs mean the triangle is wound against the loop. Whole-numbered points
            // give a cross product of 0 or at least 1 in size, so the 1e-3 limit drops rounding
            // noise without hiding a real fold.
            if (cross * c.area < 0 && std::fabs(cross) > 1e-3) ++c.folded;
            c.cover += std::fabs(cross) / 2;
        }
    }
    c.area = std::fabs(c.area);
    return c;
}
}  // namespace

TEST(FloorPolys, PiecesNeverFoldAndCoverEveryLoop) {
    // The fixed seed repeats the same shapes on every run with one standard library; the
    // distributions may differ between libraries. All shapes draw from this one generator, so
    // adding or moving a draw changes every shape after it.
    std::mt19937 rng(20261221);
    struct Shape {
        std::string what;
        std::vector<Loop> loops;  // the first is the outer boundary
    };
    std::vector<Shape> shapes;
    for (int i = 0; i < 150; ++i) {
        const Loop star = RandomStar(rng, 8000, 8000, 6000);
        // Every third star keeps its winding and the others are reversed, so the cut is tried on
        // loops running both ways round.
        shapes.push_back({"star " + std::to_string(i), {i % 3 ? Reversed(star) : star}});
    }
    for (int i = 0; i < 30; ++i) shapes.push_back({"comb " + std::to_string(i), {RandomComb(rng)}});
    for (int turns : {1, 2, 3}) shapes.push_back({"spiral " + std::to_string(turns), {Spiral(turns, 24)}});
    for (int i = 0; i < 30; ++i) {
        // A room with pillars: the inner loops run the other way round.
        Shape room{"room with holes " + std::to_string(i), {{{0, 0}, {16000, 0}, {16000, 16000}, {0, 16000}}}};
        // The pillars are centred at x 3000, 8000 and 13000 with radii up to 2400. They therefore
        // keep at least 200 apart and 600 from the room's walls, so the loops never meet.
        for (int h = 0; h < 3; ++h) room.loops.push_back(Reversed(RandomStar(rng, 3000 + 5000 * h, 8000, 2400)));
        shapes.push_back(room);
    }

    int triangulated = 0;
    for (const Shape& shape : shapes) {
        KitMap file;
        file.sectors.push_back(MakeSector(0, 0, -8192, 0));
        for (const Loop& loop : shape.loops) AddLoop(file, loop);
        file.sectors[0].numWalls = static_cast<int16_t>(file.walls.size());
        file.sectors[0].floorFlags = 0x02;
        file.sectors[0].floorSlope = 300;
        file.sectors[0].floorZ = 2000;
        auto map = LoadMap(file);
        // The message is evaluated on failure alone, when the list has at least one entry, so
        // reading warnings[0] there does not reach into an empty list.
        ASSERT_TRUE(map->warnings.empty()) << shape.what << ": " << map->warnings[0];

        size_t pieces = 0;
        for (const Loop& loop : shape.loops) {
            const Outline outline = OutlineOfLoop(loop);
            const OutlineSet set = CutLoop(outline);
            const Coverage c = CoverageOf(set, outline);
            EXPECT_EQ(c.folded, 0) << shape.what;
            EXPECT_NEAR(c.cover, c.area, 1e-6 * c.area) << shape.what;
            pieces += set.pieces.size();
            OutlineSet fans;
            fans.pieces.push_back(outline);
            DecomposeOutline(fans);
            // Runs the plain cut on the same outline for comparison. CutLoop leaving a different
            // number of pieces shows that it went on to split some of them into triangles.
            triangulated += set.pieces.size() != fans.pieces.size();
        }

        // Every vertex of the floor lies on its plane: it rises 300/256 z
        // units per map unit away from the first wall's line (along +y here,
        // the first wall running along +x).
        const auto floor = Pieces(*map, 0, -2);
        EXPECT_EQ(floor.size(), pieces) << shape.what;
        const Wall& w0 = map->walls[0];
        const Wall& w1 = map->walls[w0.nextInLoop];
        const double dx = w1.x - w0.x, dy = w1.y - w0.y, len = std::hypot(dx, dy);
        for (const Poly* p : floor) {
            ASSERT_GE(p->vertexCount, 3) << shape.what;
            for (int k = 0; k < p->vertexCount; ++k) {
                const double x = p->vertices[k].x * 64.0, y = -p->vertices[k].z * 64.0;
                // The signed distance from the first wall's line, whichever way that wall runs. In
                // the rooms with pillars it is simply y: at y 2560 the expected z is 2000 + 300 *
                // 2560 / 256 = 5000.
                const double d = (-dy * (x - w0.x) + dx * (y - w0.y)) / len;
                EXPECT_NEAR(-p->vertices[k].y * 1024.0, 2000 + 300 * d / 256, 0.5) << shape.what;
            }
        }
    }
    // The cut's own fans serve most shapes; the rest really were triangulated.
    RecordProperty("loopsTriangulated", triangulated);
    // Without a shape that needs triangles, the fold and cover checks above would pass without
    // having tried that path at all.
    EXPECT_GT(triangulated, 0);
}

TEST(FloorPolys, ALoopTooCostlyToCutIsTriangulated) {
    int64_t budget = 10;
    bool tooCostly = false;
    const Outline comb = OutlineOf(Comb(5));
    // The same budget and comb that leave DecomposeOutline with one uncut outline. CutLoop must
    // instead report the cost through the flag and still return pieces that can be drawn, every
    // one a triangle.
    const OutlineSet set = CutLoop(comb, &budget, &tooCostly);
    EXPECT_TRUE(tooCostly);
    const Coverage c = CoverageOf(set, comb);
    EXPECT_EQ(c.folded, 0);
    EXPECT_NEAR(c.cover, c.area, 1e-6 * c.area);
    for (const Outline& piece : set.pieces) EXPECT_EQ(piece.Count(), 3);
}

namespace {
// A star of `points` points round (cx, 0), every other one at the inner
// radius, at whole-numbered coordinates.
Outline RoundStar(int points, double cx, double outer, double inner) {
    Outline o;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * std::numbers::pi * i / points, r = i % 2 ? inner : outer;
        o.points.push_back({float(std::lround(cx + r * std::cos(a))), float(std::lround(r * std::sin(a)))});
    }
    return o;
}
}  // namespace

TEST(FloorPolys, OnlyThePiecesThatFoldAreTriangulated) {
    // Within the size tested in single precision, the cut gives up on a
    // 100-point star off the middle and leaves a rest that folds: every
    // other piece stays as it is, in order, and only that one becomes
    // triangles.
    const Outline star = RoundStar(100, 65536, 24576, 12288);
    const double area = SignedArea(star);
    OutlineSet fans;
    fans.pieces.push_back(star);
    // These two checks establish the starting point: a cut that gave up and a first piece that
    // folds. If a change to the cut lets it finish this star, the test needs another outline, as
    // there would be nothing left to repair.
    ASSERT_EQ(DecomposeOutline(fans), CutResult::TriesRanOut);
    ASSERT_TRUE(PieceFolds(fans.pieces[0], area));

    const OutlineSet set = CutLoop(star);
    const Coverage c = CoverageOf(set, star);
    EXPECT_EQ(c.folded, 0);
    EXPECT_NEAR(c.cover, c.area, 1e-6 * c.area);
    size_t kept = 0, sound = 0, next = 0;
    // Walks both lists together. For each piece that does not fold, `next` moves through CutLoop's
    // result until it meets the same points in the same order, and whatever it passes must be a
    // triangle from a folded piece. If the match is missing, the loop stops with `sound` one ahead
    // of `kept`, and the comparison below fails.
    for (const Outline& piece : fans.pieces) {
        if (PieceFolds(piece, area)) continue;
        ++sound;
        while (next < set.pieces.size() && PointsOf(set.pieces[next]) != PointsOf(piece)) {
            EXPECT_EQ(set.pieces[next].Count(), 3) << "piece " << next;
            ++next;
        }
        if (next == set.pieces.size()) break;
        ++kept, ++next;
    }
    EXPECT_EQ(kept, sound);
    // Keeps the test meaningful: if most pieces folded, there would be little left to show that
    // the others are untouched.
    EXPECT_GT(sound, fans.pieces.size() / 2);
    for (; next < set.pieces.size(); ++next) EXPECT_EQ(set.pieces[next].Count(), 3) << "piece " << next;
}

namespace {
// Twice the signed area of the triangle a, b, c: exact for the whole-numbered
// coordinates of map points.
double Cross(const OutlinePoint& a, const OutlinePoint& b, const OutlinePoint& c) {
    // Widening to double comes before subtracting and multiplying, since a float holds whole
    // numbers exactly just up to 2^24 and a product of two map distances soon passes that.
    return (double(b.x) - a.x) * (double(c.y) - a.y) - (double(c.x) - a.x) * (double(b.y) - a.y);
}
}  // namespace

TEST(FloorPolys, LongOutlinesAreCutIntoFansThatTileThemExactly) {
    // Stars, combs and spirals up to 10,000 points: the cut finishes with
    // fans (no triangulation), the floor is exactly those fans, no triangle
    // folds, the triangles' areas add up to the outline's exactly, and
    // sample points off the lattice are covered once inside and never
    // outside: no overlaps, no gaps.
    struct Case {
        const char* shape;
        KitMap (*build)(int);
    };
    for (const Case& c : {Case{"star", BuildStarRoom}, Case{"comb", BuildCombRoom}, Case{"spiral", BuildSpiralRoom}})
        for (int points : {1000, 2500, 5000, 7500, 10000}) {
            const std::string what = std::string(c.shape) + " of " + std::to_string(points);
            auto map = LoadMap(c.build(points));
            EXPECT_TRUE(map->warnings.empty()) << what;
            const Outline outline = LoopOutline(*map, TraceLoops(*map, 0).at(0));
            OutlineSet fans;
            fans.pieces.push_back(outline);
            EXPECT_EQ(DecomposeOutline(fans), CutResult::Fans) << what;

            std::vector<std::array<OutlinePoint, 3>> triangles;
            const auto floor = Pieces(*map, 0, -2);
            // An assertion that ends the test, as the loop below uses the same index in both
            // lists.
            ASSERT_EQ(floor.size(), fans.pieces.size()) << what;
            for (size_t k = 0; k < floor.size(); ++k) {
                Outline piece;
                for (int i = 0; i < floor[k]->vertexCount; ++i)
                    piece.points.push_back({floor[k]->vertices[i].x * 64, -floor[k]->vertices[i].z * 64});
                // The comparison can be exact although the vertices went through world units:
                // dividing by 64 and multiplying back loses nothing for these coordinates.
                ASSERT_EQ(PointsOf(piece), PointsOf(fans.pieces[k])) << what << ": floor piece " << k;
                for (int i = 1; i + 1 < piece.Count(); ++i)
                    triangles.push_back({piece.points[0], piece.points[size_t(i)], piece.points[size_t(i) + 1]});
            }
            const double area = SignedArea(outline);
            double cover = 0;
            int folded = 0;
            for (const auto& t : triangles) {
                const double cross = Cross(t[0], t[1], t[2]);
                folded += cross * area < 0;
                cover += std::fabs(cross) / 2;
            }
            EXPECT_EQ(folded, 0) << what;
            // Equality with no tolerance: each cross product is a whole number, so the halves add
            // up in double without rounding.
            EXPECT_EQ(cover, std::fabs(area)) << what;

            // Samples at a quarter plus a little past each step of a 160 x
            // 160 lattice over the bounds.
            float x0 = outline.points[0].x, x1 = x0, y0 = outline.points[0].y, y1 = y0;
            for (const OutlinePoint& p : outline.points)
                x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
            constexpr int kSide = 160;
            const double stepX = (x1 - x0) / kSide, stepY = (y1 - y0) / kSide;
            // The odd fractions keep samples away from the whole-numbered map points and make
            // landing on an edge unlikely. On an edge shared by two triangles the strict tests
            // below would count a sample in neither.
            auto sampleX = [&](int i) { return x0 + (i + 0.2617) * stepX; };
            auto sampleY = [&](int j) { return y0 + (j + 0.2903) * stepY; };
            std::vector<int> covered(kSide * kSide, 0);
            for (const auto& t : triangles) {
                const double lo = std::min({t[0].x, t[1].x, t[2].x}), hi = std::max({t[0].x, t[1].x, t[2].x});
                const double bottom = std::min({t[0].y, t[1].y, t[2].y}), top = std::max({t[0].y, t[1].y, t[2].y});
                // Visits just the samples within the triangle's bounds, not all 25,600. Starting
                // one step early allows for the samples' offset and for rounding; extra samples
                // cost a test but cannot be counted wrongly.
                for (int j = std::max(0, int((bottom - y0) / stepY) - 1); j < kSide && sampleY(j) <= top; ++j)
                    for (int i = std::max(0, int((lo - x0) / stepX) - 1); i < kSide && sampleX(i) <= hi; ++i) {
                        const OutlinePoint q{float(sampleX(i)), float(sampleY(j))};
                        const double u = Cross(t[0], t[1], q), v = Cross(t[1], t[2], q), w = Cross(t[2], t[0], q);
                        // Inside means strictly on the same side of all three edges; both signs
                        // are accepted because the triangles follow the outline's winding, which
                        // may go either way.
                        if ((u > 0 && v > 0 && w > 0) || (u < 0 && v < 0 && w < 0)) ++covered[size_t(j * kSide + i)];
                    }
            }
            int wrong = 0, inside = 0;
            for (int j = 0; j < kSide; ++j)
                for (int i = 0; i < kSide; ++i) {
                    const bool in = PointInOutline(outline, float(sampleX(i)), float(sampleY(j)));
                    inside += in;
                    // Compares a count and not a yes or no: a sample inside with 0 is a gap, one
                    // with 2 is an overlap, and any count outside is a spill. Gaps and overlaps
                    // that cancel in the total area are still caught here.
                    wrong += covered[size_t(j * kSide + i)] != (in ? 1 : 0);
                }
            EXPECT_EQ(wrong, 0) << what << ": samples covered other than once inside and never outside";
            // At least 1,280 of the 25,600 samples must fall inside, so a thin outline that the
            // lattice mostly misses cannot pass for want of samples.
            EXPECT_GT(inside, kSide * kSide / 20) << what;
        }
}
