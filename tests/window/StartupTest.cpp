// The program itself on a real display: it opens its window, and closing it
// through a signal writes the settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include "support/FakeHelpers.h"
#include "support/RunningProgram.h"
#include "support/TempDir.h"

namespace {
std::string Shell(const std::string& command) { return ShellOutput(command); }

std::string Archive() {
    return std::string("Vastrelomink", 12) + std::string("\x01\x00\x00\x00", 4) + std::string("probe\0\0\0\0\0\0\0", 12) +
           std::string("\x02\x00\x00\x00", 4) + "ok";
}

std::vector<std::string> Arguments(const std::vector<std::string>& args) {
    std::vector<std::string> all = {ZANDREL_PROGRAM_PATH};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

// The program started with its standard input from a file and its output
// into one (so that the console is in its line mode).
struct Program : RunningProgram {
    Program(const std::vector<std::string>& args, const std::string& input, const std::string& output)
        : RunningProgram(Arguments(args), output, {"", input, {}}) {}
};
}  // namespace

TEST(Startup, OpensItsWindowAndWritesSettingsWhenClosed) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    struct Case {
        const char* what;
        std::string settings;   // file content before the start
        std::vector<std::string> extra;
        int signal;
        const char* geometry;   // as xdotool prints it
        bool consoleOnStdout;   // the separate console's line mode
        std::vector<std::string> expectLines;
    };
    const std::vector<Case> cases = {
        {"no settings file, SIGTERM", "", {}, SIGTERM, "640x480", true,
         {"vid_width=640", "vid_height=480", "vid_depth=0", "renderer=2", "showfps=1", "showstats=1", "sound=1", "music=1"}},
        {"stored size, in-window console, SIGINT", "vid_width=800\nvid_height=600\nmusic=0\ndirectory=/nowhere\n", {"-g"},
         SIGINT, "800x600", false,
         {"vid_width=800", "vid_height=600", "vid_depth=0", "renderer=2", "showfps=1", "showstats=1", "sound=1", "music=0",
          "directory=/nowhere"}},
        {"a stored size no window can have", "vid_width=32768\nvid_height=32768\nrenderer=7\n", {}, SIGTERM, "640x480",
         true, {"vid_width=640", "vid_height=480", "renderer=2"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        dir.Write("zvelta.grp", Archive());
        std::string config = dir.File("conf/zandrel.ini");
        if (!c.settings.empty()) {
            mkdir(dir.File("conf").c_str(), 0755);
            dir.Write("conf/zandrel.ini", c.settings);
        }
        std::vector<std::string> args = {"--config", config, "--data", dir.Path()};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        // Typed into the console's input line in the line mode.
        Program program(args, dir.Write("stdin.txt", "help\n"), dir.File("stdout.txt"));
        std::string window = program.FindWindow();
        ASSERT_FALSE(window.empty()) << "no window; output:\n" << dir.Read("stdout.txt");
        std::string geometry = Shell("xdotool getwindowgeometry " + window);
        EXPECT_NE(geometry.find(std::string("Geometry: ") + c.geometry), std::string::npos) << geometry;
        EXPECT_NE(geometry.find("Position: 210,100"), std::string::npos) << geometry;
        // The line mode types standard input in once the frames run.
        if (c.consoleOnStdout) {
            EXPECT_TRUE(program.WaitFor(">help\n")) << program.Output();
        }
        EXPECT_EQ(program.StopWith(c.signal), 0);
        std::string written = dir.Read("conf/zandrel.ini");
        for (const std::string& line : c.expectLines) EXPECT_NE(written.find(line + "\n"), std::string::npos) << line << " in\n" << written;
        std::string out = dir.Read("stdout.txt");
        EXPECT_EQ(out.find("Opened zvelta.grp\n") != std::string::npos, c.consoleOnStdout) << out;
        EXPECT_EQ(out.find(">help\n") != std::string::npos, c.consoleOnStdout) << out;
    }
}

// A stored full screen at 16 bits, which this display has no mode for: the
// device renderer is not ready, the software one draws in the window, and
// the window is what is stored, so that the next start does not fail the
// same way.
TEST(Startup, AFullScreenTheDisplayLacksIsNotStoredAgain) {
    TempDir dir;
    dir.Write("zvelta.grp", Archive());
    dir.Write("zandrel.ini", "renderer=0\nvid_depth=16\n");
    Program program({"--config", dir.File("zandrel.ini"), "--data", dir.Path()}, dir.Write("stdin.txt", ""),
                    dir.File("stdout.txt"));
    std::string window = program.FindWindow();
    ASSERT_FALSE(window.empty()) << "no window; output:\n" << dir.Read("stdout.txt");
    EXPECT_NE(Shell("xdotool getwindowgeometry " + window).find("Geometry: 640x480"), std::string::npos);
    EXPECT_EQ(program.StopWith(SIGTERM), 0);
    const std::string written = dir.Read("zandrel.ini");
    for (const char* line : {"vid_width=640\n", "vid_depth=0\n", "renderer=2\n"})
        EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
}

TEST(Startup, OptionsThatEndAtOnce) {
    struct Case {
        std::string before;  // put in front of the program
        std::string args;
        int code;
        const char* output;
    };
    // With no display the program says so and ends (no off-screen run).
    const std::string noDisplay = "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 10 ";
    // Nor does it run off screen when the display named cannot be opened.
    const std::string deadDisplay = "env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:64999 timeout 20 ";
    for (const Case& c : std::vector<Case>{{"", "--version", 0, "zandrel "},
                                           {"", "--help", 0, "usage: zandrel"},
                                           {"", "--data", 2, "needs an argument"},
                                           {noDisplay, "", 1, "zandrel: no display"},
                                           {noDisplay, "--version", 0, "zandrel "},
                                           {deadDisplay, "", 1, "zandrel: cannot open the display :64999"}}) {
        std::string out = Shell(c.before + ZANDREL_PROGRAM_PATH + " " + c.args + " 2>&1 </dev/null; echo \"exit=$?\"");
        EXPECT_NE(out.find(c.output), std::string::npos) << out;
        EXPECT_NE(out.find("exit=" + std::to_string(c.code)), std::string::npos) << out;
    }
}

// With no archive at any place and no way to ask for one (no dialog program
// on the PATH, no terminal), start-up ends with exit code 1 and writes no
// settings. The program is copied out of the build tree so that its fixed
// place is the (absent) installed data folder.
TEST(Startup, NoArchiveAnywhereEndsWithCodeOne) {
    TempDir dir;
    std::string program = dir.File("zandrel");
    ASSERT_EQ(Shell("cp " + std::string(ZANDREL_PROGRAM_PATH) + " " + program + " && echo copied"), "copied\n");
    mkdir(dir.File("empty").c_str(), 0755);
    std::string out = Shell("cd " + dir.File("empty") + " && PATH=/nonexistent " + program + " --config " +
                            dir.File("z.ini") + " --data " + dir.File("empty") + " </dev/null 2>&1; echo \"exit=$?\"");
    EXPECT_NE(out.find("exit=1"), std::string::npos) << out;
    EXPECT_EQ(out.find("Opened zvelta.grp"), std::string::npos) << out;
    EXPECT_EQ(dir.Read("z.ini"), "");
}

// A fatal error after the renderer has started its threads (an art file of
// an unknown version) is shown by a dialog program, here a stand-in that
// records what it was given, or on standard error when none is installed;
// either way the program ends with exit code 1.
TEST(Startup, FatalErrorIsShownAndEndsWithCodeOne) {
    TempDir dir;
    const std::string tool = ZANDREL_TOOL_PATH;
    ASSERT_EQ(Shell("cd " + dir.Path() + " && " + tool + " kit kit >/dev/null && mkdir entries && " + tool +
                    " grp extract kit/zvelta.grp entries >/dev/null && printf '\\002' | dd of=entries/tiles000.art bs=1 "
                    "conv=notrunc 2>/dev/null && " + tool + " grp pack zvelta.grp entries/* >/dev/null && echo made"),
              "made\n");
    dir.Write("z.ini", "renderer=0\n");
    for (bool installed : {true, false}) {
        TempDir bin;
        if (installed) FakeHelper(bin, "zenity", "", 0);
        std::string out = Shell("cd " + dir.Path() + " && PATH=" + bin.Path() + " /usr/bin/timeout 60 " +
                                ZANDREL_PROGRAM_PATH + " --config z.ini </dev/null 2>&1; echo \"exit=$?\"");
        EXPECT_NE(out.find("zandrel: Incorrect art version"), std::string::npos) << out;
        EXPECT_NE(out.find("exit=1\n"), std::string::npos) << out;
        EXPECT_EQ(bin.Read("args.txt"), installed ? "--error\n--no-markup\n--title=Zandrel\n--text=Incorrect art version\n" : "")
            << out;
        EXPECT_EQ(out.find("Zandrel: Incorrect art version") != std::string::npos, !installed) << out;
    }
}
