// zandrel-tool menu: a page drawn by the form's menu code into a PNG, with
// the software renderer (no display needed).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/Png.h"
#include "common/Paths.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
struct Result {
    int status;
    std::string out;  // standard output, then standard error
};

Result Tool(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ZANDREL_TOOL_PATH, "--grp", JoinPath(ZANDREL_BUILD_DATA_DIR, "zvelta.grp")};
    argv.insert(argv.end(), args.begin(), args.end());
    const int status = RunProgram(argv, dir.File("out.txt"), dir.File("err.txt"));
    return {status, dir.Read("out.txt") + dir.Read("err.txt")};
}

// Pixels that differ between two pictures in a rectangle of output pixels.
int Changed(const PngImage& a, const PngImage& b, int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const size_t i = (static_cast<size_t>(y) * a.width + x) * a.channels;
            n += a.pixels[i] != b.pixels[i] || a.pixels[i + 1] != b.pixels[i + 1] || a.pixels[i + 2] != b.pixels[i + 2];
        }
    return n;
}

// The options page at twice the virtual screen (rows 48 WINDOWED .. 96
// DRIVER, 16 apart), once with the first and once with the fourth item
// highlighted: the two pictures differ beside and on those two rows only,
// the cursors (17 rows tall, from 3 above the row) standing at 14 and 306.
TEST(MenuTool, DrawsThePageWithItsCursorOnTheChosenRow) {
    TempDir dir;
    PngImage images[2];
    const int cursors[2] = {0, 3};
    for (int i = 0; i < 2; ++i) {
        const std::string out = dir.File("options" + std::to_string(i) + ".png");
        const Result r =
            Tool(dir, {"menu", "options", out, "--size", "640x400", "--cursor", std::to_string(cursors[i])});
        ASSERT_EQ(r.status, 0) << r.out;
        EXPECT_NE(r.out.find("page options, item " + std::to_string(cursors[i]) + " highlighted"), std::string::npos);
        ASSERT_TRUE(ReadPng(out, &images[i]));
        ASSERT_EQ(images[i].width, 640);
        ASSERT_EQ(images[i].height, 400);
    }
    for (int item = 0; item < 6; ++item) {
        SCOPED_TRACE("item " + std::to_string(item));
        const int y = (48 + 16 * item) * 2;
        const int beside = Changed(images[0], images[1], 8, y - 2, 48, y + 18) +
                           Changed(images[0], images[1], 592, y - 2, 632, y + 18);
        const int caption = Changed(images[0], images[1], 64, y, 330, y + 22);
        if (item == 0 || item == 3) {
            EXPECT_GT(beside, 100);
            EXPECT_GT(caption, 300);
        } else {
            EXPECT_EQ(beside, 0);
            EXPECT_EQ(caption, 0);
        }
    }
}

TEST(MenuTool, RefusesUnknownPagesAndItems) {
    TempDir dir;
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"menu", "lobby", "x.png"}, "pages: main, ingame, episode, skill, options, multiplayer, connect, server"},
        {{"menu", "skill", "x.png", "--cursor", "4"}, "page skill has 4 items"},
        {{"menu", "main", "x.png", "--renderer", "vulkan"}, "not one of soft, gl, d3d"},
        {{"menu", "main"}, "usage: menu PAGE OUT.png"},
    };
    for (const auto& c : cases) {
        const Result r = Tool(dir, c.args);
        EXPECT_EQ(r.status, 2) << c.args[1];  // usage errors
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args[1] << ": " << r.out;
    }
}
}  // namespace
