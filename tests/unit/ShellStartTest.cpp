// FormCreate's steps and messages, the intro's sound cues and the F-keys'
// sounds, on the recording renderer and sound engine.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "audio/Music.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

TEST(ShellStart, FormCreateTranscriptInTheSeparateConsole) {
    ShellFixtureOptions options;
    options.separateConsole = true;
    options.settings = "sound=0\n";
    ShellFixture shell(options);
    const std::vector<std::string> expected = {
        "Opened zvelta.grp",
        "Renderer initialized",
        "Default sounds cached",
        "Textures cached",
        "Intro animation loaded",
        "Common textures loaded",
    };
    std::vector<std::string> lines = shell.ConsoleLines();
    while (!lines.empty() && (lines.back().empty() || lines.back() == ">")) lines.pop_back();
    // The mouse device reports last; without an event pump it stays off.
    ASSERT_FALSE(lines.empty());
    const std::string mouseLine = lines.back();
    lines.pop_back();
    EXPECT_EQ(lines, expected);
    EXPECT_NE(mouseLine.find("DirectInput"), std::string::npos) << mouseLine;
    EXPECT_EQ(shell.sound->log, (std::vector<std::string>{"SetMuted 1", "SetChannelGroup 0 1", "SetChannelGroup 1 2"}));
    EXPECT_EQ(shell.form->mouseLook, 0);
    for (int i = 0; i < 19; ++i) EXPECT_NE(shell.form->sounds[i], nullptr) << i;
    // Slots 15 to 18 share the samples of slots 4, 7, 1 and 3.
    EXPECT_EQ(shell.form->sounds[15], shell.form->sounds[4]);
    EXPECT_EQ(shell.form->sounds[18], shell.form->sounds[3]);
}

TEST(ShellStart, RendererNotReadyFallsBackToSoftware) {
    ShellFixtureOptions options;
    options.settings = "renderer=1\n";
    options.ready = 0;
    ShellFixture shell(options);
    EXPECT_EQ(shell.driversCreated, (std::vector<int>{1, 2}));
    EXPECT_EQ(shell.form->driverValue, 2);
    EXPECT_EQ(activeRender, shell.render);
    shell.form->FormClose();
    EXPECT_NE(shell.dir.Read("zandrel.ini").find("renderer=2\n"), std::string::npos);
}

TEST(ShellStart, IntroCuesPlayEvenWhenOneSlowFrameAdvancesManyFilmFrames) {
    ShellFixture shell;
    shell.Frame();                    // starts the film's clock
    shell.Advance(2000);              // twenty film frames due at once
    shell.Frame();
    EXPECT_EQ(shell.SlotsPlayed(), (std::vector<int>{10, 11}));
    EXPECT_EQ(shell.form->introAnim->currentFrame, 19);
    EXPECT_EQ(shell.form->phaseTime, 100000u + 1900u);  // the clock keeps its remainder

    // A frame late past the film's end starts the fade from about then.
    shell.Advance(static_cast<uint32_t>(shell.form->introAnim->FrameCount()) * 100 + 5000);
    shell.Frame();
    EXPECT_EQ(shell.form->phase, 1);
    EXPECT_LE(shell.now - shell.form->phaseTime, 100u);
}

// Film frame by film frame, each cue sounds in the pass that reaches its
// frame: slot 10 with frame 1, slot 11 with frame 18.
TEST(ShellStart, EachIntroCueSoundsWithItsFilmFrame) {
    ShellFixture shell;
    shell.Frame();  // starts the film's clock
    std::vector<std::pair<int64_t, int>> cues;  // (film frame reached, slot played)
    for (int pass = 0; pass < 20; ++pass) {
        const size_t before = shell.SlotsPlayed().size();
        shell.Advance(pass == 0 ? 101 : 100);
        shell.Frame();
        ASSERT_EQ(shell.form->introAnim->currentFrame, pass + 1);
        const std::vector<int> slots = shell.SlotsPlayed();
        for (size_t i = before; i < slots.size(); ++i) cues.push_back({shell.form->introAnim->currentFrame, slots[i]});
    }
    EXPECT_EQ(cues, (std::vector<std::pair<int64_t, int>>{{1, 10}, {18, 11}}));
}

