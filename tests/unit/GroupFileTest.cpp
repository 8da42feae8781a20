#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "audio/RTSFile.h"
#include "data/GroupFile.h"
#include "support/TempDir.h"

namespace {
std::string Int32(int32_t v) {
    std::string s(4, '\0');
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

std::string Record(const std::string& name, int32_t size) {
    std::string r = name;
    r.resize(12, '\0');
    return r + Int32(size);
}

std::string Header(int32_t count) { return std::string("Vastrelomink") + Int32(count); }

// An archive holding one entry "keep.dat" = "KEEP", opened first so that a
// later refusal shows what it does to archives opened before it.
std::string KeepArchive() { return Header(1) + Record("keep.dat", 4) + "KEEP"; }

// Runs with the working directory in a folder, for the loose-file lookups.
class InFolder {
public:
    explicit InFolder(const std::string& folder) {
        old_ = getcwd(nullptr, 0);
        EXPECT_EQ(chdir(folder.c_str()), 0);
    }
    ~InFolder() {
        EXPECT_EQ(chdir(old_), 0);
        free(old_);
    }

private:
    char* old_;
};
}  // namespace

TEST(GroupFile, FindsEntriesWhateverTheCase) {
    TempDir dir;
    std::string grp = Header(2) + Record("PALETTE.DAT", 3) + Record("tiles000.art", 2) + "abcde";
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("a.grp", grp).c_str()));
    for (const char* name : {"palette.dat", "Palette.Dat", "PALETTE.DAT"}) EXPECT_EQ(g.EntrySize(name), 3) << name;
    char buffer[8] = {};
    ASSERT_TRUE(g.ReadEntry("TILES000.ART", buffer, 2, 0));
    EXPECT_EQ(std::string(buffer, 2), "de");
    ASSERT_TRUE(g.ReadEntry("palette.dat", buffer, 2, 1));
    EXPECT_EQ(std::string(buffer, 2), "bc");
    EXPECT_EQ(g.EntrySize("nowhere.dat"), -1);
    EXPECT_FALSE(g.ReadEntry("nowhere.dat", buffer, 1, 0));
}

// Every file that is not a whole archive is refused without a crash or a
// huge allocation, and closes the archives opened before it.
TEST(GroupFile, RefusesDamagedArchivesAndClosesEarlierOnes) {
    struct Case {
        const char* what;
        std::string bytes;
    };
    const std::vector<Case> cases = {
        {"magic differing in case only", std::string("vastrelomink") + Int32(0)},
        {"shorter than the magic", "Vastrel"},
        {"magic without a count", "Vastrelomink"},
        {"count cut short", "Vastrelomink\x01\x00"},
        {"negative count", Header(-1)},
        {"most negative count", Header(INT32_MIN)},
        {"count larger than the file holds", Header(0x7fffffff) + Record("a", 0)},
        {"directory runs past the end", Header(2) + Record("a", 0)},
        {"negative size", Header(1) + Record("a", -5) + "xxxxx"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        GroupFile g;
        ASSERT_TRUE(g.Open(dir.Write("keep.grp", KeepArchive()).c_str()));
        EXPECT_FALSE(g.Open(dir.Write("bad.grp", c.bytes).c_str())) << c.what;
        EXPECT_EQ(g.archives.size(), 0u) << c.what;
        EXPECT_EQ(g.EntryCount(), 0) << c.what;
        EXPECT_EQ(g.EntrySize("keep.dat"), -1) << c.what;
    }
}

TEST(GroupFile, PathThatCannotBeOpenedKeepsEarlierArchives) {
    TempDir dir;
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("keep.grp", KeepArchive()).c_str()));
    EXPECT_FALSE(g.Open(dir.File("missing.grp").c_str()));
    EXPECT_FALSE(g.Open(dir.Path().c_str()));  // a folder
    EXPECT_EQ(g.EntrySize("keep.dat"), 4);
}

