// The console's "anim": a film at ten frames a second, then back to where
// the command was typed; and the console key, which reaches the console in
// every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/Console.h"
#include "shell/Menu.h"
#include "support/ShellFixture.h"

namespace {
// Matches a substring in any console row, including rows from earlier commands and the echo of a
// typed line, so the text passed in must be something the command itself does not contain.
bool Printed(const ShellFixture& shell, const std::string& text) {
    for (const std::string& line : shell.ConsoleLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(ShellAnim, PlaysAtTenFramesASecondThenPlayGoesOnEvenWithoutAMap) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModePlay;
    f.phase = 8;
    shell.TypeLine("anim KILN.ANM");
    ASSERT_EQ(f.mode, ModeAnim);
    ASSERT_NE(f.consoleAnim, nullptr);
    EXPECT_FALSE(ConsoleIsOpen());  // the command hid the console at once
    // Read while the film still exists, because consoleAnim is null once it has ended.
    const int64_t frames = f.consoleAnim->FrameCount();
    shell.Frame();
    shell.Advance(350);
    shell.render->ClearLog();
    shell.Frame();
    // 350 ms at 100 ms a frame is three and a half frames, and the part frame is dropped, so frame
    // 3 is current.
    EXPECT_EQ(f.consoleAnim->currentFrame, 3);
    EXPECT_EQ(shell.render->Log("DrawImage").size(), 1u);
    // Comes on top of the 350 ms already played, so the clock is past the last frame whatever the
    // film's length.
    shell.Advance(static_cast<uint32_t>(frames * 100));
    shell.Frame();
    EXPECT_EQ(f.mode, ModePlay);
    EXPECT_EQ(f.consoleAnim, nullptr);
    // Play with no map: everything but the scene.
    shell.render->ClearLog();
    shell.Frame();
    EXPECT_EQ(shell.render->Count("DrawPolyList"), 0);
    EXPECT_EQ(shell.render->Count("EndFrame"), 1);
}

// However the film ends, the program is back where the command found it,
// and Escape does there what it did before.
TEST(ShellAnim, TheFilmReturnsToWhereTheCommandFoundIt) {
    enum Start { OptionsPage, Flying, InGameMenu };
    enum End { RunsOut, Key, AnimAlone };
    for (Start start : {OptionsPage, Flying, InGameMenu}) {
        for (End end : {RunsOut, Key, AnimAlone}) {
            SCOPED_TRACE(testing::Message() << "start " << start << ", end " << end);
            ShellFixture shell;
            TForm1& f = *shell.form;
            if (start == OptionsPage) {
                f.mode = ModeMenu;
                f.phase = 10;
                f.menu = mainMenu;
                f.menuDepth = 0;
                // Opened from the main menu at depth 0, so that Escape has a page to go back to at
                // the end.
                f.OpenMenuPage(optionsMenu, 2);
            } else {
                f.mode = ModeMenu;
                shell.TypeLine("map e1l1.map");
                shell.Frame();
                // Closes the console before the Escape below, which an open console would keep for
                // itself.
                ConsoleToggleNow();
                ASSERT_EQ(f.mode, ModePlay);
                if (start == InGameMenu) shell.KeyDown(VK_ESCAPE);
            }
            // Taken after the start state is set up and before the film: phase 8 in flight, 9 with
            // the in-game menu open.
            const uint8_t mode = f.mode, phase = f.phase;
            const int32_t mouseLook = f.mouseLook;

            shell.TypeLine("anim kiln.anm");
            ASSERT_EQ(f.mode, ModeAnim);
            shell.Frame();
            if (end == RunsOut) {
                // Two frame lengths beyond the end: a film of 20 frames would get 2200 ms.
                shell.Advance(static_cast<uint32_t>(f.consoleAnim->FrameCount() * 100 + 200));
                shell.Frame();
            } else if (end == Key) {
                // The key ends the film at once; no frame is run before the checks.
                shell.KeyDown('X');
            } else {
                // Without a name the command stops the running film, but the console stays open
                // and has to be closed by hand.
                shell.TypeLine("anim");
                ConsoleToggleNow();
            }
            EXPECT_EQ(f.consoleAnim, nullptr);
            EXPECT_EQ(f.mode, mode);
            EXPECT_EQ(f.phase, phase);
            EXPECT_EQ(f.mouseLook, mouseLook);
            shell.Frame();
            ASSERT_FALSE(ConsoleIsOpen());
            shell.KeyDown(VK_ESCAPE);
            if (start == OptionsPage) {
                EXPECT_EQ(f.mode, ModeMenu);
                EXPECT_EQ(f.menu, mainMenu);
                EXPECT_EQ(f.menuDepth, 0);
            } else {
                EXPECT_EQ(f.mode, ModePlay);
                // Escape switches between the two phases: from flight (8) it opens the in-game
                // menu (9), and from the menu it returns to flight.
                EXPECT_EQ(f.phase, start == Flying ? 9 : 8);
            }
        }
    }
}

TEST(ShellAnim, AFilmThatCannotStartLeavesTheModeAlone) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModeMenu;
    shell.TypeLine("anim missing.anm");
    EXPECT_EQ(f.mode, ModeMenu);
    EXPECT_EQ(f.consoleAnim, nullptr);
    EXPECT_TRUE(Printed(shell, "Animation file does not exist"));
    // "anim" alone with no film playing only asks for the name.
    shell.TypeLine("anim");
    EXPECT_EQ(f.mode, ModeMenu);
    EXPECT_TRUE(Printed(shell, "Animation name required"));
}

TEST(ShellAnim, TheConsoleKeyWorksInEveryModeAndAnOpenConsoleKeepsEscape) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    const uint16_t consoleKey = static_cast<uint16_t>(VkKeyScanA('`'));
    for (uint8_t mode : {ModeIntro, ModeMenu, ModePlay}) {
        f.mode = mode;
        f.phase = mode == ModePlay ? 8 : 0;
        ASSERT_FALSE(ConsoleIsOpen());
        shell.KeyDown(consoleKey);
        EXPECT_TRUE(ConsoleIsOpen()) << int(mode);
        EXPECT_EQ(f.phase, mode == ModePlay ? 8 : 0) << int(mode);  // no skip, no menu
        if (mode == ModePlay) {
            // In flight with the console closed this would change phase 8 to 9; staying at 8 shows
            // that the console took the key.
            shell.KeyDown(VK_ESCAPE);
            EXPECT_EQ(f.phase, 8);
        }
        // Closes the console again, since the next mode's round asserts that it starts closed.
        ConsoleToggleNow();
    }
}
