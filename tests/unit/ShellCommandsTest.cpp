// The console's command interpreter and the line split in front of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/GLContext.h"
#include "platform/SettingsStore.h"
#include "platform/Terminal.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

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

// A command that sets and shows a number: what it prints and leaves.
struct NumberCase {
    const char* line;
    int32_t* value;
    int32_t expected;
    const char* printed;
};

void ExpectNumberCommands(ShellFixture& shell, const std::vector<NumberCase>& cases) {
    for (const NumberCase& c : cases) {
        EXPECT_EQ(Typed(shell, c.line), std::vector<std::string>{c.printed}) << c.line;
        EXPECT_EQ(*c.value, c.expected) << c.line;
    }
}
}  // namespace

TEST(ShellCommands, NumbersCaseAndMissingArguments) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    ExpectNumberCommands(shell, {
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
    });
    EXPECT_EQ(Typed(shell, "Frobnicate now"), std::vector<std::string>{"Unrecognized command frobnicate"});
    EXPECT_EQ(Typed(shell, "map"), std::vector<std::string>{"Map name required"});
    EXPECT_EQ(Typed(shell, "anim"), std::vector<std::string>{"Animation name required"});
    EXPECT_EQ(Typed(shell, "   "), std::vector<std::string>{});
    EXPECT_EQ(f.mode, ModeIntro);  // none of these changed the mode
}

TEST(ShellCommands, HelpPrintsTheGameCommandsThenTheViewers) {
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
        "vid_maxfps n    - Limit the frame rate to n a second (0=unlimited)",
        "vid_vsync 0/1   - Wait for the display's refresh (OpenGL, Direct3D)",
        "maps            - List the maps of the archive and loose map files",
        "pos [x y z [pitch yaw]] - Show or set the viewpoint (map units, degrees)",
    };
    EXPECT_EQ(Typed(shell, "help"), expected);
}

// "pos" prints X Y Z PITCH YAW in map units and degrees; typed back, the
// same view returns; a line it cannot read leaves the view as it was.
TEST(ShellCommands, PosPrintsAndMovesTheViewpoint) {
    ShellFixture shell;
    RecordingRender& r = *shell.render;
    r.SetPosX(4096.0f / 64);     // map x 4096
    r.SetPosY(6144.0f / 1024);   // map z -6144 (z grows down)
    r.SetPosZ(-3584.0f / 64);    // map y 3584
    r.SetPitch(-0.25f);
    r.SetYaw(-7.0f);             // more than a turn back
    EXPECT_EQ(Typed(shell, "pos"), std::vector<std::string>{"4096 3584 -6144 -14.32 318.93"});

    EXPECT_EQ(Typed(shell, "POS 100 -200 300"), std::vector<std::string>{"100 -200 300 -14.32 318.93"});
    EXPECT_FLOAT_EQ(r.pos[0], 100.0f / 64);
    EXPECT_FLOAT_EQ(r.pos[1], -300.0f / 1024);
    EXPECT_FLOAT_EQ(r.pos[2], 200.0f / 64);
    r.SetRoll(0.125f);
    EXPECT_EQ(Typed(shell, "pos  -1   2 3 10.5 -90"), std::vector<std::string>{"-1 2 3 10.50 270.00"});
    EXPECT_FLOAT_EQ(r.pitch, static_cast<float>(10.5 * 3.14159265358979323846 / 180));
    EXPECT_FLOAT_EQ(r.roll, 0.125f);  // kept

    const std::string refused = "pos wants X Y Z in whole map units, then PITCH YAW in degrees if you like";
    for (const char* bad : {"pos 1 2", "pos 1 2 3 4", "pos 1 2 3 4 5 6", "pos a 2 3", "pos 1.5 2 3", "pos 1 2 3 4 x",
                            "pos 1 2 200000000"}) {
        EXPECT_EQ(Typed(shell, bad), std::vector<std::string>{refused}) << bad;
        EXPECT_EQ(Typed(shell, "pos"), std::vector<std::string>{"-1 2 3 10.50 270.00"}) << bad;
    }
}

TEST(ShellCommands, MapKeepsTheNameAsTypedAndCutsLongOnes) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModeMenu;
    // The command only records the name and the mode to return to; the new mode leaves the loading
    // to a later frame.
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
    // Run directly on a writable buffer. Both blanks before the a are skipped, while the one after
    // b stays in the name.
    EXPECT_FALSE(f.RunConsoleLine(line));
    EXPECT_STREQ(f.mapName, "a b ");

    // Passes the name straight to the command. Of 400 characters the first 255 are kept, followed
    // by the terminator.
    std::string command = "map", longName(400, 'x');
    f.ExecuteCommand(command.data(), longName.c_str());
    EXPECT_EQ(std::string(f.mapName), std::string(255, 'x'));
}

TEST(ShellCommands, SectorCommandsWithoutASectorTouchNothing) {
    ShellFixture shell;
    // With no sector to list, only the column header is printed.
    EXPECT_EQ(Typed(shell, "wallcoord"), std::vector<std::string>{"Wall#  X      Y      Next"});
    EXPECT_EQ(Typed(shell, "markcursect 1"), std::vector<std::string>{"markcursect = 1"});
    EXPECT_EQ(Typed(shell, "markcursect 0"), std::vector<std::string>{"markcursect = 0"});
}

