/*
 * Builds a two-entry archive byte by byte, writes it to a temporary folder and checks that lookups
 * ignore the case of names on both sides.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "data/Groupfile.h"
#include "support/TempDir.h"

namespace {
std::string Int32(int32_t v) {
    std::string s(4, '\0');
    // Least significant byte first whatever the host: 3 becomes 03 00 00 00.
    for (int i = 0; i < 4; ++i) s[i] = static_cast<char>((static_cast<uint32_t>(v) >> (8 * i)) & 0xFF);
    return s;
}

std::string Record(const std::string& name, int32_t size) {
    std::string r = name;
    r.resize(12, '\0');
    return r + Int32(size);
}
}  // namespace

TEST(GroupFile, FindsEntriesWhateverTheCase) {
    TempDir dir;
    std::string grp = std::string("Vastrelomink") + Int32(2) + Record("PALETTE.DAT", 3) +
                      Record("tiles000.art", 2) + "abcde";
    GroupFile g;
    ASSERT_TRUE(g.Open(dir.Write("a.grp", grp).c_str()));
    EXPECT_EQ(g.EntrySize("palette.dat"), 3);
    EXPECT_EQ(g.EntrySize("Palette.Dat"), 3);
    char buffer[8] = {};
    ASSERT_TRUE(g.ReadEntry("TILES000.ART", buffer, 2, 0));
    // Entry data follows in directory order without gaps: "abc" is PALETTE.DAT, "de" the second
    // entry.
    EXPECT_EQ(std::string(buffer, 2), "de");
    EXPECT_EQ(g.EntrySize("nowhere.dat"), -1);
}
