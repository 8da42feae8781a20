// The running program on a real display: the intro, the title, the menu and
// a level on screen, taken with the console's own "screenshot" and checked;
// the console's line mode drives it.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "data/Groupfile.h"
#include "kit/MidiWriter.h"
#include "platform/Png.h"
#include "shell/GameData.h"
#include "support/DiskAudio.h"
#include "support/ShellFixture.h"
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

// The program with its console in the line mode: lines written to it are
// typed into the console, its console rows come back in a file.
class Program {
public:
    // The program runs in dir, so that loose files there stand in for entries.
    Program(const TempDir& dir, const std::vector<std::string>& args) : out_(dir.File("stdout.txt")) {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        std::vector<std::string> all = {ZANDREL_PROGRAM_PATH, "--config", dir.File("zandrel.ini")};
        all.insert(all.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& a : all) argv.push_back(a.data());
        argv.push_back(nullptr);
        // Screenshots land in the test's folder.
        std::string dataHome = "XDG_DATA_HOME=" + dir.File("share");
        std::vector<char*> env;
        for (char** e = environ; *e; ++e)
            if (std::string(*e).rfind("XDG_DATA_HOME=", 0) != 0) env.push_back(*e);
        env.push_back(dataHome.data());
        env.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[0], 0);
        posix_spawn_file_actions_addclose(&actions, fds[1]);
        posix_spawn_file_actions_addopen(&actions, 1, out_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        posix_spawn_file_actions_addchdir_np(&actions, dir.Path().c_str());
        EXPECT_EQ(posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), env.data()), 0);
        posix_spawn_file_actions_destroy(&actions);
        close(fds[0]);
        input_ = fds[1];
    }
    ~Program() {
        if (input_ >= 0) close(input_);
        if (pid_ > 0) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    void Type(const std::string& line) {
        std::string l = line + "\n";
        EXPECT_EQ(write(input_, l.data(), l.size()), static_cast<ssize_t>(l.size()));
    }
    std::string Output() const {
        std::string s;
        if (FILE* f = fopen(out_.c_str(), "rb")) {
            char buffer[4096];
            size_t n;
            while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) s.append(buffer, n);
            fclose(f);
        }
        return s;
    }
    // Waits up to 15 s for text to appear in the output after position from.
    bool WaitFor(const std::string& text, size_t from = 0) const {
        for (int i = 0; i < 300; ++i) {
            std::string out = Output();
            if (out.size() > from && out.find(text, from) != std::string::npos) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // Types "screenshot" and reads the picture it wrote.
    bool Screenshot(PngImage& image) {
        const size_t from = Output().size();
        Type("screenshot");
        if (!WaitFor(".png\n", from)) return false;
        // The console's 80 columns may wrap the path.
        std::string out = Output();
        size_t at = out.find("Wrote screenshot ", from) + 17;
        std::string path;
        for (size_t i = at; i < out.size() && path.find(".png") == std::string::npos; ++i)
            if (out[i] != '\n') path += out[i];
        return ReadPng(path, &image);
    }
    std::string Window() const {
        for (int i = 0; i < 150; ++i) {
            std::string id = Shell("xdotool search --all --onlyvisible --pid " + std::to_string(pid_) +
                                   " --name '^Zandrel$' 2>/dev/null");
            if (!id.empty()) return id.substr(0, id.find('\n'));
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return "";
    }
    int StopWith(int signal) {
        kill(pid_, signal);
        for (int i = 0; i < 150; ++i) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = 0;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return -1;
    }

private:
    std::string out_;
    pid_t pid_ = 0;
    int input_ = -1;
};

double MeanBrightness(const PngImage& image) {
    double sum = 0;
    const size_t n = image.pixels.size() / image.channels;
    for (size_t i = 0; i < n; ++i)
        for (int c = 0; c < 3; ++c) sum += image.pixels[i * image.channels + c];
    return n ? sum / (3.0 * n) : 0;
}

// The share of pixels whose colour lies near one of the palette's colours.
double ShareInPalette(const PngImage& image, const std::vector<std::array<int, 3>>& palette) {
    const size_t n = image.pixels.size() / image.channels;
    size_t near = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint8_t* p = &image.pixels[i * image.channels];
        for (const auto& c : palette) {
            if (abs(p[0] - c[0]) <= 12 && abs(p[1] - c[1]) <= 12 && abs(p[2] - c[2]) <= 12) {
                ++near;
                break;
            }
        }
    }
    return n ? static_cast<double>(near) / n : 0;
}

// The title palette of the demo archive in 8-bit channels.
std::vector<std::array<int, 3>> TitlePalette() {
    GroupFile archive;
    EXPECT_TRUE(archive.Open(DemoArchivePath().c_str()));
    uint8_t bytes[768] = {};
    EXPECT_TRUE(archive.ReadEntry(kLookupEntry, bytes, 768, kLookupTitlePaletteOffset));
    std::vector<std::array<int, 3>> palette;
    for (int i = 0; i < 255; ++i) palette.push_back({bytes[3 * i] * 255 / 63, bytes[3 * i + 1] * 255 / 63, bytes[3 * i + 2] * 255 / 63});
    return palette;
}

bool Differ(const PngImage& a, const PngImage& b) {
    if (a.width != b.width || a.height != b.height) return true;
    size_t different = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) different += a.pixels[i] != b.pixels[i];
    return different > a.pixels.size() / 50;
}
}  // namespace