TEST(ShellStart, FKeysPlayVoicesAndSoundsInGroupOne) {
    ShellFixture shell;
    uint16_t key = VK_F1 + 4;
    shell.form->FormKeyDown(key, ShiftState{false, false, true});  // Ctrl+F5
    key = VK_F1 + 4;
    shell.form->FormKeyDown(key, ShiftState{false, true, false});  // Alt+F5, no voice archive
    EXPECT_EQ(shell.SlotsPlayed(), std::vector<int>{4});
    EXPECT_EQ(shell.sound->plays[0].group, 1);
}

TEST(ShellStart, TitleMusicIsSelectedAtTheEndOfTheIntro) {
    ShellFixture shell;
    shell.Frame();
    shell.KeyDown(VK_SPACE);
    shell.Advance(251);
    shell.Frame();
    EXPECT_EQ(shell.form->mode, ModeTitle);
    EXPECT_STREQ(musicState.entryName, "GRABBAG.MID");
    StopMusic();
}

// A voice archive whose directory does not fit the file is said at start,
// once, after the line that names it; the demo one is not.
TEST(ShellStart, AVoiceArchiveWhoseDirectoryDoesNotFitIsSaid) {
    std::ifstream in(std::string(ZANDREL_BUILD_DATA_DIR) + "/brom.rts", std::ios::binary);
    const std::string demo((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    ASSERT_GT(demo.size(), 200u);
    auto withOffset = [&](uint32_t offset) {
        std::string bytes = demo;
        for (int i = 0; i < 4; ++i) bytes[8 + i] = static_cast<char>(offset >> (8 * i));
        return bytes;
    };
    const uint32_t directory = static_cast<uint8_t>(demo[8]) | static_cast<uint8_t>(demo[9]) << 8 |
                               static_cast<uint8_t>(demo[10]) << 16 | static_cast<uint32_t>(static_cast<uint8_t>(demo[11])) << 24;
    std::string hugeEntry = demo;
    hugeEntry[directory + 16 * 3 + 7] = 0x7f;  // record 3's size far past the end
    struct Case {
        const char* name;
        std::string bytes;
        bool said;
    };
    const std::vector<Case> cases = {
        {"the demo archive", demo, false},
        {"cut inside the directory", demo.substr(0, directory + 16 * 5), true},
        {"directory offset past the end", withOffset(static_cast<uint32_t>(demo.size()) + 100), true},
        {"directory offset negative", withOffset(0x80000000u), true},
        {"directory inside the header", withOffset(0), true},
        {"shorter than the header", demo.substr(0, 10), true},
        {"an entry past the end", hugeEntry, true},
    };
    const std::string message = "The directory of brom.rts does not fit the file: voice clips are missing";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ShellFixtureOptions options;
        options.separateConsole = true;
        options.create = false;
        TempDir voices;
        options.voiceArchive = voices.Write("brom.rts", c.bytes);
        ShellFixture shell(options);
        // The separate console keeps what earlier cases printed: this
        // start's lines are those from its first one on.
        std::vector<std::string> lines = shell.ConsoleLines();
        auto start = std::find(lines.rbegin(), lines.rend(), "Opened zvelta.grp");
        ASSERT_NE(start, lines.rend());
        lines.erase(lines.begin(), start.base() - 1);
        auto opened = std::find(lines.begin(), lines.end(), "Opened brom.rts");
        ASSERT_NE(opened, lines.end());
        EXPECT_EQ(std::count(lines.begin(), lines.end(), message), c.said ? 1 : 0);
        if (c.said) {
            EXPECT_EQ(*(opened + 1), message);
        }
    }
}
