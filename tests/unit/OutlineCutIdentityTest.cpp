// The outline cut finds its diagonals' edges through an index for long
// outlines (one kind for the single-precision test of short loops, one for
// the exact test of long ones); the pieces must be exactly those of the
// plain cut, which tests every diagonal against every edge with
// DiagonalBlocked. Compared on every loop of the demo levels, the stress
// map and the benchmark maps, and on long outlines made to be hard: stars
// and combs of thousands of points, far from the origin, with nearly
// parallel and collinear edges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "map/FloorPolys.h"
#include "map/Map.h"
#include "map/Outline.h"
#include "support/MapFixtures.h"

namespace {

// The cut as first written: piece 0 copied out at every cut, each diagonal
// tested by DiagonalBlocked against every edge with the test the whole
// loop was given.
CutResult PlainCut(OutlineSet& set, DiagonalTest test) {
    auto run = [](const Outline& from, int first, int count) {
        Outline r;
        for (int j = 0; j < count; ++j) r.points.push_back(from.points[size_t((first + j) % from.Count())]);
        return r;
    };
    if (set.pieces.empty() || set.pieces[0].Count() == 0) return CutResult::Fans;
    int a = 0, tries = set.pieces[0].Count();
    bool progress = true;
    while (progress && tries > 0) {
        progress = false;
        const int n = set.pieces[0].Count();
        int k = 1;
        for (int i = (a + 2) % n; i != a; i = (i + 1) % n) {
            ++k;
            if (!DiagonalBlocked(set.pieces[0], a, i, test)) continue;
            progress = true;
            if (k < 3) {
                a = (a + 1) % n;
            } else {
                Outline& o = set.pieces[0];
                Outline piece = run(o, a, k);
                Outline rest = run(o, (a + k - 1) % n, n - k + 1);
                rest.points.insert(rest.points.begin(), o.points[size_t(a)]);
                o = std::move(rest);
                set.pieces.push_back(std::move(piece));
                a = 0;
                tries = set.pieces[0].Count();
            }
            break;
        }
        --tries;
    }
    set.pieces[0] = run(set.pieces[0], a, set.pieces[0].Count());
    return progress ? CutResult::TriesRanOut : CutResult::Fans;
}

bool SamePieces(const OutlineSet& a, const OutlineSet& b) {
    if (a.pieces.size() != b.pieces.size()) return false;
    for (size_t p = 0; p < a.pieces.size(); ++p) {
        const auto &x = a.pieces[p].points, &y = b.pieces[p].points;
        if (x.size() != y.size() || std::memcmp(x.data(), y.data(), x.size() * sizeof(OutlinePoint)) != 0) return false;
    }
    return true;
}

// Cuts the outline each way and expects the same result and pieces; the
// plain cut (cubic) only up to `plainUpTo` points. Long outlines are cut
// with each test: the single-precision one's index is harder to keep exact,
// and serves loops of up to 100 points.
void ExpectSameCuts(const Outline& outline, const std::string& what, size_t plainUpTo = 100000) {
    std::vector<DiagonalTest> tests = {TestFor(outline)};
    if (tests[0] == DiagonalTest::Exact) tests.push_back(DiagonalTest::Rounded);
    for (DiagonalTest test : tests) {
        const std::string how = what + (test == DiagonalTest::Exact ? " (exact)" : " (rounded)");
        OutlineSet every, indexed;
        every.pieces.push_back(outline);
        indexed.pieces.push_back(outline);
        const CutResult r1 = DecomposeOutline(every, nullptr, DiagonalSearch::EveryEdge, test);
        const CutResult r2 = DecomposeOutline(indexed, nullptr, DiagonalSearch::Indexed, test);
        EXPECT_EQ(r1, r2) << how;
        EXPECT_TRUE(SamePieces(every, indexed)) << how << ": " << every.pieces.size() << " pieces cut on every edge, "
                                                << indexed.pieces.size() << " through the index";
        if (outline.points.size() > plainUpTo) continue;
        OutlineSet plain;
        plain.pieces.push_back(outline);
        EXPECT_EQ(PlainCut(plain, test), r1) << how;
        EXPECT_TRUE(SamePieces(plain, every)) << how << ": " << plain.pieces.size() << " pieces cut plainly, "
                                              << every.pieces.size() << " now";
    }
}

Outline Star(std::mt19937& rng, double cx, double cy, double outer, double inner, int points, double jitter) {
    std::uniform_real_distribution<double> wobble(-jitter, jitter);
    Outline o;
    for (int i = 0; i < points; ++i) {
        const double a = 2 * 3.14159265358979323846 * i / points;
        const double r = (i % 2 ? inner : outer) * (1 + wobble(rng));
        o.points.push_back({float(std::lround(cx + r * std::cos(a))), float(std::lround(cy + r * std::sin(a)))});
    }
    return o;
}

Outline Comb(double x0, double y0, int teeth, float width, float depth) {
    Outline o;
    const float bx = float(x0), by = float(y0);
    o.points.push_back({bx, by});
    for (int t = 0; t < teeth; ++t) {
        const float x = bx + t * 2 * width;
        o.points.push_back({x, by + depth + 256});
        o.points.push_back({x + width, by + depth + 256});
        o.points.push_back({x + width, by + 256});
        o.points.push_back({x + 2 * width, by + 256});
    }
    o.points.back().y = by + depth + 256;
    o.points.push_back({bx + teeth * 2 * width, by});
    return o;
}

TEST(OutlineCutIdentity, EveryLoopOfTheDemoAndBenchmarkMaps) {
    std::vector<std::pair<std::string, KitMap>> maps = DemoAndBenchMaps();
    for (auto& [name, kit] : maps) {
        auto map = LoadMap(kit, nullptr, name.c_str());
        int loops = 0;
        for (int s = 0; s < map->sectorCount; ++s)
            for (const std::vector<int32_t>& loop : TraceLoops(*map, s)) {
                ExpectSameCuts(LoopOutline(*map, loop), name + " sector " + std::to_string(s), 1000);
                ++loops;
            }
        EXPECT_GT(loops, 0) << name;
    }
}

TEST(OutlineCutIdentity, LongAndAwkwardOutlines) {
    std::mt19937 rng(1221);
    struct Case {
        std::string what;
        Outline outline;
    };
    std::vector<Case> cases;
    // Stars of many sizes and depths, also far out where rounding is coarse
    // (coordinates near 2^20), and reversed.
    for (int i = 0; i < 24; ++i) {
        const int points = 40 + 170 * i;
        const double far = i % 3 == 2 ? 1 << 20 : 0;
        const double outer = 2000 + 1000 * (i % 7), inner = outer * (0.4 + 0.08 * (i % 6));
        Outline o = Star(rng, far, -far / 2, outer, inner, points, i % 2 ? 0.2 : 0);
        if (i % 4 == 3) std::reverse(o.points.begin(), o.points.end());
        cases.push_back({"star " + std::to_string(i), o});
    }
    // Combs: long runs of collinear points and of parallel edges.
    for (int i = 0; i < 6; ++i)
        cases.push_back({"comb " + std::to_string(i),
                         Comb(i % 2 ? 1 << 19 : 0, i % 3 ? -(1 << 18) : 0, 60 + 150 * i, 16.0f + 24 * (i % 3), 1024)});
    // Spokes whose edges meet the diagonals at tiny angles.
    for (int i = 0; i < 4; ++i) {
        Outline o;
        const int n = 300 + 300 * i;
        for (int k = 0; k < n; ++k) {
            const double a = 2 * 3.14159265358979323846 * k / n;
            const double r = k % 2 ? 30000 : 29990 + (k % 5);
            o.points.push_back({float(std::lround(r * std::cos(a))), float(std::lround(r * std::sin(a)))});
        }
        cases.push_back({"thin spokes " + std::to_string(i), o});
    }
    // Saw teeth along a slanted line far out: runs of nearly collinear
    // edges, where single-precision crossings of nearly parallel lines go
    // astray.
    for (int i = 0; i < 8; ++i) {
        Outline o;
        const int n = 200 + 100 * i;
        const double ox = (1 << 20) + 7 * i, oy = -(1 << 19), sx = 3 + i % 3, sy = 1 + i % 2;
        for (int k = 0; k < n; ++k)
            o.points.push_back({float(ox + k * 64 * sx), float(oy + k * 64 * sy + (k % 2) * (1 + i % 4))});
        o.points.push_back({float(ox + n * 64 * sx), float(oy + n * 64 * sy - 4096)});
        o.points.push_back({float(ox), float(oy - 4096)});
        cases.push_back({"saw " + std::to_string(i), o});
    }
    // Within the size tested in single precision: stars and saws of up to
    // 100 points, far out, through the index too.
    for (int i = 0; i < 12; ++i) {
        const int points = 34 + 6 * i;
        const double far = i % 2 ? 1 << 20 : 1 << 16;
        cases.push_back({"short star " + std::to_string(i), Star(rng, far, 0, 24576, 24576 * (0.5 + 0.04 * i), points, 0.05)});
        Outline o;
        for (int k = 0; k < points - 2; ++k)
            o.points.push_back({float(far + k * 192), float(-far / 2 + k * 64 + (k % 2) * (1 + i % 3))});
        o.points.push_back({float(far + (points - 2) * 192), float(-far / 2 - 4096)});
        o.points.push_back({float(far), float(-far / 2 - 4096)});
        cases.push_back({"short saw " + std::to_string(i), o});
    }
    for (const Case& c : cases) ExpectSameCuts(c.outline, c.what, 1200);
}

}  // namespace