TEST(GroupFile, DirectoryNamesKeysAndCounts) {
    TempDir dir;
    // A 12-character name is used whole; a shorter one stops at its first
    // NUL; a repeated key takes the later record; a zero-length entry.
    std::string names = Record("tiles000.art", 2) + Record(std::string("ab\0cd", 5), 1) + Record("AB", 3) +
                        Record("empty", 0);
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("a.grp", Header(4) + names + "TTxYYY").c_str()));
    EXPECT_EQ(g.EntrySize("tiles000.art"), 2);
    EXPECT_EQ(g.EntrySize("ab"), 3);
    char buffer[4] = {};
    ASSERT_TRUE(g.ReadEntry("ab", buffer, 3, 0));
    EXPECT_EQ(std::string(buffer, 3), "YYY");
    EXPECT_EQ(g.EntrySize("empty"), 0);
    EXPECT_TRUE(g.ReadWholeEntry("empty", buffer));
    EXPECT_EQ(g.EntryCount(), 4);  // the repeated name still counts

    ASSERT_TRUE(g.Open(dir.Write("b.grp", Header(0)).c_str()));  // count 0 opens, holds nothing
    EXPECT_EQ(g.archives.size(), 2u);
    EXPECT_EQ(g.EntryCount(), 4);
    std::vector<char> records(13 * 4, 'z');
    EXPECT_EQ(g.ListEntries(records.data()), 3);
    EXPECT_EQ(std::string(records.data(), 13), std::string("ab\0\0\0\0\0\0\0\0\0\0\0", 13));
    EXPECT_EQ(std::string(records.data() + 13, 13), std::string("empty\0\0\0\0\0\0\0\0", 13));
    EXPECT_EQ(std::string(records.data() + 26, 13), std::string("tiles000.art\0", 13));
}

TEST(GroupFile, FirstOpenedArchiveWins) {
    TempDir dir;
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("a.grp", Header(1) + Record("same", 1) + "A").c_str()));
    ASSERT_TRUE(g.Open(dir.Write("b.grp", Header(2) + Record("same", 2) + Record("other", 1) + "BBO").c_str()));
    char buffer[2] = {};
    EXPECT_EQ(g.EntrySize("same"), 1);
    ASSERT_TRUE(g.ReadWholeEntry("same", buffer));
    EXPECT_EQ(buffer[0], 'A');
    ASSERT_TRUE(g.ReadWholeEntry("other", buffer));
    EXPECT_EQ(buffer[0], 'O');
    EXPECT_EQ(g.EntryCount(), 3);
    g.CloseAll();
    EXPECT_EQ(g.EntrySize("same"), -1);
}

TEST(GroupFile, ReadsOutsideTheEntry) {
    TempDir dir;
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("a.grp", Header(2) + Record("first", 2) + Record("last", 3) + "12abc").c_str()));
    // Reads are not held to the entry: past its end they run into the next
    // entry, past the file's end they are short and leave the rest as it was.
    char buffer[6];
    memset(buffer, '-', sizeof buffer);
    ASSERT_TRUE(g.ReadEntry("first", buffer, 4, 0));
    EXPECT_EQ(std::string(buffer, 6), "12ab--");
    memset(buffer, '-', sizeof buffer);
    ASSERT_TRUE(g.ReadEntry("last", buffer, 6, 1));
    EXPECT_EQ(std::string(buffer, 6), "bc----");
    EXPECT_TRUE(g.ReadEntry("last", buffer, 1, 1 << 30));
    EXPECT_FALSE(g.ReadEntry("last", buffer, -1, 0));
    EXPECT_FALSE(g.ReadEntry("last", buffer, 1, -1000));
    EXPECT_EQ(g.EntrySize("last"), 3);  // none of this closed the archive
}

TEST(GroupFile, FallsBackToLooseFiles) {
    TempDir dir;
    dir.Write("loose.map", "0123456789");
    mkdir(dir.File("folder.dat").c_str(), 0755);
    InFolder in(dir.Path());
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("a.grp", Header(1) + Record("inside", 1) + "I").c_str()));
    EXPECT_EQ(g.EntrySize("loose.map"), 10);
    char buffer[4] = {};
    ASSERT_TRUE(g.ReadEntry("loose.map", buffer, 3, 4));
    EXPECT_EQ(std::string(buffer, 3), "456");
    EXPECT_FALSE(g.ReadEntry("loose.map", buffer, 3, -1));
    EXPECT_EQ(g.EntrySize("folder.dat"), -1);
    EXPECT_FALSE(g.ReadEntry("folder.dat", buffer, 1, 0));
    EXPECT_EQ(g.EntrySize("absent.map"), -1);
    EXPECT_FALSE(g.ReadEntry("absent.map", buffer, 1, 0));
    GroupFile none;  // with no archive open every lookup is a loose file
    EXPECT_EQ(none.EntrySize("loose.map"), 10);
}

