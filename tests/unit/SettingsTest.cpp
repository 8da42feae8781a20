#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <string>
#include <vector>

#include "console/Console.h"
#include "platform/SettingsStore.h"
#include "shell/Settings.h"
#include "support/TempDir.h"

namespace {
using Values = IntegerSettingValues;  // the form's eight values with their defaults

// Counts regular files directly inside the folder and does not descend, so a temporary left beside
// the settings file would raise the count above one.
int FilesIn(const std::string& folder) {
    int n = 0;
    for (auto& e : std::filesystem::directory_iterator(folder)) n += e.is_regular_file();
    return n;
}
}  // namespace

TEST(Settings, DefaultPathFollowsXdgConfigHome) {
    // Copied into strings before the first setenv, because setenv may invalidate what getenv
    // returned.
    std::string oldConfig = getenv("XDG_CONFIG_HOME") ? getenv("XDG_CONFIG_HOME") : "";
    std::string oldHome = getenv("HOME") ? getenv("HOME") : "";
    setenv("XDG_CONFIG_HOME", "/cfg", 1);
    EXPECT_EQ(DefaultSettingsPath(), "/cfg/zandrel/zandrel.ini");
    setenv("XDG_CONFIG_HOME", "", 1);  // unset or relative: the default
    setenv("HOME", "/home/u", 1);
    EXPECT_EQ(DefaultSettingsPath(), "/home/u/.config/zandrel/zandrel.ini");
    setenv("XDG_CONFIG_HOME", oldConfig.c_str(), 1);
    setenv("HOME", oldHome.c_str(), 1);
}

TEST(Settings, MissingFileKeepsDefaultsAndSavingMakesFolders) {
    TempDir dir;
    std::string path = dir.File("deep/er/zandrel.ini");
    SettingsStore store;
    // A file that does not exist loads successfully as an empty store; the defaults then come from
    // Values, which the read leaves alone.
    ASSERT_TRUE(store.Load(path));
    Values values;
    ReadIntegerSettings(store, values.Places());
    EXPECT_EQ(values.v[0], 640);
    EXPECT_EQ(values.v[3], 2);
    std::string directory = "unchanged";
    EXPECT_FALSE(store.ReadString("directory", directory));
    EXPECT_EQ(directory, "unchanged");
    WriteIntegerSettings(store, values.Places());
    std::string error;
    ASSERT_TRUE(store.Save(error)) << error;
    EXPECT_EQ(dir.Read("deep/er/zandrel.ini"),
              "[Zandrel]\nvid_width=640\nvid_height=480\nvid_depth=0\nrenderer=2\nshowfps=1\nshowstats=1\nsound=1\nmusic=1\n");
}

TEST(Settings, RoundTripKeepsOtherLines) {
    TempDir dir;
    std::string path = dir.Write("z.ini", "# mine\r\n[Zandrel]\nVID_WIDTH = 1024\nkeep=me\ndirectory=/old\n");
    SettingsStore store;
    ASSERT_TRUE(store.Load(path));
    Values values;
    ReadIntegerSettings(store, values.Places());
    EXPECT_EQ(values.v[0], 1024);  // names ignore case; blanks around '=' are fine
    values.v[0] = 800;
    values.v[2] = 32;
    WriteIntegerSettings(store, values.Places());
    // The value has to be escaped to fit on one ini line: a raw newline would split it, a plain
    // backslash before s could be mistaken for an escape on loading, and bare blanks at the ends
    // could be trimmed.
    const std::string odd = " \t/games/with\\back\nand newline\\s \t";  // blanks at the ends too
    store.WriteString("directory", odd);
    std::string error;
    ASSERT_TRUE(store.Save(error)) << error;

    SettingsStore again;
    ASSERT_TRUE(again.Load(path));
    Values read;
    ReadIntegerSettings(again, read.Places());
    EXPECT_EQ(read.v[0], 800);
    EXPECT_EQ(read.v[2], 32);
    std::string directory;
    ASSERT_TRUE(again.ReadString("directory", directory));
    EXPECT_EQ(directory, odd);
    std::string text = dir.Read("z.ini");
    // The line was stored with a carriage return before its newline, so this match also shows that
    // saving writes a plain newline.
    EXPECT_NE(text.find("# mine\n"), std::string::npos);
    EXPECT_NE(text.find("keep=me\n"), std::string::npos);
    EXPECT_EQ(text.find("VID_WIDTH"), std::string::npos);  // replaced in place
    EXPECT_LT(text.find("vid_width=800\n"), text.find("keep=me"));
    EXPECT_EQ(FilesIn(dir.Path()), 1);                      // no temporary left behind
}

