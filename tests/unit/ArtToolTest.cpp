/*
 * Runs the tool's art, render and map export commands on small archives built in a temporary
 * folder, then checks the exit status, the text and the decoded PNG pixels. ToolFixture writes the
 * archive that the first four tests share, so their expected numbers depend on its tile numbers,
 * tile sizes and two palettes. The last test packs an archive of its own for each case, because it
 * has to spoil the palette or one art file. Messages and listings are both looked for in the one
 * text RunTool returns.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "platform/Png.h"
#include "support/MapFixtures.h"
#include "support/MapToolFixture.h"
#include "support/TempDir.h"

namespace {

// Game palette: index i is the grey i / 4 (of 63); the title palette is all red.
std::vector<uint8_t> GamePalette() {
    // 256 colours of three bytes each. The highest index gives 255 / 4 = 63, so each channel stays
    // within 0 to 63.
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) p[3 * i] = p[3 * i + 1] = p[3 * i + 2] = static_cast<uint8_t>(i / 4);
    return p;
}

// Tiles are numbered on from each file's first number: a is 10, the empty one 11 and b 12, then b
// again as 300 in the second file. Changing the order or the first numbers changes what the tests
// below expect.
struct ToolFixture {
    TempDir dir;
    std::string grp;
    ToolFixture() {
        ArtTile a{3, 2, {0, 40, 80, 120, 160, 255}};  // row-major; 255 is a hole
        ArtTile b{2, 2, {4, 4, 4, 4}};
        // Takes up number 11 without having pixels, so the tests can tell a tile that is empty
        // from one that is there.
        ArtTile empty{0, 0, {}};
        // The title colours follow these 7962 zero bytes: 256 triples of 63, 0, 0, which make 8730
        // bytes in all.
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
    ToolResult r = RunTool("--grp " + f.grp + " art list");
    EXPECT_EQ(r.status, 0) << r.out;
    // The whole text is compared, so an extra line fails too. Tile 11 has no row, and the file
    // names come out in lower case though the archive was given them in capitals.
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
    // Index 160 gives 160 / 4 = 40, halved to 20, then 20 << 3 | 20 >> 2 = 165. The title red of
    // 63 becomes 31 and widens to 255. The sixth pixel is the hole, fully transparent in either
    // palette.
    const Case cases[] = {
        {"", {{grey(0), grey(0), grey(0), 255}, {grey(40), grey(40), grey(40), 255},
              {grey(80), grey(80), grey(80), 255}, {grey(120), grey(120), grey(120), 255},
              {grey(160), grey(160), grey(160), 255}, {0, 0, 0, 0}}},
        {"--palette title", {{255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}, {255, 0, 0, 255},
                             {255, 0, 0, 255}, {0, 0, 0, 0}}},
    };
    for (const Case& c : cases) {
        std::string out = f.dir.File("tile.png");
        ToolResult r = RunTool("--grp " + f.grp + " art tile 10 " + out + " " + c.option);
        // Both cases write the same tile.png, so a failed run must end the test here, or the
        // second case could read the first one's picture.
        ASSERT_EQ(r.status, 0) << r.out;
        PngImage image;
        ASSERT_TRUE(ReadPng(out, &image));
        ASSERT_EQ(image.width, 3);
        ASSERT_EQ(image.height, 2);
        ASSERT_EQ(image.channels, 4);
        // Pixel i takes the four bytes from 4 * i, so the last one is bytes 20 to 23. The size and
        // channel checks above keep these reads inside the image.
        for (int i = 0; i < 6; ++i)
            EXPECT_EQ(std::vector<uint8_t>(image.pixels.begin() + 4 * i, image.pixels.begin() + 4 * i + 4),
                      std::vector<uint8_t>(c.expected[i], c.expected[i] + 4))
                << c.option << " pixel " << i;
    }
}

TEST(ArtTool, SheetShowsTheTilesThatHavePixels) {
    ToolFixture f;
    std::string out = f.dir.File("sheet.png");
    ToolResult r = RunTool("--grp " + f.grp + " art sheet 0 400 " + out);
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("3 tiles from 0 to 400"), std::string::npos) << r.out;
    PngImage image;
    ASSERT_TRUE(ReadPng(out, &image));
    // Three cells of 104 pixels side by side in a single row: tile 11 and the unused numbers take
    // no cell.
    EXPECT_EQ(image.width, 3 * 104);
    EXPECT_EQ(image.height, 118);
    // The label row of the first cell holds lit digit pixels.
    int lit = 0;
    // Three bytes a pixel here, unlike the single tile's four. Only the first channel is compared,
    // over the 18 rows below the first cell's upper 100.
    for (int y = 100; y < 118; ++y)
        for (int x = 0; x < 104; ++x) lit += image.pixels[(y * image.width + x) * 3] == 230;
    EXPECT_GT(lit, 20);
}

TEST(ArtTool, RefusesBadRequests) {
    ToolFixture f;
    const std::string out = f.dir.File("x.png");
    // Tile 11 is the empty one, and 13 to 200 falls between tiles 12 and 300. The range 0 to 5000
    // does hold tiles, so its refusal is about the range itself.
    for (const std::string& args : std::vector<std::string>{"art tile 11 " + out, "art tile 40000 " + out, "art tile abc " + out,
                             "art sheet 20 10 " + out, "art sheet 0 5000 " + out, "art sheet 13 200 " + out,
                             "art tile 10 " + out + " --palette dusk", std::string("art frobnicate")}) {
        ToolResult r = RunTool("--grp " + f.grp + " " + args);
        EXPECT_NE(r.status, 0) << args;
        EXPECT_NE(r.out.find("zandrel-tool:"), std::string::npos) << args << ": " << r.out;
    }
}

// What the loaders refuse is said on standard error, one message a line,
// and a command whose result it spoils fails.
TEST(ArtTool, LoaderRefusalsReachStandardErrorAndTheExitStatus) {
    ArtTile b{2, 2, {4, 4, 4, 4}};
    std::vector<uint8_t> cutArt = WriteArtFile(300, {b});
    cutArt.resize(20);  // the size tables run past the end
    std::vector<uint8_t> version2 = WriteArtFile(300, {b});
    version2[0] = 2;
    KitMap rooms = RoomRow(1);
    rooms.startX = rooms.startY = 512;
    rooms.startZ = -4096;
    struct Case {
        const char* what;
        std::vector<uint8_t> palette, secondArt;
        std::string command;  // OUT stands for an output file
        bool fails;
        std::vector<std::string> said, notSaid;
    };
    // A bad art file fails the listing, yet the good file's rows are still printed; render and
    // export go on without it and succeed. The notSaid texts keep a fault from being blamed on the
    // wrong thing: a short palette on absent art, an art version on the map.
    const std::vector<Case> cases = {
        {"damaged art file", GamePalette(), cutArt, "art list", true,
         {"Art file tiles001.art: size tables run past the end\n", "   10      3      2 tiles000.art\n"}, {}},
        {"short palette, art list", std::vector<uint8_t>(100), WriteArtFile(300, {b}), "art list", true,
         {"zandrel-tool: no palette: PALETTE.DAT is missing or too short\n"}, {"holds no art files"}},
        {"short palette, render", std::vector<uint8_t>(100), WriteArtFile(300, {b}), "render rooms.map OUT", true,
         {"zandrel-tool: no palette: PALETTE.DAT is missing or too short\n"}, {}},
        {"old art version, render", GamePalette(), version2, "render rooms.map OUT --size 32x24", false,
         {"zandrel-tool: art: Incorrect art version\n", "zandrel-tool: 1 of 2 art files not loaded\n"},
         {"rooms.map: Incorrect"}},
        {"old art version, export", GamePalette(), version2, "map export rooms.map OUT", false,
         {"zandrel-tool: art: Incorrect art version\nzandrel-tool: 1 of 2 art files not loaded\n"}, {}},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so that no earlier picture can upset the check for an output
        // file below.
        TempDir dir;
        auto bytes = WriteGrp({{"PALETTE.DAT", c.palette},
                               {"TILES000.ART", WriteArtFile(10, {ArtTile{3, 2, {0, 40, 80, 120, 160, 255}}})},
                               {"TILES001.ART", c.secondArt},
                               {"ROOMS.MAP", WriteMap(rooms)}});
        const std::string grp = dir.Write("t.grp", std::string(bytes.begin(), bytes.end()));
        std::string command = c.command;
        const std::string out = dir.File(command.rfind("map export", 0) == 0 ? "x.obj" : "x.png");
        if (size_t at = command.find("OUT"); at != std::string::npos) command.replace(at, 3, out);
        ToolResult r = RunTool("--grp " + grp + " " + command);
        EXPECT_EQ(r.status != 0, c.fails) << c.what << ": " << r.out;
        for (const std::string& text : c.said) EXPECT_NE(r.out.find(text), std::string::npos) << c.what << ": " << r.out;
        for (const std::string& text : c.notSaid) EXPECT_EQ(r.out.find(text), std::string::npos) << c.what << ": " << r.out;
        // Looks in c.command, since OUT has already been replaced in the local copy. A command
        // that fails must leave no output file behind.
        if (c.fails && c.command.find("OUT") != std::string::npos) {
            EXPECT_FALSE(std::ifstream(out).good()) << c.what;
        }
    }
}
