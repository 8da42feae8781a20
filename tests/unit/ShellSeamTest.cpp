// The main form runs without a window: built with the demo archive, a
// recording renderer and a hand-moved tick, driven by key presses.
#include <gtest/gtest.h>

#include <algorithm>

#include "shell/VideoModes.h"
#include "support/ShellFixture.h"

namespace {
bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

TEST(ShellSeam, KeyPressSkipsTheIntroToTheTitle) {
    ShellFixture shell;
    ASSERT_EQ(shell.form->Handle(), nullptr);
    EXPECT_EQ(activeRender, shell.render);
    shell.Frame();
    EXPECT_EQ(shell.form->mode, ModeIntro);
    EXPECT_EQ(shell.render->Count("BeginFrame"), 1);
    EXPECT_EQ(shell.render->Count("EndFrame"), 1);

    shell.Advance(40);
    shell.KeyDown(VK_SPACE);
    EXPECT_EQ(shell.form->phase, 1);
    EXPECT_EQ(shell.form->phaseTime, shell.now);

    // The fade lasts 250 ms, then the title palette is read and the title
    // begins with its fade in.
    shell.Advance(250);
    shell.Frame();
    EXPECT_EQ(shell.form->mode, ModeIntro);
    shell.Advance(1);
    shell.Frame();
    EXPECT_EQ(shell.form->mode, ModeTitle);
    EXPECT_EQ(shell.form->phase, 2);
    EXPECT_NE(shell.form->lookupPalette, -1);
    EXPECT_NE(shell.form->art.TextureAt(shell.form->lookupPalette, 2493), nullptr);
}

TEST(ShellSeam, FormCreateLeavesTheIntroReadyAndPrintsItsSteps) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    EXPECT_EQ(f.mode, ModeIntro);
    EXPECT_EQ(f.phase, 0);
    EXPECT_STREQ(f.mapName, "E1L1.MAP");
    EXPECT_EQ(f.ClientWidth(), 640);
    EXPECT_EQ(f.ClientHeight(), 480);
    EXPECT_NE(f.art.TextureAt(1, 2462), nullptr);  // status bar
    EXPECT_NE(f.art.TextureAt(1, 2820), nullptr);  // last cursor frame
    auto lines = shell.ConsoleLines();
    EXPECT_TRUE(Has(lines, "Textures cached"));
    EXPECT_TRUE(Has(lines, "Common textures loaded"));
}
