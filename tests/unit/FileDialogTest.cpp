// The file dialog stand-in with stand-in helper programs on the PATH: they
// record the argument list they were given and answer as a user would.
#include <gtest/gtest.h>
#include <sys/stat.h>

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

struct Environment {
    std::string path = getenv("PATH") ? getenv("PATH") : "";
    std::string display = getenv("DISPLAY") ? getenv("DISPLAY") : "";
    explicit Environment(const std::string& bin) {
        setenv("PATH", bin.c_str(), 1);
        setenv("DISPLAY", ":99", 1);
    }
    ~Environment() {
        setenv("PATH", path.c_str(), 1);
        setenv("DISPLAY", display.c_str(), 1);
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
        // Standard input is no terminal here, so nothing falls back to a prompt.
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
