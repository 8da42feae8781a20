// The menu pages, keys and text editing, driven through the form without a
// window: the recording renderer shows what is drawn, a fake tick the time.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/Anm.h"
#include "shell/Main.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"
#include "support/MenuFormTest.h"
#include "support/RecordingRender.h"

namespace {
constexpr uint16_t kLeft = 37, kUp = 38, kRight = 39, kDown = 40, kEnter = 13, kEscape = 27;

class MenuTest : public MenuFormTest {};

TEST_F(MenuTest, CursorWrapsAtBothEndsOfAPage) {
    form().menu = mainMenu;
    form().MenuKey(kUp);
    EXPECT_STREQ(mainMenu[form().menuCursor + 1].caption, "QUIT");
    form().MenuKey(kDown);
    EXPECT_EQ(form().menuCursor, 0);
    EXPECT_EQ(shell.SlotsPlayed(), (std::vector<int>{12, 12}));
}

TEST_F(MenuTest, EscapeGoesBackOnePageAndDoesNothingAtTheFirst) {
    form().menu = mainMenu;
    form().MenuKey(kEscape);
    EXPECT_EQ(form().menu, mainMenu);
    EXPECT_TRUE(shell.SlotsPlayed().empty());

    // NEW GAME, then the second episode: the skill page opens on its second
    // skill and Escape returns to the episode highlighted before.
    form().MenuKey(kEnter);
    ASSERT_EQ(form().menu, episodeMenu);
    form().MenuKey(kDown);
    form().MenuKey(kEnter);
    EXPECT_EQ(form().menu, skillMenu);
    EXPECT_EQ(form().menuCursor, 1);
    EXPECT_EQ(form().episode, 2);
    EXPECT_EQ(form().menuDepth, 2);
    form().MenuKey(kEscape);
    EXPECT_EQ(form().menu, episodeMenu);
    EXPECT_EQ(form().menuCursor, 1);
    form().MenuKey(kEscape);
    EXPECT_EQ(form().menu, mainMenu);
    EXPECT_EQ(form().menuCursor, 0);
    EXPECT_EQ(form().menuDepth, 0);
    EXPECT_EQ(shell.SlotsPlayed(), (std::vector<int>{13, 12, 13, 14, 14}));
}

// Left and Right on the value items, from a chosen value.
TEST_F(MenuTest, ValueKeysClampWrapOrStayByKind) {
    struct Case {
        MenuItem* page;
        const char* caption;
        int from;
        uint16_t key;
        int to;
    } cases[] = {
        {startServerMenu, "PLAYERS", 32, kRight, 32}, {startServerMenu, "PLAYERS", 2, kLeft, 2},
        {startServerMenu, "PLAYERS", 16, kRight, 17}, {startServerMenu, "PORT", 65535, kRight, 0},
        {startServerMenu, "PORT", 0, kLeft, 65535},   {connectMenu, "PORT", 1234, kLeft, 1233},
        {optionsMenu, "DRIVER", 0, kLeft, 2},         {optionsMenu, "DRIVER", 2, kRight, 0},
        {startServerMenu, "PUBLIC", 1, kLeft, 0},     {startServerMenu, "DEDICATED", 0, kRight, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.caption) + " from " + std::to_string(c.from));
        MenuItem& item = Highlight(c.page, c.caption);
        item.itemValue = c.from;
        form().MenuKey(c.key);
        EXPECT_EQ(item.itemValue, c.to);
    }
}

TEST_F(MenuTest, ChoosingAModeOrDriverWithArrowsAppliesNothing) {
    SetModes({{640, 480}, {800, 600}, {1024, 768}});
    MenuItem& resolution = Highlight(optionsMenu, "RESOLUTION");
    form().MenuKey(kLeft);
    EXPECT_EQ(resolution.itemValue, 2);
    EXPECT_EQ(form().vidWidth, 640);
    EXPECT_EQ(render().Count("ChangeResolution"), 0);

    Render* running = activeRender;
    MenuItem& driver = Highlight(optionsMenu, "DRIVER");
    form().MenuKey(kLeft);
    form().MenuKey(kEscape);
    EXPECT_EQ(driver.itemValue, 1);
    EXPECT_EQ(activeRender, running);
}

