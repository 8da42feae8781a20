#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "audio/RTSFile.h"
#include "data/GroupFile.h"
#include "shell/ArchiveSearch.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace {
// An archive whose one entry "where" says which place it was found at.
std::string Archive(const std::string& place) {
    // The bytes are a 12-byte signature, a 4-byte entry count of 1, then the 12-byte name padded
    // with zeros, the 4-byte size and the contents.
    std::string name = "where";
    name.resize(12, '\0');
    // Sizes are little-endian and the low byte alone is set, so place must stay shorter than 256
    // characters.
    std::string size(4, '\0');
    size[0] = static_cast<char>(place.size());
    // The explicit length 4 keeps the zero bytes of the count; without it the string would end
    // after the first byte.
    return std::string("Vastrelomink") + std::string("\x01\x00\x00\x00", 4) + name + size + place;
}

// A voice file of 12 bytes, zero but for the little-endian offset in bytes 8 to 11: 999 is stored
// as E7 03 00 00.
std::string Voice(int32_t directoryOffset) {
    std::string v(12, '\0');
    for (int i = 0; i < 4; ++i) v[8 + i] = static_cast<char>(directoryOffset >> (8 * i));
    return v;
}

// The entry is stored without a terminator; the zeroed buffer, longer than the place names used
// here, supplies it. An empty result means the entry could not be read.
std::string FoundAt(GroupFile& g) {
    char buffer[64] = {};
    if (!g.ReadWholeEntry("where", buffer)) return "";
    return buffer;
}

// Three places: the working directory, the game directory, the fixed one.
struct Places {
    TempDir work, game, fixed, other;
    // With a null buffer getcwd allocates the string, so the destructor must free it. This
    // initialiser runs before the constructor body changes directory.
    char* oldCwd = getcwd(nullptr, 0);
    Places() { EXPECT_EQ(chdir(work.Path().c_str()), 0); }
    ~Places() {
        // The destructor body runs before the members are destroyed, so the process has left the
        // work directory by the time its TempDir goes.
        EXPECT_EQ(chdir(oldCwd), 0);
        free(oldCwd);
    }
};

// The last component of the directory's path, used to leave a directory and enter it again by
// name.
std::string Leaf(const TempDir& dir) { return dir.Path().substr(dir.Path().find_last_of('/') + 1); }

struct Calls {
    int dialogs = 0;
    std::vector<std::string> boxes;
};

// The callbacks keep a reference to calls, which must outlive them, but their own copies of choose
// and chosen.
ArchiveDialogs Dialogs(Calls& calls, bool choose, std::string chosen = "") {
    ArchiveDialogs d;
    d.openFile = [&calls, choose, chosen](std::string& out) {
        ++calls.dialogs;
        // The path is written even when the dialog counts as cancelled; the return value decides.
        out = chosen;
        return choose;
    };
    d.messageBox = [&calls](const char* text, const char* caption) {
        calls.boxes.push_back(std::string(caption) + ": " + text);
    };
    return d;
}
}  // namespace

TEST(ArchiveSearch, DirectoryPathWithAndWithoutTrailingSlash) {
    EXPECT_EQ(DirectoryPath("/games/z", "zvelta.grp"), "/games/z/zvelta.grp");
    EXPECT_EQ(DirectoryPath("/games/z/", "zvelta.grp"), "/games/z/zvelta.grp");
    // An empty directory still gets the slash, so the result names the root and not the working
    // directory.
    EXPECT_EQ(DirectoryPath("", "zvelta.grp"), "/zvelta.grp");
}

