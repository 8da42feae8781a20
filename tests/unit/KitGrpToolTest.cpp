// zandrel-tool grp: list, extract and pack, run as a user runs them.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "data/GroupFile.h"
#include "kit/ByteWriter.h"
#include "kit/GrpWriter.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
// Runs the tool with args and returns its exit status. Output and messages go to out.txt and
// err.txt in dir, the same names for each call, so a test that wants one call's messages reads
// them before the next call, and its own files need other names.
int Tool(const TempDir& dir, const std::vector<std::string>& args, std::string* out = nullptr) {
    std::vector<std::string> argv = {ZANDREL_TOOL_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    int status = RunProgram(argv, dir.File("out.txt"), dir.File("err.txt"));
    if (out) {
        std::vector<uint8_t> b = ReadFileBytes(dir.File("out.txt"));
        *out = std::string(b.begin(), b.end());
    }
    return status;
}

std::string Bytes(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }
}  // namespace

TEST(KitGrpTool, PackListExtractRoundTrip) {
    TempDir dir;
    // The three zero bytes show that contents are handled by length and not as a C string, and the
    // empty file that a size of 0 is a valid entry.
    std::string a = dir.Write("ALPHA.DAT", "first entry"), b = dir.Write("beta.txt", std::string(3, '\0')),
                empty = dir.Write("EMPTY", "");
    std::string grp = dir.File("new.grp");
    ASSERT_EQ(Tool(dir, {"grp", "pack", grp, a, b, empty}), 0);

    GroupFile g;
    ASSERT_TRUE(g.Open(grp.c_str()));
    EXPECT_EQ(g.EntryCount(), 3);
    EXPECT_EQ(g.EntrySize("alpha.dat"), 11);
    EXPECT_EQ(g.EntrySize("BETA.TXT"), 3);
    EXPECT_EQ(g.EntrySize("empty"), 0);

    std::string listing;
    ASSERT_EQ(Tool(dir, {"grp", "list", grp}, &listing), 0);
    // Names come out in lower case however the files were spelled, and each size is right-aligned
    // to end in column 23.
    EXPECT_EQ(listing,
              "alpha.dat            11\n"
              "beta.txt              3\n"
              "empty                 0\n");

    std::string out = dir.File("unpacked");
    ASSERT_EQ(Tool(dir, {"grp", "extract", grp, out}), 0);
    EXPECT_EQ(Bytes(ReadFileBytes(out + "/alpha.dat")), "first entry");
    EXPECT_EQ(Bytes(ReadFileBytes(out + "/beta.txt")), std::string(3, '\0'));
    // There are no bytes to compare for an empty entry, so the test asks whether the file was made
    // at all.
    EXPECT_TRUE(std::filesystem::exists(out + "/empty"));
}

// Exit code 1 for what cannot be done, 2 for a command line it does not take.
TEST(KitGrpTool, RefusesWhatItCannotDoWithExitCode1) {
    TempDir dir;
    // 8 + 1 + 4 = 13 characters, one more than a name may have. Its content, a single x, also
    // serves below as a file that is not an archive.
    std::string longName = dir.Write("THIRTEEN.CHRS", "x");
    // The code defaults to 1, so only the rows for a bad command line spell out their 2.
    struct Case {
        std::vector<std::string> args;
        int code = 1;
    };
    const std::vector<Case> cases = {
        {{"grp", "pack", dir.File("x.grp"), longName}},             // name over 12 characters
        {{"grp", "pack", dir.File("x.grp"), dir.File("missing")}},  // nothing to read
        {{"grp", "pack", dir.File("x.grp")}, 2},                    // no files
        {{"grp", "list", dir.File("missing.grp")}},
        {{"grp", "list", longName}},                                // not an archive
        {{"grp", "frobnicate"}, 2},
    };
    for (const Case& c : cases) EXPECT_EQ(Tool(dir, c.args), c.code) << c.args.back();
    // None of the failed pack calls may leave an archive behind, not even an empty or partial one.
    EXPECT_FALSE(std::filesystem::exists(dir.File("x.grp")));
}