TEST(ShellCommands, TextureCounts) {
    ShellFixture shell;
    // Expected counts come from the loaded art itself, and palette 1 must hold something, or its
    // answer would look like that of an unused palette such as 99.
    const int all = shell.form->art.TextureCount(), slot1 = shell.form->art.TextureCountForPalette(1);
    ASSERT_GT(slot1, 0);
    EXPECT_EQ(Typed(shell, "tex_count"), std::vector<std::string>{std::to_string(all) + " textures loaded"});
    EXPECT_EQ(Typed(shell, "tex_count 1"),
              std::vector<std::string>{std::to_string(slot1) + " textures loaded with palette 1"});
    EXPECT_EQ(Typed(shell, "tex_count 99"), std::vector<std::string>{"0 textures loaded with palette 99"});
}

// vid_maxfps and vid_vsync: shown, set, handed to the frame loop and the GL
// contexts, and kept in the settings file, where a value no frame loop can
// use is refused at the next start.
TEST(ShellCommands, FramePacingCommandsAndTheirSettings) {
    ShellFixtureOptions options;
    options.settings = "[zandrel]\nvid_maxfps=75\nvid_vsync=7\n";
    ShellFixture shell(options);
    TForm1& f = *shell.form;
    EXPECT_EQ(f.maxFps, 75);
    EXPECT_EQ(f.frameLimiter.Rate(), 75) << "the stored limit does not reach the frame loop";
    EXPECT_EQ(f.vidVsync, -1) << "an unusable vid_vsync was taken";
    ExpectNumberCommands(shell, {
        {"vid_maxfps", &f.maxFps, 75, "vid_maxfps = 75"},
        {"vid_maxfps 60", &f.maxFps, 60, "vid_maxfps = 60"},
        {"VID_MAXFPS -4", &f.maxFps, 0, "vid_maxfps = 0"},
        {"vid_maxfps 30", &f.maxFps, 30, "vid_maxfps = 30"},
        {"vid_vsync", &f.vidVsync, -1, "vid_vsync = -1"},
        {"vid_vsync 0", &f.vidVsync, 0, "vid_vsync = 0"},
        {"vid_vsync 5", &f.vidVsync, 1, "vid_vsync = 1"},
    });
    EXPECT_EQ(f.frameLimiter.Rate(), 30);
    EXPECT_EQ(WantedSwapInterval(), 1);
    shell.form->FormClose();
    SetWantedSwapInterval(-1);
    std::string why;
    SettingsStore stored;
    ASSERT_TRUE(stored.Load(shell.dir.File("zandrel.ini"), &why)) << why;
    int32_t maxFps = 0, vsync = 0;
    EXPECT_EQ(stored.ReadInteger("vid_maxfps", maxFps), SettingsStore::Read::Ok);
    EXPECT_EQ(stored.ReadInteger("vid_vsync", vsync), SettingsStore::Read::Ok);
    EXPECT_EQ(maxFps, 30);
    EXPECT_EQ(vsync, 1);
}

// maps: the archive's map entries (the demo world's levels), then the loose
// .map files the working directory holds (any case of the suffix, files
// only), then those of another game directory by path.
TEST(ShellCommands, MapsListsTheArchiveAndLooseMapFiles) {
    TempDir work, game;
    for (const char* name : {"b-user.map", "A-USER.MAP", "notes.txt", "map"}) work.Write(name, "x");
    std::filesystem::create_directory(work.File("folder.map"));
    game.Write("g.map", "x");
    const std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(work.Path());
    ShellFixture shell;
    shell.form->gameDirectory = game.Path();
    const std::vector<std::string> out = Typed(shell, "maps");
    std::filesystem::current_path(was);

    ASSERT_FALSE(out.empty());
    const std::vector<std::string> archive(out.begin() + 1, std::find(out.begin(), out.end(), "3 loose map files:"));
    EXPECT_EQ(out[0], std::to_string(archive.size()) + " maps in the archive:");
    EXPECT_GE(archive.size(), 4u);
    EXPECT_NE(std::find(archive.begin(), archive.end(), "  e1l1.map"), archive.end());
    EXPECT_TRUE(std::is_sorted(archive.begin(), archive.end()));
    for (const std::string& line : archive) EXPECT_EQ(line.substr(line.size() - 4), ".map") << line;
    const std::vector<std::string> loose(out.end() - 4, out.end());
    EXPECT_EQ(loose, (std::vector<std::string>{"3 loose map files:", "  A-USER.MAP", "  b-user.map", "  " + game.File("g.map")}));
}

// A line with an argument from the separate console runs and leaves its
// frame there: the frame is closed unshown, the loop waits for the next
// message, and the frame after it is begun and presented as usual.
TEST(ShellCommands, ALineWithAnArgumentClosesItsFrameUnshown) {
    ShellFixtureOptions options;
    options.separateConsole = true;
    ShellFixture shell(options);
    int input[2];
    ASSERT_EQ(pipe(input), 0);
    FILE* out = fopen("/dev/null", "w");
    ASSERT_NE(out, nullptr);
    TerminalOpenLines(input[0], out);
    ASSERT_EQ(write(input[1], "showfps 0\n", 10), 10);

    shell.render->ClearLog();
    EXPECT_TRUE(shell.Frame()) << "the loop waits for a message";
    EXPECT_EQ(shell.form->showFps, 0);
    EXPECT_EQ(shell.render->Count("BeginFrame"), 1);
    EXPECT_EQ(shell.render->Count("EndFrame"), 0);
    ASSERT_FALSE(shell.render->Log().empty());
    EXPECT_EQ(shell.render->Log().back(), "AbandonFrame");

    shell.render->ClearLog();
    EXPECT_FALSE(shell.Frame());
    EXPECT_EQ(shell.render->Log().front(), "BeginFrame");
    EXPECT_EQ(shell.render->Count("EndFrame"), 1);
    EXPECT_EQ(shell.render->Count("AbandonFrame"), 0);
    TerminalClose();
    close(input[1]);
    fclose(out);
}