TEST(Settings, DamagedValuesKeepDefaultsAndSaySo) {
    TempDir dir;
    consoleInWindow = 1;
    ConsoleSetup(nullptr, 800, 600, nullptr);
    std::string path = dir.Write("z.ini",
                                 "vid_width=12abc\nvid_height=\nvid_depth=99999999999\nrenderer=1\n"
                                 "showfps=0x10\nshowstats=0\nsound\nmusic=-0\n");
    SettingsStore store;
    ASSERT_TRUE(store.Load(path));
    Values values;
    ReadIntegerSettings(store, values.Places());
    // 12abc has trailing text, the empty height has no digits, 99999999999 exceeds 32 bits and
    // 0x10 is not decimal, so these four keep 640, 480, 0 and 1. The good values 1, 0 and -0 are
    // stored as 1, 0 and 0.
    const int32_t expected[8] = {640, 480, 0, 1, 1, 0, 1, 0};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(values.v[i], expected[i]) << i;
    // One console line for each of the four damaged values ("sound" without
    // '=' is no value at all).
    EXPECT_NE(std::string(consoleLines[outputRow - 4]).find("vid_width"), std::string::npos);
    // outputRow is the row after the last printed line and warnings follow the order of the
    // values, so vid_width is four rows up and showfps one.
    EXPECT_NE(std::string(consoleLines[outputRow - 1]).find("showfps"), std::string::npos);
    EXPECT_NE(std::string(consoleLines[outputRow - 1]).find("using 1"), std::string::npos);
    EXPECT_EQ(std::string(consoleLines[outputRow - 5]).find_first_not_of(' '), std::string::npos);
}

// Values no window, renderer or display mode can have keep their defaults,
// with the same console line as a damaged value; the edges of what is
// allowed are read as stored.
TEST(Settings, ValuesTheProgramCannotStartWithKeepTheirDefaults) {
    // Each refused value costs one warning and falls back alone. In the third case width 8193 is
    // just over the limit and depth 24 and renderer 3 are not accepted, giving three warnings,
    // while height 8192 is kept.
    struct Case {
        std::string file;
        int32_t expected[3];  // vid_width, vid_height, vid_depth
        int32_t renderer;
        int warnings;
    } cases[] = {
        {"vid_width=32768\nvid_height=32768\n", {640, 480, 0}, 2, 2},
        {"vid_width=0\nvid_height=-480\n", {640, 480, 0}, 2, 2},
        {"vid_width=8193\nvid_height=8192\nvid_depth=24\nrenderer=3\n", {640, 8192, 0}, 2, 3},
        {"vid_width=1\nvid_height=1\nvid_depth=16\nrenderer=0\n", {1, 1, 16}, 0, 0},
        {"vid_depth=32\nrenderer=-1\n", {640, 480, 32}, 2, 1},
        {"vid_depth=8\nrenderer=1\n", {640, 480, 0}, 1, 1},
    };
    consoleInWindow = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        ConsoleSetup(nullptr, 800, 600, nullptr);
        TempDir dir;
        SettingsStore store;
        ASSERT_TRUE(store.Load(dir.Write("z.ini", c.file)));
        Values values;
        ReadIntegerSettings(store, values.Places());
        for (int i = 0; i < 3; ++i) EXPECT_EQ(values.v[i], c.expected[i]) << i;
        EXPECT_EQ(values.v[3], c.renderer);
        int warnings = 0;
        for (int r = 0; r < outputRow; ++r) warnings += std::string(consoleLines[r]).find("Setting ") == 0;
        EXPECT_EQ(warnings, c.warnings);
    }
    ConsoleSetup(nullptr, 800, 600, nullptr);
    TempDir dir;
    SettingsStore store;
    ASSERT_TRUE(store.Load(dir.Write("z.ini", "vid_width=32768\n")));
    Values values;
    ReadIntegerSettings(store, values.Places());
    EXPECT_EQ(std::string(consoleLines[outputRow - 1]).substr(0, 66),
              "Setting vid_width is not a usable value (\"32768\"), using 640      ");
}

// A write that fails part-way (here the file size limit, as a full disk
// would) leaves the old file whole and no temporary behind.
TEST(Settings, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string old = "vid_width=1024\n";
    std::string path = dir.Write("z.ini", old);
    SettingsStore store;
    ASSERT_TRUE(store.Load(path));
    // Larger than the 1000-byte limit set below, so Save cannot write the whole file.
    store.WriteString("directory", std::string(4096, 'd'));

    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    // Going over the limit raises SIGXFSZ, which would end the process by default; ignored, the
    // write returns an error instead.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = 1000;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string error;
    // The result is checked only after the limit is lifted, as the limit covers every file this
    // process writes, test reports included.
    bool saved_ok = store.Save(error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);

    EXPECT_FALSE(saved_ok);
    EXPECT_NE(error.find(path), std::string::npos) << error;
    EXPECT_EQ(dir.Read("z.ini"), old);
    EXPECT_EQ(FilesIn(dir.Path()), 1);

    // A folder that cannot be made fails the same way.
    dir.Write("file", "");
    // The parent here is a regular file, so no folder can be made beneath it. Load still succeeds,
    // and the failure shows only at Save.
    SettingsStore blocked;
    ASSERT_TRUE(blocked.Load(dir.File("file/sub/z.ini")));
    blocked.WriteInteger("vid_width", 1);
    EXPECT_FALSE(blocked.Save(error));
}

