// The program itself on a real display: it opens its window, and closing it
// through a signal writes the settings.
#include <gtest/gtest.h>
#include <signal.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/TempDir.h"

extern char** environ;

namespace {
std::string Shell(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, p)) out += buffer;
        pclose(p);
    }
    return out;
}

std::string Archive() {
    return std::string("Vastrelomink", 12) + std::string("\x01\x00\x00\x00", 4) + std::string("probe\0\0\0\0\0\0\0", 12) +
           std::string("\x02\x00\x00\x00", 4) + "ok";
}

// The program started with its standard input from a file and its output
// into one (so that the console is in its line mode).
struct Program {
    pid_t pid = 0;
    std::string outputPath;

    Program(const std::vector<std::string>& args, const std::string& input, const std::string& output)
        : outputPath(output) {
        std::vector<std::string> all = {ZANDREL_PROGRAM_PATH};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 0, input.c_str(), O_RDONLY, 0);
        posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_EQ(posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
    }

    // The id of the program's window once it is mapped, "" after 15 s.
    std::string FindWindow() const {
        for (int i = 0; i < 150; ++i) {
            std::string id = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid) +
                                 " --name '^Zandrel$' 2>/dev/null");
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }

    // The exit status after a signal, -1 when it did not end within 15 s.
    int StopWith(int signal) {
        kill(pid, signal);
        for (int i = 0; i < 150; ++i) {
            int status = 0;
            if (waitpid(pid, &status, WNOHANG) == pid) {
                pid = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

    ~Program() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            waitpid(pid, nullptr, 0);
        }
    }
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
        for (int i = 0; c.consoleOnStdout && i < 100 && dir.Read("stdout.txt").find(">help") == std::string::npos; ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        EXPECT_EQ(program.StopWith(c.signal), 0);
        std::string written = dir.Read("conf/zandrel.ini");
        for (const std::string& line : c.expectLines) EXPECT_NE(written.find(line + "\n"), std::string::npos) << line << " in\n" << written;
        std::string out = dir.Read("stdout.txt");
        EXPECT_EQ(out.find("Opened zvelta.grp\n") != std::string::npos, c.consoleOnStdout) << out;
        EXPECT_EQ(out.find(">help\n") != std::string::npos, c.consoleOnStdout) << out;
    }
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
    for (const Case& c : std::vector<Case>{{"", "--version", 0, "zandrel "},
                                           {"", "--help", 0, "usage: zandrel"},
                                           {"", "--data", 2, "needs an argument"},
                                           {noDisplay, "", 1, "zandrel: no display"},
                                           {noDisplay, "--version", 0, "zandrel "}}) {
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
