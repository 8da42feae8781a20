// The program's icon as the desktop takes it: a square PNG with an alpha
// channel, see-through outside the rounded square and solid inside, the same
// picture at every size (the lamp lit above a darker sea), and the tool's
// refusals of sizes it does not draw.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "kit/IconArt.h"
#include "platform/Png.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
struct Pixel {
    int r, g, b, a;
};

Pixel At(const PngImage& image, float u, float v) {
    const int x = static_cast<int>(u * image.width), y = static_cast<int>(v * image.height);
    const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * 4];
    return {p[0], p[1], p[2], p[3]};
}

int Brightness(const Pixel& p) { return p.r + p.g + p.b; }

TEST(KitIcon, ToolWritesEverySizeTheThemeInstalls) {
    TempDir dir;
    for (int size : {48, 64, 128, 256}) {
        SCOPED_TRACE(size);
        const std::string out = dir.File("icon" + std::to_string(size) + ".png");
        ASSERT_EQ(RunProgram({ZANDREL_TOOL_PATH, "icon", std::to_string(size), out}, "/dev/null"), 0);
        PngImage image;
        ASSERT_TRUE(ReadPng(out, &image));
        ASSERT_EQ(image.width, size);
        ASSERT_EQ(image.height, size);
        ASSERT_EQ(image.channels, 4);
        // The rounded corners are cut away; the edges' middles and the centre are solid.
        for (float u : {0.0f, 0.99f})
            for (float v : {0.0f, 0.99f}) EXPECT_EQ(At(image, u, v).a, 0) << u << "," << v;
        for (auto [u, v] : {std::pair{0.5f, 0.05f}, {0.05f, 0.5f}, {0.5f, 0.5f}, {0.95f, 0.5f}, {0.5f, 0.94f}})
            EXPECT_EQ(At(image, u, v).a, 255) << u << "," << v;
        // The lamp room glows: brighter than the sea and the headland below it.
        const Pixel lamp = At(image, 0.31f, 0.24f);
        EXPECT_GT(lamp.r, 200);
        EXPECT_GT(Brightness(lamp), Brightness(At(image, 0.8f, 0.9f)) + 150);
        EXPECT_GT(Brightness(lamp), Brightness(At(image, 0.2f, 0.85f)) + 300);
    }
}

TEST(KitIcon, SizesAreTheSamePicture) {
    // A small icon is the large one drawn again, not another picture: the
    // colours at the same places agree to within the sampling.
    const std::vector<uint8_t> big = PaintIcon(256), small = PaintIcon(64);
    PngImage a{256, 256, 4, big}, b{64, 64, 4, small};
    for (auto [u, v] : {std::pair{0.5f, 0.2f}, {0.31f, 0.24f}, {0.33f, 0.5f}, {0.6f, 0.12f}, {0.15f, 0.85f}}) {
        const Pixel p = At(a, u, v), q = At(b, u, v);
        EXPECT_NEAR(p.r, q.r, 40) << u << "," << v;
        EXPECT_NEAR(p.g, q.g, 40) << u << "," << v;
        EXPECT_NEAR(p.b, q.b, 40) << u << "," << v;
    }
}

TEST(KitIcon, ToolRefusesSizesItDoesNotDraw) {
    TempDir dir;
    for (const char* size : {"15", "1025", "0", "-48", "48px", ""})
        EXPECT_EQ(RunProgram({ZANDREL_TOOL_PATH, "icon", size, dir.File("x.png")}, "/dev/null"), 1) << size;
    EXPECT_EQ(RunProgram({ZANDREL_TOOL_PATH, "icon", "48"}, "/dev/null"), 1);
    EXPECT_EQ(RunProgram({ZANDREL_TOOL_PATH, "icon", "48", dir.Path() + "/no/such/folder/x.png"}, "/dev/null"), 1);
}
}  // namespace
