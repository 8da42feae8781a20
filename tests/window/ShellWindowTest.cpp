// The running program on a real display: the intro, the title, the menu and
// a level on screen, taken with the console's own "screenshot" and checked;
// the console's line mode drives it.
#include <gtest/gtest.h>
#include <signal.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "data/GroupFile.h"
#include "kit/MidiWriter.h"
#include "platform/Png.h"
#include "shell/GameData.h"
#include "support/DiskAudio.h"
#include "support/LineModeProgram.h"
#include "support/RunningProgram.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

namespace {
std::string Shell(const std::string& command) { return ShellOutput(command); }

using Program = LineModeProgram;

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
    for (int i = 0; i < 255; ++i)
        palette.push_back({bytes[3 * i] * 255 / 63, bytes[3 * i + 1] * 255 / 63, bytes[3 * i + 2] * 255 / 63});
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
    ASSERT_TRUE(program.WaitFor("DirectInput initialized\n")) << program.Output();
    // Start-up's steps in their order, with what the renderer, the sound
    // engine and the mouse device say between them.
    const std::string transcript =
        "Opened zvelta.grp\n"
        "Opened brom.rts\n"
        "Attempting to initialize DirectDraw...\n"
        "Initialization OK, using DirectDraw\n"
        "Renderer initialized\n"
        "DirectSound initialization OK\n"
        "Default sounds cached\n"
        "Textures cached\n"
        "Intro animation loaded\n"
        "Common textures loaded\n"
        "DirectInput initialized\n";
    EXPECT_EQ(program.Output().substr(0, transcript.size()), transcript);

    // The intro film runs first.
    PngImage intro;
    ASSERT_TRUE(program.Screenshot(intro)) << program.Output();
    EXPECT_GT(MeanBrightness(intro), 10);

    // A key ends the intro; the title music starts with the title. Past its
    // 250 ms fade in, the title picture holds, in the title palette's colours.
    size_t from = program.Output().size();
    Shell("xdotool key --window " + window + " space");
    ASSERT_TRUE(program.WaitFor("Started music GRABBAG.MID", from)) << program.Output();
    const std::vector<std::array<int, 3>> titlePalette = TitlePalette();
    PngImage title;
    EXPECT_TRUE(program.ScreenshotUntil(title, [&](const PngImage& shot) {
        return MeanBrightness(shot) > 20 && ShareInPalette(shot, titlePalette) > 0.9;
    })) << "brightness " << MeanBrightness(title) << ", in the title palette " << ShareInPalette(title, titlePalette);
    EXPECT_EQ(title.width, 640);
    EXPECT_EQ(title.height, 480);

    // A key in the title skips to its fade out and the main menu: the title
    // is gone within a few frames, long before it would end by itself
    // (the menu pages' own pictures are the menu tests').
    Shell("xdotool key --window " + window + " space");
    PngImage menu;
    EXPECT_TRUE(program.ScreenshotUntil(menu, [&](const PngImage& shot) { return Differ(shot, title); }, 10))
        << program.Output();

    from = program.Output().size();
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

TEST(ShellWindow, TheMouseTurnsAndWalksTheViewpoint) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    TempDir dir;
    Program program(dir, {"--map", "e1l2.map"});
    const std::string window = program.Window();
    ASSERT_FALSE(window.empty()) << program.Output();
    ASSERT_TRUE(program.WaitFor("Loaded map e1l2.map")) << program.Output();
    Shell("xdotool windowfocus --sync " + window + " 2>/dev/null");
    PngImage before, turned, walked;
    ASSERT_TRUE(program.Screenshot(before)) << program.Output();
    for (int i = 0; i < 20; ++i) Shell("xdotool mousemove_relative -- 10 0");
    EXPECT_TRUE(program.ScreenshotUntil(turned, [&](const PngImage& shot) { return Differ(before, shot); }))
        << program.Output();
    // Left button held: walking forward.
    Shell("xdotool mousedown 1");
    for (int i = 0; i < 10; ++i) Shell("xdotool mousemove_relative -- 0 -10");
    Shell("xdotool mouseup 1");
    EXPECT_TRUE(program.ScreenshotUntil(walked, [&](const PngImage& shot) { return Differ(turned, shot); }))
        << program.Output();
    EXPECT_EQ(program.StopWith(SIGTERM), 0);
}

// The intro's first cue plays through the real mixer, and the title music
// follows it.
TEST(ShellWindow, IntroCueAndTitleMusicReachTheAudioOutput) {
    ASSERT_NE(getenv("DISPLAY"), nullptr) << "needs an X display";
    DiskAudio audio;
    setenv("SDL_AUDIODRIVER", "disk", 1);
    TempDir dir;
    double filmStart = 0;
    {
        Program program(dir, {});
        ASSERT_FALSE(program.Window().empty()) << program.Output();
        // The mixer opened during start-up; the film runs from its end on.
        ASSERT_TRUE(program.WaitFor("DirectInput initialized")) << program.Output();
        filmStart = audio.Seconds();
        EXPECT_TRUE(audio.WaitFor(filmStart + 0.8));
        const std::string window = program.Window();
        Shell("xdotool key --window " + window + " space");
        EXPECT_TRUE(program.WaitFor("Started music GRABBAG.MID")) << program.Output();
        EXPECT_TRUE(audio.WaitFor(audio.Seconds() + 1.5));
        EXPECT_EQ(program.StopWith(SIGTERM), 0);
    }
    unsetenv("SDL_AUDIODRIVER");
    // Frame 1's cue comes 0.2 s into the film; the music a moment after the
    // key. Both leave sound in the output.
    const double seconds = audio.Seconds();
    ASSERT_GT(seconds, 1.5);
    EXPECT_GT(audio.Rms(filmStart, filmStart + 0.8), 100.0);
    EXPECT_GT(audio.Rms(seconds - 1.2, seconds), 100.0);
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
        EXPECT_TRUE(audio.WaitFor(started + 4.5));
        EXPECT_EQ(program.StopWith(SIGTERM), 0);
    }
    unsetenv("SDL_AUDIODRIVER");
    ASSERT_GT(audio.Seconds(), started + 4.0);
    EXPECT_GT(audio.Rms(started + 2.5, started + 4.0), 100.0);
}
