// Entering levels: the level table lookup, the map load with the title card,
// the start position, the failure path and a new game's wait.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "console/Console.h"
#include "kit/GrpWriter.h"
#include "kit/MapWriter.h"
#include "shell/Menu.h"
#include "shell/LevelTable.h"
#include "support/MapFixtures.h"
#include "support/ShellFixture.h"
#include "support/TempDir.h"

namespace {
bool Printed(const ShellFixture& shell, const std::string& line) {
    auto lines = shell.ConsoleLines();
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}
}  // namespace

TEST(ShellLevel, TableLookupIgnoresCase) {
    ASSERT_NE(LevelOf("E2L3.MAP"), nullptr);
    EXPECT_STREQ(LevelOf("E2L3.MAP")->title, "ORCHARD OF BELLS");
    EXPECT_STREQ(LevelOf("e4l11.map")->mapName, "e4l11.map");
    EXPECT_EQ(LevelOf("e1l1"), nullptr);
    EXPECT_EQ(LevelOf("custom.map"), nullptr);
    EXPECT_EQ(LevelOf(""), nullptr);
    EXPECT_EQ(LevelOf(std::string(300, 'e').c_str()), nullptr);
    // The card names the level, or the entry as typed.
    EXPECT_EQ(TitleCardText("E2L3.MAP"), "ORCHARD OF BELLS");
    EXPECT_EQ(TitleCardText("custom.map"), "custom.map");
}

TEST(ShellLevel, MapCommandLoadsAtTheStartKeepingTheViewAngles) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    RecordingRender& r = *shell.render;
    r.SetYaw(1.25f);
    r.SetPitch(-0.5f);
    f.mode = ModeMenu;
    shell.TypeLine("map E1L2.MAP");
    r.ClearLog();
    shell.Frame();
    ASSERT_NE(f.map, nullptr);
    EXPECT_EQ(f.mode, ModePlay);
    EXPECT_EQ(f.phase, 8);
    EXPECT_EQ(f.mouseLook, 1);
    EXPECT_EQ(currentSector, f.map->startSector);
    EXPECT_FLOAT_EQ(r.pos[0], f.map->startX / 64.0f);
    EXPECT_FLOAT_EQ(r.pos[1], -f.map->startZ / 1024.0f);
    EXPECT_FLOAT_EQ(r.pos[2], -f.map->startY / 64.0f);
    EXPECT_FLOAT_EQ(r.yaw, 1.25f);
    EXPECT_FLOAT_EQ(r.pitch, -0.5f);
    // The card is presented before the load and drawn again for the frame
    // the loop presents.
    EXPECT_EQ(r.Count("BeginFrame"), 2);
    EXPECT_EQ(r.Count("EndFrame"), 2);
    EXPECT_EQ(r.Count("Begin2D"), 4);
}

TEST(ShellLevel, AMissingMapReturnsToTheModeItWasTypedInKeepingTheOldMap) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModeMenu;
    shell.TypeLine("map e1l1.map");
    shell.Frame();
    ASSERT_EQ(f.mode, ModePlay);
    const Map* before = f.map.get();

    RecordingRender& r = *shell.render;
    shell.TypeLine("map nowhere.map");
    EXPECT_EQ(f.previousMode, ModePlay);
    r.ClearLog();
    shell.Frame();
    EXPECT_EQ(f.mode, ModePlay);
    EXPECT_EQ(f.map.get(), before);
    EXPECT_TRUE(Printed(shell, "Map does not exist"));
    // The frame the loop presents after the failed load is a new one with
    // the card: the one presented before it is gone with the swap.
    EXPECT_EQ(r.Count("BeginFrame"), 2);
    EXPECT_EQ(r.Count("EndFrame"), 2);
    EXPECT_EQ(r.Count("Begin2D"), 4);

    // A trailing blank gives an empty name, which fails the same way.
    f.mode = ModeMenu;
    shell.TypeLine("map ");
    shell.Frame();
    EXPECT_EQ(f.mode, ModeMenu);
    EXPECT_EQ(f.map.get(), before);
}

