// The console's command interpreter and the line split in front of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/ShellFixture.h"

namespace {
// Runs one typed line and returns what the console printed for it: the
// rows after the line's echo, but the next prompt.
std::vector<std::string> Typed(ShellFixture& shell, const std::string& line) {
    shell.TypeLine(line);
    std::vector<std::string> lines = shell.ConsoleLines();
    std::string echoed = ">" + line;
    echoed.erase(echoed.find_last_not_of(' ') + 1);
    size_t echo = lines.size();
    while (echo > 0 && lines[echo - 1] != echoed) --echo;
    std::vector<std::string> out;
    for (size_t i = echo; i < lines.size(); ++i)
        if (!lines[i].empty() && lines[i][0] != '>') out.push_back(lines[i]);
    return out;
}
}  // namespace

TEST(ShellCommands, NumbersCaseAndMissingArguments) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    struct Case {
        const char* line;
        int32_t* value;
        int32_t expected;
        const char* printed;
    } cases[] = {
        {"SHOWFPS 0", &f.showFps, 0, "showfps = 0"},
        {"ShowFps 5", &f.showFps, 5, "showfps = 5"},
        {"showfps", &f.showFps, 5, "showfps = 5"},
        {"showstats abc", &f.showStats, 0, "showstats = 0"},
        {"vid_width -3", &f.vidWidth, -3, "vid_width = -3"},
        {"vid_height   768", &f.vidHeight, 768, "vid_height = 768"},
        {"vid_depth 16x", &f.vidDepth, 16, "vid_depth = 16"},
        // Past the int range a number stops at its edge.
        {"showfps 99999999999999", &f.showFps, INT32_MAX, "showfps = 2147483647"},
        {"vid_width 2147483648", &f.vidWidth, INT32_MAX, "vid_width = 2147483647"},
        {"showstats -99999999999999", &f.showStats, INT32_MIN, "showstats = -2147483648"},
        {"  markcursect 1", &f.markCurSect, 1, "markcursect = 1"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Typed(shell, c.line), std::vector<std::string>{c.printed}) << c.line;
        EXPECT_EQ(*c.value, c.expected) << c.line;
    }
    EXPECT_EQ(Typed(shell, "Frobnicate now"), std::vector<std::string>{"Unrecognized command frobnicate"});
    EXPECT_EQ(Typed(shell, "map"), std::vector<std::string>{"Map name required"});
    EXPECT_EQ(Typed(shell, "anim"), std::vector<std::string>{"Animation name required"});
    EXPECT_EQ(Typed(shell, "   "), std::vector<std::string>{});
    EXPECT_EQ(f.mode, ModeIntro);  // none of these changed the mode
}

TEST(ShellCommands, HelpPrintsItsElevenLines) {
    ShellFixture shell;
    const std::vector<std::string> expected = {
        "Valid commands:",
        "map name.map    - Change map",
        "vid_width n     - Set video mode width for next vid_restart",
        "vid_height n    - Set video mode height for next vid_restart",
        "vid_depth n     - Set video mode bit depth for next vid_restart (0=windowed)",
        "vid_restart     - Restart video system, changing resolution if needed",
        "music name.mid  - Change music (omit name to stop music)",
        "showfps 0/1     - Toggle FPS indicator",
        "showstats 0/1   - Toggle statistics",
        "anim name.anm   - Play animation",
        "exit            - Exit game",
    };
    EXPECT_EQ(Typed(shell, "help"), expected);
}

TEST(ShellCommands, MapKeepsTheNameAsTypedAndCutsLongOnes) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModeMenu;
    Typed(shell, "map E2L3.MAP");
    EXPECT_EQ(f.mode, ModeLoadMap);
    EXPECT_EQ(f.previousMode, ModeMenu);
    EXPECT_STREQ(f.mapName, "E2L3.MAP");

    // A trailing blank gives an empty argument, not none.
    f.mode = ModeMenu;
    Typed(shell, "map ");
    EXPECT_EQ(f.mode, ModeLoadMap);
    EXPECT_STREQ(f.mapName, "");

    // Later blanks belong to the argument.
    char line[] = "map  a b ";
    EXPECT_FALSE(f.RunConsoleLine(line));
    EXPECT_STREQ(f.mapName, "a b ");

    std::string command = "map", longName(400, 'x');
    f.ExecuteCommand(command.data(), longName.c_str());
    EXPECT_EQ(std::string(f.mapName), std::string(255, 'x'));
}

TEST(ShellCommands, SectorCommandsWithoutASectorTouchNothing) {
    ShellFixture shell;
    EXPECT_EQ(Typed(shell, "wallcoord"), std::vector<std::string>{"Wall#  X      Y      Next"});
    EXPECT_EQ(Typed(shell, "markcursect 1"), std::vector<std::string>{"markcursect = 1"});
    EXPECT_EQ(Typed(shell, "markcursect 0"), std::vector<std::string>{"markcursect = 0"});
}

TEST(ShellCommands, TextureCounts) {
    ShellFixture shell;
    const int all = shell.form->art.TextureCount(), slot1 = shell.form->art.TextureCountForPalette(1);
    ASSERT_GT(slot1, 0);
    EXPECT_EQ(Typed(shell, "tex_count"), std::vector<std::string>{std::to_string(all) + " textures loaded"});
    EXPECT_EQ(Typed(shell, "tex_count 1"),
              std::vector<std::string>{std::to_string(slot1) + " textures loaded with palette 1"});
    EXPECT_EQ(Typed(shell, "tex_count 99"), std::vector<std::string>{"0 textures loaded with palette 99"});
}