TEST(ArchiveSearch, PlacesInOrderEachInBothCases) {
    struct Case {
        const char* what;
        std::vector<std::pair<int, std::string>> files;  // place 0 work, 1 game, 2 fixed
        bool gameSlash;
        std::string expect;
    };
    const std::vector<Case> cases = {
        {"working directory first", {{0, "zvelta.grp"}, {1, "zvelta.grp"}, {2, "zvelta.grp"}}, false, "work"},
        {"upper case in the working directory", {{0, "ZVELTA.GRP"}, {1, "zvelta.grp"}}, false, "work"},
        {"game directory next", {{1, "zvelta.grp"}, {2, "zvelta.grp"}}, false, "game"},
        {"game directory with a trailing slash", {{1, "zvelta.grp"}, {2, "zvelta.grp"}}, true, "game"},
        {"upper case in the game directory", {{1, "ZVELTA.GRP"}, {2, "zvelta.grp"}}, false, "game"},
        {"fixed directory last", {{2, "ZVELTA.GRP"}}, false, "fixed"},
        {"mixed case is not looked for", {{1, "Zvelta.grp"}, {2, "zvelta.grp"}}, false, "fixed"},
    };
    for (const Case& c : cases) {
        Places p;
        const TempDir* dirs[3] = {&p.work, &p.game, &p.fixed};
        const char* names[3] = {"work", "game", "fixed"};
        // Every copy holds the name of its own place, so FoundAt tells the copies apart though
        // their file names may be equal.
        for (auto& [place, file] : c.files) dirs[place]->Write(file, Archive(names[place]));
        GroupFile g;
        std::string game = p.game.Path() + (c.gameSlash ? "/" : "");
        Calls calls;
        EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, false)), ArchiveSearchResult::Opened) << c.what;
        EXPECT_EQ(FoundAt(g), c.expect) << c.what;
        EXPECT_EQ(calls.dialogs, 0) << c.what;
        // The search may rewrite game when the dialog is used; an ordinary find must leave it as
        // it was, slash or no slash.
        EXPECT_EQ(game, p.game.Path() + (c.gameSlash ? "/" : "")) << c.what;
    }
}

TEST(ArchiveSearch, DamagedArchiveAtAnEarlierPlaceIsPassedOver) {
    Places p;
    p.work.Write("zvelta.grp", "not an archive at all");
    p.game.Write("zvelta.grp", Archive("game"));
    GroupFile g;
    std::string game = p.game.Path();
    Calls calls;
    EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, false)), ArchiveSearchResult::Opened);
    EXPECT_EQ(FoundAt(g), "game");
    // The damaged file must not stay behind in the list as a second archive.
    EXPECT_EQ(g.archives.size(), 1u);
}

TEST(ArchiveSearch, DialogIsTheLastResort) {
    {  // cancelled: no message
        Places p;
        GroupFile g;
        std::string game = p.game.Path();
        Calls calls;
        EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, false)), ArchiveSearchResult::Cancelled);
        EXPECT_EQ(calls.dialogs, 1);
        EXPECT_TRUE(calls.boxes.empty());
    }
    {  // a file of another name in a folder that holds the archive
        Places p;
        p.other.Write("ZVELTA.GRP", Archive("chosen"));
        GroupFile g;
        std::string game = p.game.Path();
        Calls calls;
        // The chosen file need not exist or be the archive. Its folder is what gets searched, here
        // with the upper-case name, and that folder replaces the game directory.
        EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, true, p.other.File("readme.txt"))),
                  ArchiveSearchResult::OpenedFromDialog);
        EXPECT_EQ(FoundAt(g), "chosen");
        EXPECT_EQ(game, p.other.Path() + "/");
        EXPECT_TRUE(calls.boxes.empty());
    }
    {  // a path typed relative to the working directory is stored absolute
        Places p;
        mkdir(p.work.File("sub").c_str(), 0755);
        p.work.Write("sub/zvelta.grp", Archive("typed"));
        // Three spellings of one folder: plain, through "./" with a file that does not exist, and
        // up and back in through the directory's own name.
        for (const std::string& typed : std::vector<std::string>{"sub/zvelta.grp", "./sub/readme.txt", "../" + Leaf(p.work) + "/sub/x"}) {
            SCOPED_TRACE(typed);
            GroupFile g;
            std::string game = p.game.Path();
            Calls calls;
            EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, true, typed)),
                      ArchiveSearchResult::OpenedFromDialog);
            EXPECT_EQ(FoundAt(g), "typed");
            ASSERT_FALSE(game.empty());
            EXPECT_EQ(game[0], '/') << game;
            // From here a stored relative path would no longer lead to the archive, so the second
            // search succeeds only with an absolute one. Its dialog is set to cancel and cannot
            // help.
            EXPECT_EQ(chdir(p.other.Path().c_str()), 0);  // another working directory next time
            GroupFile later;
            EXPECT_EQ(FindGroupArchive(later, game, p.fixed.Path(), Dialogs(calls, false)), ArchiveSearchResult::Opened);
            EXPECT_EQ(FoundAt(later), "typed");
            // The next spelling is again relative to the work directory.
            EXPECT_EQ(chdir(p.work.Path().c_str()), 0);
        }
    }
    {  // a folder without the archive
        Places p;
        GroupFile g;
        std::string game = p.game.Path();
        Calls calls;
        EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, true, p.other.File("zvelta.grp"))),
                  ArchiveSearchResult::NotFound);
        // Exactly one message is expected, written by the recorder as caption, colon and text.
        EXPECT_EQ(calls.boxes, std::vector<std::string>{"Error: Could not find ZVELTA.GRP"});
        EXPECT_TRUE(g.archives.empty());
    }
}