// Where the banner, the value column and the two cursors go on both layouts.
TEST_F(MenuTest, PagesPlaceBannerValuesAndCursors) {
    const Art& art = form().art;
    struct Case {
        MenuItem* page;
        const char* caption;
        int left, right;
        const char* value;  // first tile of the value column, or null
    } cases[] = {
        {mainMenu, "OPTIONS", 40, 280, nullptr},
        {optionsMenu, "DRIVER", 14, 306, "SOFTWARE"},
        {startServerMenu, "NAME", 14, 306, "Untitled_"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.caption);
        MenuItem& item = Highlight(c.page, c.caption);
        form().cursorFrame = 4;
        form().phaseTime = Tick();
        render().ClearLog();
        form().DrawMenu();
        const std::vector<std::string> log = render().Log();
        ASSERT_GE(log.size(), 4u);
        EXPECT_EQ(log.front(), "Begin2D");
        EXPECT_EQ(log.back(), "End2D");
        const int banner = c.page[0].row;
        EXPECT_EQ(log[1], "DrawTile " + std::to_string(160 - art.tileSizeX[banner] / 2) + " 8 0xFF808080 " +
                              std::to_string(banner));
        const int w = art.tileSizeX[2817];
        const std::string y = std::to_string(item.row - 3);
        EXPECT_EQ(log[log.size() - 3], "DrawTile " + std::to_string(c.left - w / 2) + " " + y + " 0xFF808080 2817");
        EXPECT_EQ(log[log.size() - 2], "DrawTile " + std::to_string(c.right - w / 2) + " " + y + " 0xFF808080 2817");
        if (c.value) {
            const std::string first = "DrawTile " + std::to_string(c.page[0].itemValue) + " " +
                                      std::to_string(item.row) + " 0xFFC0C0C0 " + std::to_string(c.value[0] + 2875);
            EXPECT_NE(std::find(log.begin(), log.end(), first), log.end()) << first;
        }
    }
}

// Every 50 ms the cursor turns one frame of seven, then starts over.
TEST_F(MenuTest, CursorTurnsThroughSevenFramesAndStartsOver) {
    form().menu = mainMenu;
    form().phase = 10;
    form().cursorFrame = 0;
    form().phaseTime = Tick();
    std::vector<std::string> drawn;
    for (int i = 0; i < 8; ++i) {
        Advance(51);
        render().ClearLog();
        form().DrawMenu();
        const std::vector<std::string> log = render().Log();
        ASSERT_GE(log.size(), 2u);
        const std::string& cursor = log[log.size() - 2];
        drawn.push_back(cursor.substr(cursor.rfind(' ') + 1));
    }
    EXPECT_EQ(drawn, (std::vector<std::string>{"2814", "2815", "2816", "2817", "2818", "2819", "2813", "2814"}));
}

TEST_F(MenuTest, BitDepthWhileWindowedIsDarkShowsNoValueAndIgnoresKeys) {
    MenuItem& depth = Highlight(optionsMenu, "BIT DEPTH");
    ASSERT_EQ(depth.itemKind, kMenuDisabled);
    for (uint16_t key : {kLeft, kRight, kEnter}) form().MenuKey(key);
    EXPECT_EQ(depth.itemValue, 0);
    EXPECT_EQ(form().vidDepth, 0);
    EXPECT_EQ(render().Count("ChangeResolution"), 0);
    EXPECT_EQ(shell.SlotsPlayed(), (std::vector<int>{12, 12, 13}));

    render().ClearLog();
    form().DrawMenu();
    // The caption starts at x 32 in the dark colour; nothing is drawn in the
    // value column on its row.
    bool darkCaption = false;
    for (const auto* call : render().Of("DrawTile")) {
        int x = 0, y = 0;
        unsigned colour = 0;
        ASSERT_EQ(sscanf(call->args.c_str(), "%d %d 0x%X", &x, &y, &colour), 3);
        if (y != depth.row) continue;
        if (x == 32) darkCaption = colour == 0xff404040;
        EXPECT_LT(x, optionsMenu[0].itemValue) << call->Text();
    }
    EXPECT_TRUE(darkCaption);
}

