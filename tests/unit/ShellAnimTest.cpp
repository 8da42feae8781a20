// The console's "anim": a film at ten frames a second, then play; and the
// console key, which reaches the console in every mode.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/Console.h"
#include "support/ShellFixture.h"

namespace {
// Matches part of a line, so a message is found whatever surrounds it on its row.
bool Printed(const ShellFixture& shell, const std::string& text) {
    for (const std::string& line : shell.ConsoleLines())
        if (line.find(text) != std::string::npos) return true;
    return false;
}
}  // namespace

TEST(ShellAnim, PlaysThenPlayGoesOnEvenWithoutAMap) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    shell.TypeLine("anim KILN.ANM");
    ASSERT_EQ(f.mode, ModeAnim);
    ASSERT_NE(f.consoleAnim, nullptr);
    EXPECT_FALSE(ConsoleIsOpen());  // the command hid the console at once
    // Read now, because consoleAnim is null once the film ends.
    const int64_t frames = f.consoleAnim->FrameCount();
    // The first frame starts the film's clock. At 100 ms a film frame, 350 ms later frame 3 is
    // due; the film jumps straight there and draws one image, not one for each frame passed.
    shell.Frame();
    shell.Advance(350);
    shell.render->ClearLog();
    shell.Frame();
    EXPECT_EQ(f.consoleAnim->currentFrame, 3);
    EXPECT_EQ(shell.render->Log("DrawImage").size(), 1u);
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

TEST(ShellAnim, AKeyOrANewCommandStopsTheFilm) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    shell.TypeLine("anim kiln.anm");
    ASSERT_EQ(f.mode, ModeAnim);
    shell.KeyDown('X');
    EXPECT_EQ(f.mode, ModePlay);
    EXPECT_EQ(f.consoleAnim, nullptr);

    shell.TypeLine("anim kiln.anm");
    ASSERT_EQ(f.mode, ModeAnim);
    // The film is stopped even though this command lacks a name and starts nothing.
    shell.TypeLine("anim");
    EXPECT_EQ(f.mode, ModePlay);
    EXPECT_EQ(f.consoleAnim, nullptr);
    EXPECT_TRUE(Printed(shell, "Animation name required"));

    // A film that cannot be found leaves the current mode alone.
    f.mode = ModeMenu;
    shell.TypeLine("anim missing.anm");
    EXPECT_EQ(f.mode, ModeMenu);
    EXPECT_TRUE(Printed(shell, "Animation file does not exist"));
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
            // With the console closed, Escape would move phase 8 to 9 and open the in-game menu;
            // staying at 8 shows that the console took the key.
            shell.KeyDown(VK_ESCAPE);
            EXPECT_EQ(f.phase, 8);
        }
        // Closes the console at once, so the next mode passes the closed check at the top of the
        // loop.
        ConsoleToggleNow();
    }
}
