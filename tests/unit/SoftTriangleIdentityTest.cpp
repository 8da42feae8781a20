// The rasteriser's triangles against the rasteriser as first written, on
// random triangles that overlap, tie in depth, hide behind one another and
// leave the frame on every side: every texture addressing (power-of-two
// shift, the largest shift texture, multiply), transparent texels and the
// untextured triangle, on frames whose widths end runs short of the edge.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/ReferenceSoft.h"
#include "support/SoftFixture.h"

namespace {

struct Drawn {
    RasterVertex v[3];
    const Texture* texture;
};

// Differences as "n pixels, m depth values" (empty when none).
std::string Unlike(const RasterBuffers& a, const RasterBuffers& b) {
    size_t pixels = 0, depth = 0;
    for (size_t i = 0; i < a.frame.size(); ++i) pixels += a.frame[i] != b.frame[i], depth += a.depth[i] != b.depth[i];
    return pixels + depth == 0 ? "" : std::to_string(pixels) + " pixels, " + std::to_string(depth) + " depth values";
}

TEST(SoftTriangles, RandomTrianglesMatchTheReference) {
    auto pattern = [](int seed) {
        return [seed](int c, int r) {
            uint32_t h = static_cast<uint32_t>(c) * 73856093u ^ static_cast<uint32_t>(r) * 19349663u ^
                         static_cast<uint32_t>(seed) * 83492791u;
            h ^= h >> 13;
            return static_cast<uint8_t>(h % 5 == 0 ? 255 : h & 255);  // a fifth transparent
        };
    };
    TestTexture shift64(64, 64, pattern(1)), tall(8, 128, pattern(2)), largestShift(256, 256, pattern(3)),
        multiplyWide(512, 256, pattern(4)), multiplyOdd(48, 40, pattern(5));
    const Texture* textures[] = {&shift64.texture, &tall.texture, &largestShift.texture, &multiplyWide.texture,
                                 &multiplyOdd.texture, nullptr};
    struct Size { int w, h; } sizes[] = {{61, 37}, {160, 96}, {333, 217}};
    for (const Size& size : sizes) {
        std::mt19937 random(size.w);
        auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
        auto coordinate = [&](int extent) { return static_cast<int>(uniform(-0.5, 1.5) * extent); };
        std::vector<Drawn> drawn;
        for (int i = 0; i < 400; ++i) {
            Drawn d;
            for (RasterVertex& v : d.v) {
                v.sx = coordinate(size.w), v.sy = coordinate(size.h);
                v.invZ = static_cast<float>(uniform(0.02, 1.5));
                v.uOverZ = static_cast<float>(uniform(-300, 300) * v.invZ);
                v.vOverZ = static_cast<float>(uniform(-300, 300) * v.invZ);
                v.colour = static_cast<uint32_t>(random());
            }
            d.texture = textures[i % 6];
            drawn.push_back(d);
        }
        // The same triangles again, at the same depth in another texture
        // (ties draw) and then farther off (hidden where covered).
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < 400; ++i) {
                Drawn d = drawn[i];
                d.texture = textures[(i + 1) % 6];
                for (RasterVertex& v : d.v) v.invZ *= pass ? 0.5f : 1.0f;
                drawn.push_back(d);
            }
        RasterBuffers got(size.w, size.h), want(size.w, size.h);
        for (const Drawn& d : drawn) {
            RasterTriangle(got.target, 0, size.h, d.v[0], d.v[1], d.v[2], d.texture);
            ReferenceTriangle(want.target, 0, size.h, d.v[0], d.v[1], d.v[2], d.texture);
        }
        EXPECT_GT(want.Drawn(), size.w * size.h * 3 / 4) << size.w;
        EXPECT_EQ(Unlike(got, want), "") << size.w << "x" << size.h;
    }
}

}  // namespace