TEST_F(MenuTest, TextItemsEditAtTheirEndAndStopWhenFull) {
    MenuItem& name = Highlight(startServerMenu, "NAME");
    for (char c : std::string("x!#")) form().MenuTypeChar(c);  // '#' is not typed
    EXPECT_STREQ(name.text, "Untitledx!");
    EXPECT_EQ(shell.SlotsPlayed(), (std::vector<int>{12, 12}));
    form().MenuKey(kLeft);
    form().MenuTypeChar(8);
    EXPECT_STREQ(name.text, "Untitled");
    form().MenuKey(kRight);
    EXPECT_STREQ(name.text, "Untitled");

    MenuItem& ip = Highlight(connectMenu, "IP");
    for (int i = 0; i < 50; ++i) form().MenuTypeChar('1');
    EXPECT_EQ(strlen(ip.text), 35u);
    Highlight(startServerMenu, "NAME");
    for (int i = 0; i < 50; ++i) form().MenuTypeChar('a');
    EXPECT_EQ(strlen(name.text), 31u);

    // Typing goes nowhere on other kinds of item.
    Highlight(connectMenu, "PORT");
    form().MenuTypeChar('5');
    EXPECT_EQ(strlen(ip.text), 35u);
}

// The items that leave the menus: a new game, back to the title, quitting.
TEST_F(MenuTest, LeavingItemsStartAGameReturnToTheTitleOrClose) {
    // From the in-game menu: the third episode's page and its first skill.
    form().mode = ModePlay;
    form().phase = 9;
    form().menu = inGameMenu;
    form().MenuKey(kEnter);
    form().MenuKey(kUp);
    form().MenuKey(kEnter);
    EXPECT_EQ(form().episode, 3);
    form().MenuKey(kUp);
    form().MenuKey(kEnter);
    EXPECT_EQ(form().phase, 11);
    EXPECT_STREQ(form().mapName, "E3L1.MAP");
    EXPECT_EQ(shell.SlotsPlayed().back(), 4);  // skill 1: slot 15, the sample of slot 4
    EXPECT_EQ(form().menuDepth, 0);
    EXPECT_EQ(form().menu, skillMenu);

    // QUIT TO TITLE: the intro again from its start (the menus left it on
    // its still), with the map kept.
    form().MenuFrame();
    ASSERT_EQ(form().introAnim->currentFrame, 30);
    form().map = std::make_unique<Map>(form().archive.get(), "e1l1.map", &form().art);
    Map* loaded = form().map.get();
    form().phase = 9;
    Highlight(inGameMenu, "QUIT TO TITLE");
    form().MenuKey(kEnter);
    EXPECT_EQ(form().mode, ModeIntro);
    EXPECT_EQ(form().phase, 0);
    EXPECT_EQ(form().map.get(), loaded);
    ASSERT_TRUE(form().introAnim);
    EXPECT_EQ(form().introAnim->currentFrame, 0);
    for (int i = 0; i < 2; ++i) {  // the first frame may start the intro's clock
        Advance(101);
        shell.Frame();
    }
    EXPECT_EQ(form().introAnim->currentFrame, 1);  // the intro's first step
    EXPECT_EQ(form().map.get(), loaded);

    // QUIT closes the form, which stores the settings.
    SoundItem().itemValue = 0;
    Highlight(mainMenu, "QUIT");
    form().MenuKey(kEnter);
    EXPECT_TRUE(form().Closing());
    EXPECT_NE(shell.dir.Read("zandrel.ini").find("sound=0"), std::string::npos);
}

TEST_F(MenuTest, APendingNewGameHoldsTheCursorButKeysStillAct) {
    form().menu = skillMenu;
    form().mode = 5;
    form().phase = 10;
    form().phaseTime = Tick();
    Advance(60);
    form().DrawMenu();
    EXPECT_EQ(form().cursorFrame, 1);

    form().phase = 11;
    form().phaseTime = Tick();
    for (int i = 0; i < 10; ++i) {
        Advance(200);
        form().DrawMenu();
    }
    EXPECT_EQ(form().cursorFrame, 1);
    EXPECT_EQ(form().mode, 5);
    form().MenuKey(kDown);
    EXPECT_EQ(form().menuCursor, 1);
    Advance(501);
    form().DrawMenu();
    EXPECT_EQ(form().mode, 4);
}
}  // namespace
