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

// Pixels brighter than near-black in a rectangle of output pixels.
int Lit(const PngImage& image, int x0, int y0, int x1, int y1) {
    int lit = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint8_t* p = &image.pixels[(static_cast<size_t>(y) * image.width + x) * image.channels];
            lit += p[0] + p[1] + p[2] > 60;
        }
    return lit;
}

// The options page at twice the virtual screen: the cursor stands beside
// the highlighted row only (rows 48 WINDOWED .. 96 DRIVER, 16 apart), the
// banner at the top, the captions from x 32 on.
TEST(MenuTool, DrawsThePageWithItsCursorOnTheChosenRow) {
    TempDir dir;
    for (int cursor : {0, 3}) {
        SCOPED_TRACE("cursor " + std::to_string(cursor));
        const std::string out = dir.File("options" + std::to_string(cursor) + ".png");
        const Result r = Tool(dir, {"menu", "options", out, "--size", "640x400", "--cursor", std::to_string(cursor)});
        ASSERT_EQ(r.status, 0) << r.out;
        PngImage image;
        ASSERT_TRUE(ReadPng(out, &image));
        ASSERT_EQ(image.width, 640);
        ASSERT_EQ(image.height, 400);
        EXPECT_GT(Lit(image, 200, 20, 440, 60), 1000);  // banner
        // The cursor is taller than a row: its tip may reach the next band,
        // but its body stands beside the highlighted row.
        int lit[6];
        for (int item = 0; item < 6; ++item) {
            const int y = (48 + 16 * item - 3) * 2;
            lit[item] = Lit(image, 0, y, 50, y + 26) + Lit(image, 590, y, 640, y + 26);
            EXPECT_GT(Lit(image, 64, y + 6, 200, y + 30), 100) << "caption of item " << item;
        }
        for (int item = 0; item < 6; ++item) {
            if (item == cursor) continue;
            EXPECT_LT(lit[item] * 4, lit[cursor]) << "item " << item;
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
        EXPECT_EQ(r.status, 1) << c.args[1];
        EXPECT_NE(r.out.find(c.says), std::string::npos) << c.args[1] << ": " << r.out;
    }
}
}  // namespace
