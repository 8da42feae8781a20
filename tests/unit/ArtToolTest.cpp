#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "platform/Png.h"
#include "support/TempDir.h"

namespace {
struct Result {
    int status;
    std::string out;
};

Result Tool(const std::string& args) {
    std::string command = std::string(ZANDREL_TOOL_PATH) + " " + args + " 2>&1";
    FILE* p = popen(command.c_str(), "r");
    Result r{-1, {}};
    if (!p) return r;
    char buffer[512];
    while (fgets(buffer, sizeof buffer, p)) r.out += buffer;
    r.status = pclose(p);
    return r;
}

// Game palette: index i is the grey i / 4 (of 63); the title palette is all red.
std::vector<uint8_t> GamePalette() {
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>(i / 4);
    return p;
}

struct ToolFixture {
    TempDir dir;
    std::string grp;
    ToolFixture() {
        ArtTile a{3, 2, {0, 40, 80, 120, 160, 255}};  // row-major; 255 is a hole
        ArtTile b{2, 2, {4, 4, 4, 4}};
        ArtTile empty{0, 0, {}};
        std::vector<uint8_t> lookup(7962, 0);
        for (int i = 0; i < 256; ++i) {
            lookup.push_back(63);
            lookup.push_back(0);
            lookup.push_back(0);
        }
        auto bytes = WriteGrp({{"PALETTE.DAT", GamePalette()},
                               {"LOOKUP.DAT", lookup},
                               {"TILES000.ART", WriteArtFile(10, {a, empty, b})},
                               {"TILES001.ART", WriteArtFile(300, {b})}});
        grp = dir.Write("t.grp", std::string(bytes.begin(), bytes.end()));
    }
};
}  // namespace

TEST(ArtTool, ListsEveryTileWithItsSizeAndFile) {
    ToolFixture f;
    Result r = Tool("--grp " + f.grp + " art list");
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_EQ(r.out,
              "tile  width height art file\n"
              "   10      3      2 tiles000.art\n"
              "   12      2      2 tiles000.art\n"
              "  300      2      2 tiles001.art\n");
}

TEST(ArtTool, WritesOneTileInEitherPalette) {
    ToolFixture f;
    struct Case {
        const char* option;
        uint8_t expected[6][4];  // RGBA of the six pixels, row by row
    };
    // Game palette index i: each channel (i / 4) >> 1 in five bits, widened.
    auto grey = [](int i) { int v = (i / 4) >> 1; return static_cast<uint8_t>(v << 3 | v >> 2); };
    const Case cases[] = {
        {"", {{grey(0), grey(0), grey(0), 255}, {grey(40), grey(40), grey(40), 255},
              {grey(80), grey(80), grey(80), 255}, {grey(120), grey(120), grey(120), 255},
              {grey(160), grey(160), grey(160), 255}, {0, 0, 0, 0}}},
        {"--palette title", {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255},
                             {255, 0, 0, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::string out = f.dir.File("tile.png");
        Result r = Tool("--grp " + f.grp + " art tile 10 " + out + " " + c.option);
        ASSERT_EQ(r.status, 0) << r.out;
        PngImage image;
        ASSERT_TRUE(ReadPng(out, &image));
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        ASSERT_EQ(image.channels, 4);
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin() + 4 * i, image.pixels.begin() + 4 * i + 4),
                      std::vector<uint8_t>(c.expected[i], c.expected[i] + 4))
                << c.option << " pixel " << i;
    }
}

TEST(ArtTool, SheetShowsTheTilesThatHavePixels) {
    ToolFixture f;
    std::string out = f.dir.File("sheet.png");
    Result r = Tool("--grp " + f.grp + " art sheet 0 400 " + out);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3 tiles from 0 to 400"), std::string::npos) << r.out;
    PngImage image;
    ASSERT_TRUE(ReadPng(out, &image));
    EXPECT_EQ(image.width, 3 * 104);
    EXPECT_EQ(image.height, 118);
    // The label row of the first cell holds lit digit pixels.
    int lit = 0;
    for (int y = 100; y < 118; ++y)
        for (int x = 0; x < 104; ++x) lit += image.pixels[(y * image.width + x) * 3] == 230;
    EXPECT_GT(lit, 20);
}

TEST(ArtTool, RefusesBadRequests) {
    ToolFixture f;
    const std::string out = f.dir.File("x.png");
    for (const std::string& args : std::vector<std::string>{"art tile 11 " + out, "art tile 40000 " + out, "art tile abc " + out,
                             "art sheet 20 10 " + out, "art sheet 0 5000 " + out, "art sheet 13 200 " + out,
                             "art tile 10 " + out + " --palette dusk", std::string("art frobnicate")}) {
        Result r = Tool("--grp " + f.grp + " " + args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.out.find("zandrel-tool:"), std::string::npos) << args << ": " << r.out;
    }
}
