// The whole still path (archive, art, map, scene, software renderer, PNG)
// against a stored picture of a demo level. When the demo data changes on
// purpose, ZANDREL_UPDATE_GOLDEN=1 writes the new picture instead.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "platform/Png.h"
#include "support/TempDir.h"

namespace {

const std::string kGolden = std::string(ZANDREL_SOURCE_DIR) + "/tests/golden/soft-e3l1-320x240.png";

int RunTool(const std::string& arguments) {
    std::string command = std::string(ZANDREL_TOOL_PATH) + " --grp " + ZANDREL_BUILD_DATA_DIR +
                          "/zvelta.grp " + arguments + " >/dev/null";
    return std::system(command.c_str());
}

TEST(SoftGolden, DemoLevelViewMatchesTheStoredPicture) {
    TempDir dir;
    std::string out = dir.File("still.png");
    ASSERT_EQ(RunTool("render e3l1.map " + out + " --size 320x240"), 0);
    PngImage got;
    std::string error;
    ASSERT_TRUE(ReadPng(out, &got, &error)) << error;
    ASSERT_EQ(got.width, 320);
    ASSERT_EQ(got.height, 240);
    const char* update = std::getenv("ZANDREL_UPDATE_GOLDEN");
    if (update && std::string(update) == "1") {
        ASSERT_TRUE(WritePng(kGolden, got, &error)) << error;
        GTEST_SKIP() << "wrote " << kGolden;
    }
    PngImage want;
    ASSERT_TRUE(ReadPng(kGolden, &want, &error)) << error;
    ASSERT_EQ(want.width, got.width);
    ASSERT_EQ(want.height, got.height);
    // A small tolerance: a channel may be off by a little, and a handful of
    // pixels may differ more (an edge pixel moving by one column).
    int differing = 0, lit = 0;
    for (int i = 0; i < got.width * got.height; ++i) {
        const uint8_t* g = &got.pixels[static_cast<size_t>(i) * got.channels];
        const uint8_t* w = &want.pixels[static_cast<size_t>(i) * want.channels];
        bool off = false;
        for (int c = 0; c < 3; ++c) off |= std::abs(g[c] - w[c]) > 4;
        differing += off;
        lit += g[0] + g[1] + g[2] > 0;
    }
    EXPECT_LE(differing, got.width * got.height / 200) << differing << " pixels differ";
    EXPECT_GT(lit, got.width * got.height * 9 / 10);
}

TEST(SoftGolden, ToolRefusesBadRequests) {
    TempDir dir;
    std::string out = dir.File("x.png");
    struct Case { std::string args; } cases[] = {
        {"render nosuch.map " + out},
        {"render e3l1.map " + out + " --size 0x10"},
        {"render e3l1.map " + out + " --size 640"},
        {"render e3l1.map " + out + " --pos 1,2"},
        {"render e3l1.map " + out + " --angles a,b,c"},
        {"render e3l1.map " + out + " --renderer vulkan"},
        {"render e3l1.map"},
    };
    for (const Case& c : cases) EXPECT_NE(RunTool(c.args + " 2>/dev/null"), 0) << c.args;
    // A viewpoint of its own far outside the map still gives a picture.
    ASSERT_EQ(RunTool("render e3l1.map " + out + " --size 64x48 --pos 99999999,0,0 --angles 0,90,0"), 0);
    PngImage got;
    ASSERT_TRUE(ReadPng(out, &got));
    EXPECT_EQ(got.width, 64);
}

}  // namespace