// An entry whose name is a path stays inside the output folder: it is
// skipped with a message, the others are extracted.
TEST(KitGrpTool, ExtractKeepsEntriesInsideTheOutputFolder) {
    TempDir dir;
    std::string grp = dir.File("odd.grp");
    // The good entry stands between two bad ones, so it is extracted only if the tool carries on
    // after a refusal. The exit code is still 1, because something was skipped.
    ASSERT_TRUE(WriteFileBytes(grp, WriteGrp({{"../escape", {1, 2}}, {"fine.dat", {3}}, {"..", {4}}})));
    std::string out = dir.File("out");
    EXPECT_EQ(Tool(dir, {"grp", "extract", grp, out}), 1);
    // "../escape" joined to the output folder would land here, one level up.
    EXPECT_FALSE(std::filesystem::exists(dir.File("escape")));
    EXPECT_EQ(ReadFileBytes(out + "/fine.dat"), std::vector<uint8_t>{3});
}

// Names with control characters are shown escaped and never become files.
TEST(KitGrpTool, ControlCharactersInNamesAreEscapedAndNotExtracted) {
    TempDir dir;
    std::string grp = dir.File("odd.grp");
    // The first name holds ESC [2J, which clears a terminal if it is printed raw.
    ASSERT_TRUE(WriteFileBytes(grp, WriteGrp({{"a\x1b[2Jb", {1}}, {"tab\tname", {2}}, {"ok.dat", {3}}})));
    std::string listing;
    ASSERT_EQ(Tool(dir, {"grp", "list", grp}, &listing), 0);
    // The listing is in name order: ok.dat is given last and comes second. An escape takes four
    // columns, and the padding counts them, so the sizes still line up.
    EXPECT_EQ(listing,
              "a\\x1b[2jb             1\n"
              "ok.dat                1\n"
              "tab\\x09name           1\n");
    std::string out = dir.File("out");
    EXPECT_EQ(Tool(dir, {"grp", "extract", grp, out}), 1);
    std::vector<std::string> made;
    for (const auto& e : std::filesystem::directory_iterator(out)) made.push_back(e.path().filename().string());
    // The whole folder is compared, so a refused entry that was written under some altered name
    // would show up too.
    EXPECT_EQ(made, std::vector<std::string>{"ok.dat"});
    const std::vector<uint8_t> err = ReadFileBytes(dir.File("err.txt"));
    // err.txt holds the messages of the extract call, the last one made. They must show the name
    // in its escaped form as well.
    EXPECT_NE(Bytes(err).find("'a\\x1b[2jb'"), std::string::npos) << Bytes(err);
}

// A symbolic link already in the output folder is replaced, never written
// through to the file it points at.
TEST(KitGrpTool, ExtractDoesNotFollowLinksInTheOutputFolder) {
    TempDir dir;
    std::string grp = dir.File("a.grp");
    ASSERT_TRUE(WriteFileBytes(grp, WriteGrp({{"fine.dat", {'n', 'e', 'w'}}})));
    const std::string outside = dir.Write("outside.txt", "precious");
    std::string out = dir.File("out");
    std::filesystem::create_directory(out);
    // The link has the entry's own name, so simply opening that path for writing would overwrite
    // outside.txt.
    ASSERT_EQ(symlink(outside.c_str(), (out + "/fine.dat").c_str()), 0);
    // Replacing a link counts as success, unlike a skipped entry, which gives 1.
    EXPECT_EQ(Tool(dir, {"grp", "extract", grp, out}), 0);
    EXPECT_EQ(Bytes(ReadFileBytes(outside)), "precious");
    EXPECT_FALSE(std::filesystem::is_symlink(out + "/fine.dat"));
    EXPECT_EQ(Bytes(ReadFileBytes(out + "/fine.dat")), "new");
}
