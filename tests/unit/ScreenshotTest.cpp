// Screenshot names (the first free number in the user's data folder) and
// how the file is written.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

#include "platform/Png.h"

#include "shell/Screenshot.h"
#include "support/TempDir.h"

TEST(Screenshot, FolderFollowsTheDataHomeAndNamesCountUp) {
    TempDir dir;
    const char* before = getenv("XDG_DATA_HOME");
    const std::string saved = before ? before : "";
    setenv("XDG_DATA_HOME", dir.Path().c_str(), 1);
    EXPECT_EQ(ScreenshotFolder(), dir.Path() + "/zandrel/screenshots");
    // A relative value is not a data home: the one under HOME stands in.
    setenv("XDG_DATA_HOME", "relative", 1);
    EXPECT_EQ(ScreenshotFolder(), std::string(getenv("HOME")) + "/.local/share/zandrel/screenshots");
    if (before)
        setenv("XDG_DATA_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_DATA_HOME");

    EXPECT_EQ(NextScreenshotPath(dir.Path()), dir.File("zandrel-0001.png"));
    dir.Write("zandrel-0001.png", "x");
    dir.Write("zandrel-0003.png", "x");
    EXPECT_EQ(NextScreenshotPath(dir.Path()), dir.File("zandrel-0002.png"));
}

// The file is made new: a link planted under the next name (dangling or
// not) is passed over, never followed; a write that fails part-way (here
// the file size limit, as a full disk would) leaves no file and says why.
TEST(Screenshot, WritesANewFileWholeOrNothing) {
    TempDir dir, elsewhere;
    std::vector<uint8_t> png;
    const std::vector<uint8_t> rgb(64 * 48 * 3, 0x80);
    ASSERT_TRUE(EncodePng(64, 48, 3, rgb.data(), png));
    std::filesystem::create_symlink(elsewhere.File("planted.png"), dir.File("zandrel-0001.png"));
    std::filesystem::create_symlink(elsewhere.File("there.png"), dir.File("zandrel-0002.png"));
    elsewhere.Write("there.png", "mine");
    std::string error;
    EXPECT_EQ(WriteScreenshotFile(dir.Path(), png, error), dir.File("zandrel-0003.png")) << error;
    EXPECT_FALSE(std::filesystem::exists(elsewhere.File("planted.png")));
    EXPECT_EQ(elsewhere.Read("there.png"), "mine");
    PngImage back;
    ASSERT_TRUE(ReadPng(dir.File("zandrel-0003.png"), &back));
    EXPECT_EQ(back.width, 64);
    EXPECT_EQ(back.pixels, rgb);

    rlimit saved;
    getrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    small.rlim_cur = png.size() / 2;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    error.clear();
    const std::string path = WriteScreenshotFile(dir.Path(), png, error);
    setrlimit(RLIMIT_FSIZE, &saved);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_EQ(path, "");
    EXPECT_EQ(error, dir.File("zandrel-0004.png") + ": " + strerror(EFBIG));
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::symlink_status(dir.File("zandrel-0004.png"))));
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(dir.Path())) files += !e.is_symlink();
    EXPECT_EQ(files, 1);  // zandrel-0003.png beside the two links
}