TEST(ShellWindow, TitleThenMenuThenALevel) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    TempDir dir;
    Program program(dir, {});
    const std::string window = program.Window();
    ASSERT_FALSE(window.empty()) << program.Output();
    ASSERT_TRUE(program.WaitFor("Common textures loaded")) << program.Output();

    // Past the intro and the title's fade in, the title picture holds for
    // 1.5 s: shown in the title palette's colours.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    Shell("xdotool key --window " + window + " space");
    std::this_thread::sleep_for(std::chrono::milliseconds(900));
    PngImage title;
    ASSERT_TRUE(program.Screenshot(title)) << program.Output();
    EXPECT_EQ(title.width, 640);
    EXPECT_EQ(title.height, 480);
    EXPECT_GT(MeanBrightness(title), 20);
    EXPECT_GT(ShareInPalette(title, TitlePalette()), 0.9);

    // A key in the title skips to its fade out and the main menu.
    Shell("xdotool key --window " + window + " space");
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    PngImage menu;
    ASSERT_TRUE(program.Screenshot(menu)) << program.Output();

    size_t from = program.Output().size();
    program.Type("map e1l2.map");
    ASSERT_TRUE(program.WaitFor("Loaded map e1l2.map", from)) << program.Output();
    EXPECT_TRUE(program.WaitFor("Loaded music", from)) << program.Output();
    PngImage level;
    ASSERT_TRUE(program.Screenshot(level)) << program.Output();
    EXPECT_GT(MeanBrightness(level), 20);
    EXPECT_TRUE(Differ(level, title));
    EXPECT_LT(ShareInPalette(level, TitlePalette()), 0.9);

    EXPECT_EQ(program.StopWith(SIGTERM), 0);
    EXPECT_NE(dir.Read("zandrel.ini").find("renderer=2\n"), std::string::npos);
}
// The sequencer's end of a piece reaches the window procedure, which plays
// the piece again: a one-second piece still sounds several seconds later.
TEST(ShellWindow, MusicRepeatsAtItsEnd) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    DiskAudio audio;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    TempDir dir;
    MidiTrack track;
    track.Tempo(0, 500000);
    track.Program(0, 0, 0);
    for (int i = 0; i < 4; ++i) track.Note(i * 120, 110, 0, 60 + 4 * i, 110);  // 4 eighths: 1 s
    const std::vector<uint8_t> midi = WriteMidi({track}, 240);
    dir.Write("short.mid", std::string(midi.begin(), midi.end()));
    double started = 0;
    {
        Program program(dir, {"--map", "e1l1.map"});
        ASSERT_FALSE(program.Window().empty()) << program.Output();
        ASSERT_TRUE(program.WaitFor("Started music")) << program.Output();
        const size_t from = program.Output().size();
        program.Type("music short.mid");
        ASSERT_TRUE(program.WaitFor("Started music short.mid", from)) << program.Output();
        started = audio.Seconds();
        std::this_thread::sleep_for(std::chrono::milliseconds(4500));
        EXPECT_EQ(program.StopWith(SIGTERM), 0);
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_GT(audio.Seconds(), started + 4.0);
    EXPECT_GT(audio.Rms(started + 2.5, started + 4.0), 100.0);
}
