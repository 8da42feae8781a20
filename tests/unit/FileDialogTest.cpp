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
#include "support/TempDir.h"

namespace {
// A helper that writes its arguments, one a line, to args.txt, prints the
// answer and exits with the code.
void FakeHelper(const TempDir& dir, const std::string& name, const std::string& answer, int code) {
    std::string path = dir.Write(name, "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > " + dir.File("args.txt") +
                                           "\nprintf '%s\\n' '" + answer + "'\nexit " + std::to_string(code) + "\n");
    chmod(path.c_str(), 0755);
}

OpenDialogRequest Request() {
    return {"Locate ZVELTA.GRP in your Zandrel directory", "zvelta.grp", "Zandrel Data File", "ZVELTA.GRP"};
}

// Standard input and standard error put on other files for a test, so that
// a run from a terminal does not stop at the prompt.
struct Redirect {
    int savedIn = dup(STDIN_FILENO), savedErr = dup(STDERR_FILENO);
    Redirect(int in, int err) {
        dup2(in, STDIN_FILENO);
        dup2(err, STDERR_FILENO);
        clearerr(stdin);  // an end of input seen before is not this file's
    }
    ~Redirect() {
        dup2(savedIn, STDIN_FILENO);
        dup2(savedErr, STDERR_FILENO);
        close(savedIn);
        close(savedErr);
        clearerr(stdin);
    }
};

// Only the given folder on the PATH, a display, and no terminal.
struct Environment {
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    int null = open("/dev/null", O_RDWR);
    Redirect noTerminal{null, null};
    explicit Environment(const std::string& bin) {
        setenv("PATH", bin.c_str(), 1);
        setenv("DISPLAY", ":99", 1);
    }
    ~Environment() {
        setenv("PATH", path.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
        close(null);
    }
};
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
        Environment env(bin.Path());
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
    Environment env(empty.Path());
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
