// The software rasteriser on scenes whose pixels are known: shade tables,
// the near-plane cut, transparency, the depth rule, triangle set-up, the
// 16-pixel perspective runs and the row bands.
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include "support/SoftFixture.h"

namespace {

constexpr uint32_t kNormal = 0xFF808080;  // level 16

struct Scene {
    SoftRender render{nullptr, nullptr, 64, 64, 0};
    Scene() { SetIndexPalette(render, 0); }
    void Draw(std::vector<Poly>& polys) {
        render.BeginFrame();
        render.BeginScene();
        for (Poly& p : polys) render.DrawPoly(&p);
        render.EndScene();
        render.EndFrame();
    }
    int Drawn() const {
        int n = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) n += PixelAt(render, x, y) != 0;
        return n;
    }
};


RasterVertex V(int sx, int sy, float invZ = 1, float uz = 0, float vz = 0) {
    RasterVertex v;
    v.sx = sx, v.sy = sy, v.invZ = invZ, v.uOverZ = uz, v.vOverZ = vz, v.colour = kNormal;
    return v;
}

TEST(SoftShade, TableFiguresAndLevelFromTheBlueByte) {
    uint16_t colours[256] = {};
    colours[1] = 31 << 10 | 31 << 5 | 31;
    colours[2] = 16 << 10 | 8 << 5 | 4;
    colours[3] = 0x8000 | 31 << 10 | 31 << 5 | 31;  // the opaque bit plays no part
    std::vector<uint16_t> t(32 * 256);
    BuildShadeTables(colours, t.data());
    struct Case { int index, level; uint16_t expected; } cases[] = {
        {1, 16, 0xFFDF}, {1, 31, 0xFFDF}, {1, 8, 0x7BCF}, {1, 0, 0},
        {2, 16, 0x8204}, {2, 31, 0xFBC7}, {3, 16, 0xFFDF}, {0, 31, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(t[c.level * 256 + c.index], c.expected) << c.index << "@" << c.level;

    // A whole-screen polygon in each vertex colour: the level comes from bits
    // 3-7 of the blue byte of the top vertex.
    struct Level { uint32_t colour; int level; } levels[] = {
        {0xFF808080, 16}, {0xFFFFFFFF, 31}, {0xFF000007, 0}, {0x00FFFF40, 8}, {0xFF0000FF, 31},
    };
    for (const Level& l : levels) {
        Scene s;
        s.render.SetPalette(0, colours);
        TestTexture tex(4, 4, [](int, int) { return 2; });
        std::vector<Poly> polys;
        polys.push_back(MakePoly({{-9, 9, 2, 0, 0}, {9, 9, 2, 1, 0}, {9, -9, 2, 1, 1}, {-9, -9, 2, 0, 1}},
                                 &tex.texture, l.colour));
        s.Draw(polys);
        EXPECT_EQ(PixelAt(s.render, 32, 32), t[l.level * 256 + 2]) << std::hex << l.colour;
    }
}

TEST(SoftRaster, SquareStraddlingTheNearPlaneIsCutAtZOne) {
    Scene s;
    TestTexture tex(8, 8, [](int, int) { return 7; });
    // A floor square below the eye, from z = 0.5 to z = 3. At 64 x 64 the line
    // z = 1 lands on row 48 and the far edge on row 37.
    std::vector<Poly> polys;
    polys.push_back(MakePoly({{-1, -0.5f, 0.5f, 0, 0}, {-1, -0.5f, 3, 0, 1}, {1, -0.5f, 3, 1, 1}, {1, -0.5f, 0.5f, 1, 0}},
                             &tex.texture));
    s.Draw(polys);
    for (int y = 0; y < 64; ++y) {
        bool any = false;
        for (int x = 0; x < 64; ++x) any |= PixelAt(s.render, x, y) != 0;
        EXPECT_EQ(any, y >= 37 && y <= 47) << "row " << y;
    }
    // Next to the cut edge (x = +-1 at z = 1, columns 0 and 64) the square
    // is nearly the frame's width, with 1/z near 1.
    EXPECT_EQ(IndexOf(PixelAt(s.render, 3, 47)), 7);
    EXPECT_EQ(IndexOf(PixelAt(s.render, 60, 47)), 7);
    EXPECT_EQ(IndexOf(PixelAt(s.render, 21, 37)), 7);
    EXPECT_EQ(PixelAt(s.render, 20, 37), 0);
    EXPECT_GT(DepthAt(s.render, 32, 47), 0.9 * 2147483648.0);
    EXPECT_LT(DepthAt(s.render, 32, 37), 0.4 * 2147483648.0);
}

TEST(SoftRaster, PolygonWhollyBehindTheNearPlaneTouchesNothing) {
    Scene s;
    TestTexture tex(8, 8, [](int, int) { return 7; });
    std::vector<Poly> polys;
    polys.push_back(MakePoly({{-1, 1, 0.99f, 0, 0}, {1, 1, 0.5f, 1, 0}, {1, -1, 0.2f, 1, 1}, {-1, -1, 0.9f, 0, 1}},
                             &tex.texture));
    // Far behind the camera too.
    polys.push_back(MakePoly({{-1, 1, -5, 0, 0}, {1, 1, -5, 1, 0}, {1, -1, -5, 1, 1}}, &tex.texture));
    s.Draw(polys);
    EXPECT_EQ(s.Drawn(), 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(DepthAt(s.render, x, y), 0u);
    int32_t stats[3];
    s.render.GetStats(stats);
    EXPECT_EQ(stats[0], 2);  // still counted as drawn
}

TEST(SoftRaster, TransparentTexelsAndEqualDepth) {
    Scene s;
    TestTexture back(8, 8, [](int, int) { return 3; });
    TestTexture holes(8, 8, [](int c, int r) { return (c + r) % 2 ? 255 : 9; });
    TestTexture same(8, 8, [](int, int) { return 5; });
    std::vector<Poly> polys;
    auto quad = [](float z, Texture* t) {
        return MakePoly({{-z, z, z, 0, 0}, {z, z, z, 1, 0}, {z, -z, z, 1, 1}, {-z, -z, z, 0, 1}}, t);
    };
    polys.push_back(quad(4, &back.texture));
    s.Draw(polys);
    std::vector<uint32_t> farDepth(64 * 64);
    for (int i = 0; i < 64 * 64; ++i) farDepth[i] = DepthAt(s.render, i % 64, i / 64);

    polys.push_back(quad(2, &holes.texture));
    s.Draw(polys);
    int holesSeen = 0, solidSeen = 0;
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            int index = IndexOf(PixelAt(s.render, x, y));
            ASSERT_TRUE(index == 3 || index == 9) << x << "," << y;
            if (index == 3) {
                ++holesSeen;
                ASSERT_EQ(DepthAt(s.render, x, y), farDepth[y * 64 + x]) << "a hole wrote depth";
            } else {
                ++solidSeen;
                ASSERT_GT(DepthAt(s.render, x, y), farDepth[y * 64 + x]);
            }
        }
    EXPECT_GT(holesSeen, 1000);
    EXPECT_GT(solidSeen, 1000);

    // The same polygon again with other texels, drawn after the first at
    // exactly its depth: the later wins wherever the first was solid.
    polys.push_back(quad(2, &same.texture));
    s.Draw(polys);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) ASSERT_EQ(IndexOf(PixelAt(s.render, x, y)), 5) << x << "," << y;
}

TEST(SoftRaster, DamagedCoordinatesNeitherCrashNorSpill) {
    const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
    TestTexture tex(8, 8, [](int, int) { return 6; });
    struct Case { std::vector<std::array<float, 5>> v; bool coversCentre; const char* what; } cases[] = {
        {{{-1e9f, 1e9f, 2, 0, 0}, {1e9f, 1e9f, 2, 1, 0}, {1e9f, -1e9f, 2, 1, 1}, {-1e9f, -1e9f, 2, 0, 1}}, true,
         "far beyond every edge of the frame"},
        {{{-1, 1, 2, 0, 0}, {1, 1, 2, nan, 0}, {1, -1, 2, 1, inf}, {-1, -1, 2, 0, 1}}, true, "texture coordinates not numbers"},
        {{{nan, 1, 2, 0, 0}, {1, nan, 2, 1, 0}, {1, -1, nan, 1, 1}}, false, "positions not numbers"},
        {{{-inf, 1, 2, 0, 0}, {inf, 1, 2, 1, 0}, {1, -inf, 1e30f, 1, 1}}, false, "infinite positions"},
    };
    for (const Case& c : cases) {
        Scene s;
        std::vector<Poly> polys;
        polys.push_back(MakePoly(c.v, &tex.texture));
        s.Draw(polys);
        if (c.coversCentre) {
            EXPECT_EQ(IndexOf(PixelAt(s.render, 32, 32)), 6) << c.what;
        }
    }
}

TEST(SoftRaster, TruncationTowardZeroWithOutOfRangeAsInt32Min) {
    const double inf = std::numeric_limits<double>::infinity(), nan = std::numeric_limits<double>::quiet_NaN();
    struct Case { double value; int32_t expected; } cases[] = {
        {0.0, 0}, {-0.0, 0}, {0.999, 0}, {-0.999, 0}, {1.5, 1}, {-1.5, -1},
        {2147483647.0, INT32_MAX}, {2147483647.999, INT32_MAX}, {2147483648.0, INT32_MIN},
        {-2147483648.0, INT32_MIN}, {-2147483648.999, INT32_MIN}, {-2147483649.0, INT32_MIN},
        {1e300, INT32_MIN}, {-1e300, INT32_MIN}, {inf, INT32_MIN}, {-inf, INT32_MIN}, {nan, INT32_MIN},
    };
    for (const Case& c : cases) EXPECT_EQ(TruncToInt(c.value), c.expected) << c.value;
}

TEST(SoftRaster, TriangleSetUp) {
    TestTexture tex(8, 8, [](int, int) { return 4; });
    struct Case { RasterVertex a, b, c; bool draws; const char* what; } cases[] = {
        {V(10, 0), V(20, 10), V(30, 20), false, "middle vertex on the long edge"},
        {V(30, 20), V(10, 0), V(20, 10), false, "the same in another order"},
        {V(10, 0), V(21, 10), V(30, 20), true, "middle one column off the edge"},
        {V(10, 5), V(40, 5), V(60, 5), false, "all on one row"},
        {V(-9, 0), V(-1, 30), V(-5, 50), false, "all left of the frame"},
        {V(64, 0), V(70, 30), V(99, 50), false, "all right of the frame"},
        {V(10, 64), V(30, 70), V(20, 90), false, "all below"},
        {V(10, -30), V(30, -20), V(20, -1), false, "all above"},
    };
    for (const Case& c : cases) {
        RasterBuffers t(64, 64);
        RasterTriangle(t.target, 0, 64, c.a, c.b, c.c, &tex.texture);
        EXPECT_EQ(t.Drawn() > 0, c.draws) << c.what;
    }
}

TEST(SoftRaster, SeventeenPixelSpanIsOneSixteenPixelRunAndOneSinglePixel) {
    // Row 0 runs from column 0 (z = 1, u = 0) to column 16 (z = 4, u = 16
    // texels). Texel column c holds index 10 + c.
    TestTexture tex(32, 8, [](int c, int) { return 10 + c; });
    RasterBuffers t(64, 64);
    RasterTriangle(t.target, 0, 64, V(0, 0, 1.0f, 0, 0), V(16, 0, 0.25f, 4.0f, 0), V(0, 40, 1.0f, 0, 0),
                   &tex.texture);
    // Inside a run the texel steps linearly between the run's perspective-correct
    // ends (column 8 in the middle, where true perspective would give 3); the
    // last pixel is the single-pixel run, which starts on the exact end value.
    for (int x = 0; x <= 16; ++x) EXPECT_EQ(IndexOf(t.At(x, 0)), 10 + x) << "pixel " << x;
    EXPECT_EQ(t.At(17, 0), 0);
    EXPECT_EQ(t.depth[16], 536870912u);  // 2^31 / 4
    EXPECT_EQ(t.depth[0], 2147483648u);
}

TEST(SoftRaster, EdgeEndingOnRowZeroAboveTheFrameTurnsAtItsVertex) {
    // The middle vertex sits exactly on row 0 with the top above the frame:
    // below row 0 the left side must follow the middle-to-bottom edge.
    TestTexture tex(8, 8, [](int, int) { return 4; });
    RasterBuffers t(64, 64);
    RasterTriangle(t.target, 0, 64, V(50, -20), V(10, 0), V(50, 40), &tex.texture);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            bool inside = y < 40 && x >= 10 + y && x <= 50;
            if (!inside) {
                ASSERT_EQ(t.At(x, y), 0) << x << "," << y;
            }
        }
    EXPECT_NE(t.At(30, 10), 0);
    EXPECT_NE(t.At(49, 38), 0);
}