TEST(ShellLevel, NewGameWaitsOnTheSkillPageWithLevelOneOfTheEpisode) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModeMenu;
    f.phase = 10;
    f.episode = 2;
    f.menuDepth = 2;
    f.StartNewGame(3);
    EXPECT_EQ(f.phase, 11);
    EXPECT_EQ(f.phaseTime, shell.now);
    EXPECT_STREQ(f.mapName, "E2L1.MAP");
    EXPECT_EQ(f.menuDepth, 0);
    EXPECT_EQ(f.mode, ModeMenu);  // the menu switches to the load 2.5 s later
    ASSERT_EQ(shell.sound->plays.size(), 1u);
    EXPECT_EQ(shell.sound->plays[0].sample, f.sounds[17]);  // the sample slot 17 shares with slot 1
    EXPECT_EQ(shell.sound->plays[0].group, 0);
}

TEST(ShellLevel, ALevelWhoseMusicIsMissingStillLoadsInSilence) {
    // An archive holding only the first level's map, not its music.
    TempDir dir;
    const std::vector<uint8_t> map = WriteMap(RoomRow(1));
    const std::vector<uint8_t> grp = WriteGrp({{"E1L1.MAP", map}});
    ShellFixtureOptions options;
    options.archive = dir.Write("zvelta.grp", std::string(grp.begin(), grp.end()));
    ShellFixture shell(options);
    shell.TypeLine("map e1l1.map");
    shell.Frame();
    EXPECT_EQ(shell.form->mode, ModePlay);
    ASSERT_NE(shell.form->map, nullptr);
    EXPECT_TRUE(Printed(shell, "Music file does not exist"));
}

// A new game chosen through the menus, from the main menu and from the
// in-game menu, in an archive that holds the first level of episode 1 but
// not that of episode 2. A level that loads is entered; one that does not
// brings the skill page back once, its message on the console, and Escape
// climbs the pages again.
TEST(ShellLevel, NewGameFromEachMenuEntersTheLevelOrComesBackOnce) {
    enum From { MainMenu, MainMenuAfterAFailedMapCommand, InGameMenu };
    struct Case {
        From from;
        int episode;
        bool loads;
    } cases[] = {
        {MainMenu, 1, true},   {MainMenu, 2, false},  {MainMenuAfterAFailedMapCommand, 2, false},
        {InGameMenu, 1, true}, {InGameMenu, 2, false},
    };
    TempDir dir;
    const std::vector<uint8_t> map = WriteMap(RoomRow(2));
    const std::vector<uint8_t> grp = WriteGrp({{"E1L1.MAP", map}});
    ShellFixtureOptions options;
    options.archive = dir.Write("zvelta.grp", std::string(grp.begin(), grp.end()));
    auto failures = [](const ShellFixture& shell) {
        auto lines = shell.ConsoleLines();
        return std::count(lines.begin(), lines.end(), "Map does not exist");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "from " << c.from << ", episode " << c.episode);
        ShellFixture shell(options);
        TForm1& f = *shell.form;
        // Where the title hands over to the menu.
        f.mode = ModeMenu;
        f.phase = 10;
        f.menu = f.MainMenuPage();
        f.menuCursor = 0;
        f.menuDepth = 0;
        const Map* before = nullptr;
        if (c.from != MainMenu) {
            shell.TypeLine(c.from == InGameMenu ? "map e1l1.map" : "map nosuch.map");
            shell.Frame();
            ConsoleToggleNow();
        }
        if (c.from == InGameMenu) {
            ASSERT_EQ(f.mode, ModePlay);
            before = f.map.get();
            shell.KeyDown(VK_ESCAPE);
            ASSERT_EQ(f.phase, 9);
        }
        const uint8_t mode = f.mode, phase = f.phase;
        const auto failedBefore = failures(shell);

        shell.KeyDown(VK_RETURN);  // NEW GAME
        for (int i = 1; i < c.episode; ++i) shell.KeyDown(VK_DOWN);
        shell.KeyDown(VK_RETURN);  // the episode
        shell.KeyDown(VK_RETURN);  // the skill highlighted first
        ASSERT_EQ(f.phase, 11);
        for (int i = 0; i < 6; ++i) {  // the wait, the load, and frames after it
            shell.Advance(1000);
            shell.Frame();
        }

        if (c.loads) {
            EXPECT_EQ(f.mode, ModePlay);
            EXPECT_EQ(f.phase, 8);
            EXPECT_EQ(f.mouseLook, 1);
            ASSERT_NE(f.map, nullptr);
            EXPECT_NE(f.map.get(), before);
            EXPECT_STREQ(f.mapName, "E1L1.MAP");
            continue;
        }
        EXPECT_EQ(f.mode, mode);
        EXPECT_EQ(f.phase, phase);
        EXPECT_EQ(f.menu, skillMenu);
        EXPECT_EQ(f.menuDepth, 2);
        EXPECT_EQ(f.map.get(), before);
        EXPECT_EQ(failures(shell), failedBefore + 1);
        shell.KeyDown(VK_ESCAPE);
        EXPECT_EQ(f.menu, episodeMenu);
        shell.KeyDown(VK_ESCAPE);
        EXPECT_EQ(f.menu, c.from == InGameMenu ? f.InGameMenuPage() : f.MainMenuPage());
        EXPECT_EQ(f.menuDepth, 0);
        if (c.from == InGameMenu) {
            shell.KeyDown(VK_ESCAPE);
            EXPECT_EQ(f.phase, 8);  // back to flying the level kept
        }
    }
}

