// The title sequence on a hand-moved tick: the fades, the growing logo
// pieces, the key skips and the hand-over to the main menu.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/ShellFixture.h"

namespace {
// Skips the intro and runs its fade, leaving the title at the start of its
// fade in.
void ToTitle(ShellFixture& shell) {
    shell.Frame();
    shell.KeyDown(VK_SPACE);
    shell.Advance(251);
    shell.Frame();
    ASSERT_EQ(shell.form->mode, ModeTitle);
    ASSERT_EQ(shell.form->phase, 2);
}

// The 2D drawing of one frame at `elapsed` ms into the current phase.
std::vector<std::string> DrawnAt(ShellFixture& shell, uint32_t elapsed) {
    shell.now = shell.form->phaseTime + elapsed;
    shell.render->ClearLog();
    shell.Frame();
    std::vector<std::string> out;
    for (const auto& c : shell.render->calls)
        if (c.name.rfind("DrawTile", 0) == 0) out.push_back(c.Text());
    return out;
}
}  // namespace

TEST(ShellTitle, FadesAndLogoPiecesAtChosenInstants) {
    ShellFixture shell;
    ToTitle(shell);
    const std::string P = std::to_string(shell.form->lookupPalette);
    const std::string title = "DrawTilePal 0 0 0xFF808080 " + P + " 2493";
    const std::string first = "DrawTileScaledPal 72 84 0xFF808080 " + P + " 2497 39 176";
    const std::string second = "DrawTileScaledPal 129 117 0xFF808080 " + P + " 2498 24 62";

    EXPECT_EQ(DrawnAt(shell, 125), std::vector<std::string>{"DrawTilePal 0 0 0xFF404040 " + P + " 2493"});
    EXPECT_EQ(DrawnAt(shell, 251), std::vector<std::string>{title});
    EXPECT_EQ(shell.form->phase, 3);
    EXPECT_EQ(DrawnAt(shell, 1500), std::vector<std::string>{title});  // the pause holds
    EXPECT_EQ(DrawnAt(shell, 1501), std::vector<std::string>{title});
    EXPECT_EQ(shell.form->phase, 4);
    // The first piece grows from the point (160, 103).
    EXPECT_EQ(DrawnAt(shell, 0),
              (std::vector<std::string>{title, "DrawTileScaledPal 160 103 0xFF808080 " + P + " 2497 0 0"}));
    EXPECT_EQ(DrawnAt(shell, 250),
              (std::vector<std::string>{title, "DrawTileScaledPal 116 94 0xFF808080 " + P + " 2497 19 88"}));
    EXPECT_EQ(DrawnAt(shell, 700), (std::vector<std::string>{title, first}));
    EXPECT_EQ(shell.form->phase, 4);
    EXPECT_EQ(DrawnAt(shell, 1001), (std::vector<std::string>{title, first}));
    EXPECT_EQ(shell.form->phase, 5);
    EXPECT_EQ(DrawnAt(shell, 125),
              (std::vector<std::string>{title, first, "DrawTileScaledPal 145 123 0xFF808080 " + P + " 2498 12 31"}));
    EXPECT_EQ(DrawnAt(shell, 251), (std::vector<std::string>{title, first, second}));
    EXPECT_EQ(shell.form->phase, 6);
    EXPECT_EQ(DrawnAt(shell, 5000), (std::vector<std::string>{title, first, second}));
    EXPECT_EQ(DrawnAt(shell, 5001), (std::vector<std::string>{title, first, second}));
    EXPECT_EQ(shell.form->phase, 7);
    // The fade out darkens all three together, then the menu takes over.
    const std::string grey = "0xFF404040";
    EXPECT_EQ(DrawnAt(shell, 125),
              (std::vector<std::string>{"DrawTilePal 0 0 " + grey + " " + P + " 2493",
                                        "DrawTileScaledPal 72 84 " + grey + " " + P + " 2497 39 176",
                                        "DrawTileScaledPal 129 117 " + grey + " " + P + " 2498 24 62"}));
    EXPECT_EQ(DrawnAt(shell, 251), std::vector<std::string>{"DrawTilePal 0 0 0xFF000000 " + P + " 2493"});
    EXPECT_EQ(shell.form->mode, ModeMenu);
    EXPECT_EQ(shell.form->phase, 10);
    EXPECT_EQ(shell.form->menuCursor, 0);
    EXPECT_EQ(shell.form->menuDepth, 0);
}

TEST(ShellTitle, KeysSkipToTheFadeOutAndTheTitlePaletteIsReadOnce) {
    ShellFixture shell;
    ToTitle(shell);
    const int palette = shell.form->lookupPalette;
    DrawnAt(shell, 100);
    shell.KeyDown(VK_RETURN);
    EXPECT_EQ(shell.form->phase, 7);
    EXPECT_EQ(shell.form->phaseTime, shell.now);
    DrawnAt(shell, 251);
    EXPECT_EQ(shell.form->mode, ModeMenu);

    // A second title sequence reuses the palette slot.
    shell.form->mode = ModeIntro;
    shell.form->phase = 1;
    shell.form->phaseTime = shell.now;
    shell.Advance(300);
    shell.Frame();
    EXPECT_EQ(shell.form->mode, ModeTitle);
    EXPECT_EQ(shell.form->lookupPalette, palette);
}
