// The file dialog stand-in with stand-in helper programs on the PATH: they
// record the argument list they were given and answer as a user would.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/FileDialog.h"
#include "support/FakeHelpers.h"
#include "support/TempDir.h"

namespace {
OpenDialogRequest Request() {
    return {"Locate ZVELTA.GRP in your Zandrel directory", "zvelta.grp", "Zandrel Data File", "ZVELTA.GRP"};
}
}  // namespace

TEST(FileDialog, HelperProgramsAndTheirAnswers) {
    TempDir dir;
    std::string existing = dir.Write("Game Dir ZVELTA.GRP", "x");
    struct Case {
        const char* helper;
        std::string answer;
        int code;
        bool chosen;
    };
    const std::vector<Case> cases = {
        {"zenity", existing, 0, true},
        {"zenity", existing, 1, false},             // cancelled
        {"zenity", dir.File("missing.grp"), 0, false},  // no such file
        {"kdialog", existing, 0, true},             // used when zenity is absent
    };
    for (const Case& c : cases) {
        TempDir bin;
        FakeHelper(bin, c.helper, c.answer, c.code);
        HelperEnvironment env(bin.Path());
        std::string chosen;
        EXPECT_EQ(RunOpenFileDialog(Request(), chosen), c.chosen) << c.helper << " " << c.code;
        if (c.chosen) {
            EXPECT_EQ(chosen, existing);
        }
        std::string args = bin.Read("args.txt");
        if (std::string(c.helper) == "zenity")
            EXPECT_EQ(args, "--file-selection\n--title=Locate ZVELTA.GRP in your Zandrel directory\n--filename=zvelta.grp\n"
                            "--file-filter=Zandrel Data File | ZVELTA.GRP zvelta.grp\n");
        else
            EXPECT_EQ(args, "--title\nLocate ZVELTA.GRP in your Zandrel directory\n--getopenfilename\nzvelta.grp\n"
                            "ZVELTA.GRP zvelta.grp|Zandrel Data File\n");
    }
    TempDir empty;  // no helper and no terminal: cancelled
    HelperEnvironment env(empty.Path());
    std::string chosen;
    EXPECT_FALSE(RunOpenFileDialog(Request(), chosen));
}

// With no helper program but a terminal, the prompt asks until it gets an
// existing file or an empty line. The terminal is a pseudo-terminal whose
// other end types the answers.
TEST(FileDialog, TerminalPromptTakesTypedPaths) {
    TempDir dir;
    std::string existing = dir.Write("zvelta.grp", "x");
    struct Case {
        std::string typed;
        bool chosen;
    } cases[] = {
        {dir.File("missing.grp") + "\n" + existing + "\n", true},  // asked again after a wrong name
        {"\n", false},                                              // an empty line cancels
    };
    for (const Case& c : cases) {
        int master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
        ASSERT_GE(slave, 0);
        ASSERT_EQ(write(master, c.typed.data(), c.typed.size()), ssize_t(c.typed.size()));
        TempDir empty;
        std::string oldPath = getenv("PATH") ? getenv("PATH") : "";
        setenv("PATH", empty.Path().c_str(), 1);
        std::string chosen;
        bool result;
        {
            Redirect terminal(slave, slave);
            result = RunOpenFileDialog(Request(), chosen);
        }
        setenv("PATH", oldPath.c_str(), 1);
        EXPECT_EQ(result, c.chosen);
        if (c.chosen) {
            EXPECT_EQ(chosen, existing);
        }
        // What the terminal showed: the title, the prompt, the complaint.
        std::string shown;
        char buffer[4096];
        fcntl(master, F_SETFL, O_NONBLOCK);
        for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
        EXPECT_NE(shown.find("Locate ZVELTA.GRP in your Zandrel directory"), std::string::npos) << shown;
        EXPECT_EQ(shown.find("No such file: " + dir.File("missing.grp")) != std::string::npos, c.chosen) << shown;
        close(slave);
        close(master);
    }
}