// A map file of the user's, named by its path: a good one is entered like
// any level; a damaged one is named with what is wrong, and the level being
// flown stays, with the viewpoint where it was.
TEST(ShellLevel, AUserMapFileLoadsAndADamagedOneKeepsTheLevelFlown) {
    TempDir dir;
    const std::vector<uint8_t> good = WriteMap(RoomRow(2));
    const std::string goodPath = dir.Write("mine.map", std::string(good.begin(), good.end()));
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModeMenu;
    shell.TypeLine("map " + goodPath);
    shell.Frame();
    ASSERT_EQ(f.mode, ModePlay);
    ASSERT_NE(f.map, nullptr);
    EXPECT_EQ(f.map->sectorCount, 2);
    const Map* flown = f.map.get();
    shell.render->MoveForward(3.0f);
    const float x = shell.render->pos[0], z = shell.render->pos[2];

    // A file of another version gets the game's own message; one cut short
    // or lying about its counts is named with what is wrong.
    std::string lying(good.begin(), good.end());
    lying[20] = '\x7f';  // the sector count
    struct Case {
        const char* name;
        std::string bytes;
        std::string message;  // "" for "Map PATH: ..."
    } cases[] = {
        {"short.map", std::string(good.begin(), good.begin() + 10), ""},
        {"lying.map", lying, ""},
        {"junk.map", std::string(300, '\x7f'), "Incorrect map version"},
        {"empty.map", "", ""},
    };
    for (const Case& c : cases) {
        const std::string path = dir.Write(c.name, c.bytes);
        shell.TypeLine("map " + path);
        shell.Frame();
        EXPECT_EQ(f.mode, ModePlay) << c.name;
        EXPECT_EQ(f.phase, 8) << c.name;
        EXPECT_EQ(f.map.get(), flown) << c.name;
        EXPECT_FLOAT_EQ(shell.render->pos[0], x) << c.name;
        EXPECT_FLOAT_EQ(shell.render->pos[2], z) << c.name;
        const auto lines = shell.ConsoleLines();
        EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                                [&](const std::string& l) {
                                    return c.message.empty() ? l.rfind("Map " + path + ":", 0) == 0 : l == c.message;
                                }))
            << c.name << ": no line names the file and its fault: " << lines[lines.size() - 4] << " / " << lines[lines.size() - 3] << " / " << lines[lines.size() - 2];
    }
}

// The menu's actions act on the form whose menu the item is chosen in, even
// when it is not the last one made.
TEST(ShellLevel, AMenuChoiceActsOnTheFormItWasMadeIn) {
    ShellFixture first;
    ShellFixture second;
    ASSERT_EQ(Form1, second.form.get());
    for (TForm1* f : {first.form.get(), second.form.get()}) {
        f->mode = ModeMenu;
        f->phase = 10;
        f->menu = f->MainMenuPage();
        f->menuCursor = 0;
        f->menuDepth = 0;
    }
    first.KeyDown(VK_RETURN);  // NEW GAME
    first.KeyDown(VK_RETURN);  // the first episode
    first.KeyDown(VK_RETURN);  // the skill highlighted first
    EXPECT_EQ(first.form->phase, 11);
    EXPECT_EQ(first.form->menu, skillMenu);
    EXPECT_EQ(second.form->phase, 10);
    EXPECT_EQ(second.form->menu, second.form->MainMenuPage());
    EXPECT_EQ(second.form->menuDepth, 0);
}