TEST(GroupFile, EntriesCutShortByTheEndOfTheFileHoldWhatIsThere) {
    TempDir dir;
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("keep.grp", KeepArchive()).c_str()));
    const std::string cut = Header(3) + Record("whole", 2) + Record("cut", 10) + Record("gone", 0x7ffffff0) + "ABshort";
    ASSERT_TRUE(g.Open(dir.Write("cut.grp", cut).c_str()));
    EXPECT_EQ(g.EntrySize("keep.dat"), 4);  // the archive before it stays open
    EXPECT_EQ(g.EntryCount(), 4);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const Case& c : {Case{"whole", "AB"}, {"cut", "short"}, {"gone", ""}}) {
        ASSERT_EQ(g.EntrySize(c.name), static_cast<int32_t>(c.bytes.size())) << c.name;
        std::string buffer(c.bytes.size(), '-');
        EXPECT_TRUE(g.ReadWholeEntry(c.name, buffer.data())) << c.name;
        EXPECT_EQ(buffer, c.bytes) << c.name;
    }
}

// Only regular files are archives or loose entries: a FIFO must not block
// the search, a folder is not an archive.
TEST(GroupFile, OpensOnlyRegularFiles) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("brom.rts").c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(dir.File("pipe.grp").c_str(), 0600), 0);
    mkdir(dir.File("folder.rts").c_str(), 0755);
    GroupFile g;
    EXPECT_FALSE(g.Open(dir.File("pipe.grp").c_str()));
    EXPECT_EQ(g.EntrySize(dir.File("pipe.grp").c_str()), -1);
    char buffer[4];
    EXPECT_FALSE(g.ReadEntry(dir.File("pipe.grp").c_str(), buffer, 4, 0));
    for (const char* name : {"brom.rts", "folder.rts"}) {
        RTSFile voices;
        EXPECT_EQ(voices.Open(dir.File(name).c_str()), 0) << name;
    }
    dir.Write("real.rts", std::string(16, '\0'));
    RTSFile voices;
    EXPECT_EQ(voices.Open(dir.File("real.rts").c_str()), 1);
}

// A directory of millions of records under one name (a sparse file) costs
// memory for its keys, not for the size it claims.
TEST(GroupFile, DirectoryMemoryFollowsItsKeysNotTheFileSize) {
    TempDir dir;
    const std::string path = dir.File("sparse.grp");
    constexpr int64_t kSize = int64_t{256} << 20;
    {
        std::ofstream out(path, std::ios::binary);
        out << Header(static_cast<int32_t>((kSize - 16) / 16));
    }
    ASSERT_EQ(truncate(path.c_str(), kSize), 0);
    rusage before {};
    getrusage(RUSAGE_SELF, &before);
    GroupFile g;
    ASSERT_TRUE(g.Open(path.c_str()));
    EXPECT_EQ(g.EntryCount(), (kSize - 16) / 16);
    EXPECT_EQ(g.KeyCount(), 1);
    std::vector<char> records(13 * static_cast<size_t>(g.KeyCount()));
    EXPECT_EQ(g.ListEntries(records.data()), 1);
    EXPECT_EQ(g.EntrySize(""), 0);
    rusage after {};
    getrusage(RUSAGE_SELF, &after);
    // ru_maxrss is in KiB; a whole directory in memory would be 256 MiB.
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 64 * 1024);
}

TEST(GroupFile, OpensAnArchiveHeldInMemory) {
    std::string bytes = Header(2) + Record("one", 3) + Record("two", 2) + "abcde";
    GroupFile g;
    ASSERT_TRUE(g.OpenStream(fmemopen(bytes.data(), bytes.size(), "rb")));
    char buffer[2];
    ASSERT_TRUE(g.ReadEntry("TWO", buffer, 2, 0));
    EXPECT_EQ(std::string(buffer, 2), "de");
    std::string bad = "Vastrelomink";
    EXPECT_FALSE(g.OpenStream(fmemopen(bad.data(), bad.size(), "rb")));
    EXPECT_EQ(g.archives.size(), 0u);  // as a refused file does, it closed the others
    EXPECT_FALSE(g.OpenStream(nullptr));
}
