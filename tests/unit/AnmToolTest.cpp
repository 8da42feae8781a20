// zandrel-tool anm: what it says about a film, and the frames it writes,
// checked against ffmpeg's decoding of the same film.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/GroupFile.h"
#include "platform/Png.h"
#include "support/AnmFixture.h"
#include "support/FfmpegAnm.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
struct Result {
    int status;
    std::string out;
};

// Runs the tool on the built kit archive and waits for its exit status. RunProgram gets the same
// file for both of its output paths, so one search of out covers them both.
Result Tool(const TempDir& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {ZANDREL_TOOL_PATH, "--grp", std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp"};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = RunProgram(argv, dir.File("tool.out"), dir.File("tool.out"));
    return {status, dir.Read("tool.out")};
}
}  // namespace

TEST(AnmTool, FramesAreThePicturesFfmpegDecodes) {
    TempDir dir;
    // Both ends of the range count: 16 to 18 gives three files.
    Result r = Tool(dir, {"anm", "frames", "LOGO.ANM", dir.File("out"), "--first", "16", "--last", "18"});
    ASSERT_EQ(r.status, 0) << r.out;
    GroupFile grp;
    ASSERT_TRUE(grp.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    std::vector<uint8_t> entry(static_cast<size_t>(grp.EntrySize("LOGO.ANM")));
    ASSERT_TRUE(grp.ReadWholeEntry("LOGO.ANM", entry.data()));
    std::vector<uint8_t> rgb = DecodeAnmWithFfmpeg(dir, entry);
    const size_t frameBytes = 320 * 200 * 3;
    for (int f : {16, 17, 18}) {
        PngImage png;
        char name[32];
        snprintf(name, sizeof name, "out/frame_%04d.png", f);
        ASSERT_TRUE(ReadPng(dir.File(name), &png)) << name;
        ASSERT_EQ(png.width, 320);
        ASSERT_EQ(png.height, 200);
        // Frame f starts at f * 192000 bytes, so comparing frame 18 needs 19 * 192000 = 3648000
        // bytes from ffmpeg.
        ASSERT_GE(rgb.size(), (f + 1) * frameBytes);
        EXPECT_TRUE(std::equal(png.pixels.begin(), png.pixels.end(), rgb.begin() + f * frameBytes)) << name;
    }
    // An unwritten file reads as an empty string, so these two lines show that the neighbours of
    // the range were left out.
    EXPECT_EQ(dir.Read("out/frame_0015.png"), "");
    EXPECT_EQ(dir.Read("out/frame_0019.png"), "");
}

TEST(AnmTool, InfoCountsFramesAndDamage) {
    TempDir dir;
    Result r = Tool(dir, {"anm", "info", "LOGO.ANM"});
    EXPECT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("48 frames shown of 49 records"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("palette: "), std::string::npos) << r.out;

    // A film whose second frame runs past its record.
    AnmFixture film;
    // Record 0 dumps one pixel and ends. Record 1 announces a dump of 0x7F = 127 bytes but carries
    // one, so it is the damaged frame. Record 2 is the last record, which is never shown and so
    // adds nothing to the count.
    film.records = {AnmRecord({1, 7, 0x80, 0, 0}), AnmRecord({0x7F, 1}), AnmRecord({0x80, 0, 0})};
    std::vector<uint8_t> bytes = film.Bytes();
    std::string path = dir.Write("broken.anm", std::string(bytes.begin(), bytes.end()));
    r = Tool(dir, {"anm", "info", path});
    // Damage in the film changes the exit status, though the report is still printed.
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("damaged: 1 frames"), std::string::npos) << r.out;

    r = Tool(dir, {"anm", "info", "NOSUCH.ANM"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.out.find("Animation file does not exist"), std::string::npos) << r.out;
    // A first frame that is not a number ends with 2, apart from the 1 used for bad or missing
    // films.
    r = Tool(dir, {"anm", "frames", "LOGO.ANM", dir.File("x"), "--first", "many"});
    EXPECT_EQ(r.status, 2);  // a usage error
}