// Only a regular file of at most 1 MB is read: a FIFO (which would block),
// a device (endless) and a huge file are refused at once with a reason; a
// FIFO is not written over either.
TEST(Settings, OnlyASmallRegularFileIsReadOrWritten) {
    TempDir dir;
    ASSERT_EQ(mkfifo(dir.File("fifo.ini").c_str(), 0600), 0);
    std::filesystem::create_symlink("/dev/zero", dir.File("zero.ini"));
    dir.Write("big.ini", "vid_width=1024\n" + std::string(SettingsStore::kMaxFileBytes, '#'));
    dir.Write("fits.ini", "vid_width=1024\n" + std::string(SettingsStore::kMaxFileBytes - 15, '#'));
    std::filesystem::create_directory(dir.File("folder.ini"));
    struct Case {
        const char* name;
        const char* why;
    };
    for (const Case& c : {Case{"fifo.ini", "not a regular file"}, Case{"zero.ini", "not a regular file"},
                          Case{"folder.ini", "not a regular file"}, Case{"big.ini", "larger than 1048576 bytes"}}) {
        SCOPED_TRACE(c.name);
        SettingsStore store;
        store.WriteInteger("vid_width", 1);
        std::string why;
        EXPECT_FALSE(store.Load(dir.File(c.name), &why));
        EXPECT_EQ(why, c.why);
        EXPECT_FALSE(store.ValueExists("vid_width"));
    }
    // Saving goes through a link to what it names, so only the FIFO in the
    // test's own folder is tried: a fault there must not replace a device.
    SettingsStore store;
    store.Load(dir.File("fifo.ini"));
    store.WriteInteger("vid_width", 800);
    std::string error;
    EXPECT_FALSE(store.Save(error));
    EXPECT_EQ(error, "cannot write " + dir.File("fifo.ini") + ": not a regular file");
    EXPECT_TRUE(std::filesystem::is_fifo(dir.File("fifo.ini")));
    EXPECT_TRUE(std::filesystem::is_character_file("/dev/zero"));
    SettingsStore fits;
    ASSERT_TRUE(fits.Load(dir.File("fits.ini")));
    EXPECT_EQ(fits.RawValue("vid_width"), "1024");
}

// A save's temporary file carries the process id; at start those of runs
// no longer alive are removed, and nothing else: not another running
// process's, not a file of another form or name.
TEST(Settings, LeftoverTemporaryFilesOfDeadRunsAreRemoved) {
    TempDir dir;
    std::string path = dir.Write("z.ini", "vid_width=1024\n");
    // A run killed while it saves (here by the file size limit's signal).
    pid_t gone = fork();
    if (gone == 0) {
        rlimit none = {0, 0}, small = {100, 100};
        setrlimit(RLIMIT_CORE, &none);
        signal(SIGXFSZ, SIG_DFL);
        SettingsStore store;
        if (!store.Load(path)) _exit(1);
        store.WriteString("directory", std::string(4096, 'd'));
        setrlimit(RLIMIT_FSIZE, &small);
        std::string error;
        store.Save(error);
        _exit(2);
    }
    ASSERT_GT(gone, 0);
    int status = 0;
    waitpid(gone, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    const std::string dead = std::to_string(gone), alive = std::to_string(getppid());
    std::vector<std::string> removed;
    for (auto& e : std::filesystem::directory_iterator(dir.Path()))
        if (e.path().filename().string().rfind("z.ini." + dead + ".", 0) == 0) removed.push_back(e.path().filename());
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(removed[0].size(), std::string("z.ini." + dead + ".XXXXXX").size());
    removed.push_back("z.ini." + dead + ".Ab12Cd");
    const std::vector<std::string> kept = {"z.ini." + alive + ".Ab12Cd", "z.ini." + dead + ".Ab12C",
                                           "z.ini." + dead + ".Ab12Cde", "z.ini." + dead + "-Ab12Cd",
                                           "y.ini." + dead + ".Ab12Cd", "z.ini.Ab12Cd", "z.ini." + dead + ".Ab1_Cd"};
    dir.Write(removed[1], "partial");
    for (const std::string& name : kept) dir.Write(name, "other");
    std::filesystem::create_directory(dir.File("z.ini." + dead + ".Folder"));
    SettingsStore::RemoveLeftoverTemps(path);
    for (const std::string& name : removed) EXPECT_FALSE(std::filesystem::exists(dir.File(name))) << name;
    for (const std::string& name : kept) EXPECT_TRUE(std::filesystem::exists(dir.File(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(dir.File("z.ini." + dead + ".Folder")));
    EXPECT_EQ(dir.Read("z.ini"), "vid_width=1024\n");
}