TEST(SoftBands, BandedFramesEqualTheSinglePass) {
    std::mt19937 rng(12345);
    std::uniform_real_distribution<float> pos(-6, 6), depth(0.3f, 12), uv(-2, 3);
    std::vector<std::unique_ptr<TestTexture>> textures;
    for (int i = 0; i < 4; ++i)
        textures.push_back(std::make_unique<TestTexture>(8 << i, 16, [i](int c, int r) {
            return (c * 7 + r * 3 + i) % 13 == 0 ? 255 : (c ^ r) + i * 40;
        }));
    std::vector<Poly> polys;
    for (int i = 0; i < 300; ++i) {
        std::vector<std::array<float, 5>> v;
        int n = 3 + i % 4;
        for (int k = 0; k < n; ++k) v.push_back({pos(rng), pos(rng), depth(rng), uv(rng), uv(rng)});
        polys.push_back(MakePoly(v, &textures[i % 4]->texture, 0xFF000000u | (rng() & 0xFFFFFF)));
    }
    auto render = [&](int threads, int w, int h) {
        SoftRender r(nullptr, nullptr, w, h, 0);
        SetIndexPalette(r, 0);
        r.SetRasterThreads(threads);
        // A full frame first, so that the frame compared must have been
        // cleared; an image in the middle must land between its polygons.
        for (size_t count : {polys.size(), polys.size() / 2}) {
            r.BeginFrame();
            r.BeginScene();
            for (size_t i = 0; i < count; ++i) {
                r.DrawPoly(&polys[i]);
                if (i == count / 2) r.DrawImage(20, 20, 0xFF808080, 16, 64, &textures[3]->texture);
            }
            r.EndScene();
            r.EndFrame();
        }
        std::vector<uint64_t> out;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) out.push_back(PixelAt(r, x, y) | uint64_t{DepthAt(r, x, y)} << 16);
        return out;
    };
    // The large frame has bands too tall for every thread to keep all of
    // its bands' depth, so some depth rows stay in the frame's own store.
    for (auto [w, h] : {std::pair{320, 200}, std::pair{333, 97}, std::pair{2048, 1024}}) {
        std::vector<uint64_t> single = render(1, w, h);
        int drawn = 0;
        for (uint64_t p : single) drawn += (p & 0xFFFF) != 0;
        EXPECT_GT(drawn, w * h / 2);
        for (int threads : {2, 3, 8}) EXPECT_EQ(render(threads, w, h), single) << threads << " bands";
    }
}

}  // namespace
