// Screenshot names: the first free number in the user's data folder.
#include <gtest/gtest.h>

#include <cstdlib>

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