// A folder named for this run without the archive is named on the console
// before the search goes on; a stored directory passes over silently.
TEST(ArchiveSearch, DataFolderWithoutTheArchiveIsNamed) {
    for (bool named : {true, false}) {
        Places p;
        // The game directory stays empty, so the search has to go past it to reach this copy.
        p.fixed.Write("zvelta.grp", Archive("fixed"));
        ConsoleCapture console;
        GroupFile g;
        std::string game = p.game.Path();
        Calls calls;
        EXPECT_EQ(FindGroupArchive(g, game, p.fixed.Path(), Dialogs(calls, false), named), ArchiveSearchResult::Opened);
        EXPECT_EQ(FoundAt(g), "fixed");
        if (named)
            EXPECT_EQ(console.Lines(), std::vector<std::string>{"No readable zvelta.grp in " + p.game.Path() + ", looking further"});
        else
            EXPECT_TRUE(console.Lines().empty());
    }
}

TEST(ArchiveSearch, VoiceArchiveUsesTheGameDirectoryEvenWhenTheGroupArchiveIsLocal) {
    struct Case {
        int place;  // -1 nowhere
        const char* name;
        int32_t expectOffset;
    };
    for (const Case& c : std::vector<Case>{{0, "brom.rts", 100}, {1, "BROM.RTS", 101}, {2, "brom.rts", 102}, {-1, "", 0}}) {
        Places p;
        p.work.Write("zvelta.grp", Archive("work"));
        const TempDir* dirs[3] = {&p.work, &p.game, &p.fixed};
        // The offset encodes the place: 100 for work, 101 for game, 102 for fixed.
        if (c.place >= 0) dirs[c.place]->Write(c.name, Voice(100 + c.place));
        // A copy with offset 999 sits in the fixed directory as a decoy, so finding 100 or 101
        // proves the earlier place won. For place 2 it is left out, since it would overwrite the
        // file under test.
        if (c.place < 2) p.fixed.Write("brom.rts", Voice(999));
        RTSFile voice;
        bool found = FindVoiceArchive(voice, p.game.Path(), p.fixed.Path());
        if (c.place < 0) {
            EXPECT_TRUE(found);  // the fixed place's
            EXPECT_EQ(voice.directoryOffset, 999);
            continue;
        }
        EXPECT_TRUE(found);
        EXPECT_EQ(voice.directoryOffset, c.expectOffset) << c.name;
    }
    Places p;
    RTSFile none;
    EXPECT_FALSE(FindVoiceArchive(none, p.game.Path(), p.fixed.Path()));
    EXPECT_EQ(none.Open(p.work.File("missing").c_str()), 0);  // still usable
    // Three bytes are too few for the 12-byte header, yet opening reports 1 and the offset stays
    // 0.
    EXPECT_EQ(none.Open(p.work.Write("short.rts", "abc").c_str()), 1);
    EXPECT_EQ(none.directoryOffset, 0);
}
