// The in-window console panel through the recording renderer: its slide,
// its toggle, what it draws and where the projection every renderer shares
// puts it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/Console.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Poly.h"
#include "platform/Terminal.h"
#include "support/RecordingRender.h"

namespace {
void InWindow(int width, int height, GroupFile* archive = nullptr, Art* art = nullptr) {
    TerminalClose();
    consoleInWindow = 1;
    ConsoleSetup(archive, width, height, art);
}

// Slides for ms milliseconds after the panel's own clock.
void Elapse(int ms) { ConsoleSlideUntil(static_cast<uint32_t>(slideClock) + static_cast<uint32_t>(ms)); }

// Where the shared projection puts a camera-space point on a W x H output.
float ScreenX(const PolyVertex& v, float W) { return W / 2 + v.x / v.z * W / 2; }
float ScreenY(const PolyVertex& v, float W, float H) { return H / 2 - v.y / v.z * W / 2; }
}  // namespace

TEST(ConsolePanel, SlidesOpenAndClosedAtTwoMillisecondsAPixel) {
    struct Case {
        int width, height, open;
    };
    for (const Case& c : {Case{800, 600, -300}, Case{640, 480, -240}}) {
        SCOPED_TRACE(c.height);
        InWindow(c.width, c.height);
        ConsoleStartClosing();
        Elapse(2);
        EXPECT_EQ(consoleOffset, -c.height);  // hidden, and at rest
        EXPECT_EQ(consoleMotion, 0);
        EXPECT_EQ(consoleOpenOffset, c.open);
        EXPECT_FALSE(ConsoleIsOpen());

        ConsoleToggle();
        EXPECT_TRUE(ConsoleIsOpen());
        EXPECT_EQ(consoleState, 1);
        const int travel = c.height + c.open;  // pixels, 2 ms each
        Elapse(2 * travel - 2);
        EXPECT_EQ(consoleOffset, c.open - 1);
        Elapse(2);
        EXPECT_EQ(consoleOffset, c.open);
        Elapse(40);
        EXPECT_EQ(consoleOffset, c.open);
        EXPECT_EQ(consoleMotion, 0);

        ConsoleToggle();
        EXPECT_FALSE(ConsoleIsOpen());
        Elapse(2 * travel);
        EXPECT_EQ(consoleOffset, -c.height);
        Elapse(2);
        EXPECT_EQ(consoleOffset, -c.height);
        EXPECT_EQ(consoleMotion, 0);
    }
}

TEST(ConsolePanel, ToggleReversesAMotionAndToggleNowJumps) {
    InWindow(800, 600);
    ConsoleStartClosing();
    Elapse(2);
    ConsoleToggle();
    Elapse(100);  // 50 pixels down
    EXPECT_EQ(consoleOffset, -550);
    ConsoleToggle();  // reversed at once
    EXPECT_EQ(consoleMotion, -1);
    EXPECT_FALSE(ConsoleIsOpen());
    Elapse(20);
    EXPECT_EQ(consoleOffset, -560);
    ConsoleToggle();
    ConsoleToggle();  // twice in one frame: the motion it had
    EXPECT_EQ(consoleMotion, -1);

    // The jumping toggle: open at once, closed at once from rest, and from
    // an opening motion back to half height, closing.
    ConsoleToggleNow();
    EXPECT_EQ(consoleOffset, -300);
    EXPECT_TRUE(ConsoleIsOpen());
    Elapse(2);
    EXPECT_EQ(consoleMotion, 0);
    ConsoleToggleNow();
    EXPECT_EQ(consoleOffset, -600);
    EXPECT_FALSE(ConsoleIsOpen());
    Elapse(2);
    ConsoleToggle();
    Elapse(10);
    ConsoleToggleNow();
    EXPECT_EQ(consoleOffset, -300);
    EXPECT_EQ(consoleMotion, -1);
}

TEST(ConsolePanel, DrawsBackgroundRowsAndCursorWhereTheProjectionPutsThem) {
    RecordingRender render(800, 600);
    Art art;
    GroupFile grp;
    ASSERT_TRUE(grp.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    InWindow(800, 600, &grp, &art);
    render.ClearLog();
    ConsoleDraw();  // hidden: nothing
    EXPECT_TRUE(render.calls.empty());

    consoleOffset = -300;
    ConsolePrintf("hello\n");
    ConsoleKey('m');
    ConsoleDraw();
    std::vector<std::string> names = render.Names();
    std::vector<std::string> expect = {"BeginOverlay", "BeginScene", "DrawPoly", "EndScene", "BeginScene", "BeginText", "SelectFont"};
    for (int i = 0; i < consoleRows; ++i) expect.push_back("DrawText");
    expect.insert(expect.end(), {"EndText", "EndScene", "BeginScene", "DrawPoly", "EndScene", "EndOverlay"});
    EXPECT_EQ(names, expect);

    // The rows: 12 pixels apart, the prompt row's cell at O + 12 * 47 + 12.
    std::vector<const RecordingRender::Call*> texts = render.Of("DrawText");
    ASSERT_EQ(texts.size(), 48u);
    EXPECT_EQ(texts[47]->args.substr(0, 17), "16 276 0xFFFFFFFF");
    EXPECT_EQ(texts[0]->args.substr(0, 11), "16 -288 0xF");
    EXPECT_NE(texts[45]->args.find("hello"), std::string::npos);
    EXPECT_NE(texts[47]->args.find(">m"), std::string::npos);

    // The background covers the full width from row O to O + H; the cursor
    // the pixels 16 + 8 * column to 23 + 8 * column, O + 12 * row + 15 to
    // O + 12 * row + 26.
    const PolyVertex* b = consoleBackground.vertices.get();
    EXPECT_FLOAT_EQ(ScreenX(b[0], 800), 0);
    EXPECT_FLOAT_EQ(ScreenX(b[1], 800), 800);
    EXPECT_FLOAT_EQ(ScreenY(b[0], 800, 600), 300);
    EXPECT_FLOAT_EQ(ScreenY(b[2], 800, 600), -300);
    EXPECT_EQ(consoleBackground.flags, 0x90u);
    EXPECT_EQ(b[0].colour, 0xff6c6c6cu);
    const PolyVertex* c = consoleCursor.vertices.get();
    ASSERT_EQ(inputColumn, 2);
    EXPECT_NEAR(ScreenX(c[0], 800), 32, 1e-3);
    EXPECT_NEAR(ScreenX(c[1], 800), 39, 1e-3);
    EXPECT_NEAR(ScreenY(c[3], 800, 600), 279, 1e-3);
    EXPECT_NEAR(ScreenY(c[0], 800, 600), 290, 1e-3);
    EXPECT_EQ(consoleCursor.texture, nullptr);
    EXPECT_EQ(c[2].colour, 0xffffffffu);
    ConsoleFreeResources();
}

TEST(ConsolePanel, SetupMakesFontAndFilmBackgroundAndSurvivesAMissingFilm) {
    RecordingRender render(800, 600);
    Art art;
    GroupFile grp;
    ASSERT_TRUE(grp.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    InWindow(800, 600, &grp, &art);
    EXPECT_EQ(render.Count("AddFont"), 1);
    EXPECT_EQ(render.Count("SelectFont"), 1);
    EXPECT_EQ(render.Count("CreateTexture"), 1);
    ASSERT_NE(consoleBackground.texture, nullptr);
    EXPECT_EQ(consoleBackground.texture->width, 512);
    EXPECT_EQ(consoleBackground.texture->height, 256);
    EXPECT_NE(consoleBackground.texture->pixels[100 * 512 + 160], 0);  // frame 0 is there
    // The film's palette slot is held until the resources are freed.
    int slot = consoleBackground.texture->palette;
    EXPECT_EQ(art.paletteInUse[slot], 1);
    render.ClearLog();
    ConsoleReleaseDeviceTexture();
    ConsoleRecreateDeviceTexture();
    EXPECT_EQ(render.Log(), (std::vector<std::string>{"FreeTexture 512x256 15 0", "CreateTexture 512x256 15 0"}));
    ConsoleFreeResources();
    EXPECT_EQ(art.paletteInUse[slot], 0);
    EXPECT_EQ(consoleBackground.texture, nullptr);

    GroupFile empty;
    InWindow(800, 600, &empty, &art);
    EXPECT_EQ(consoleBackground.texture, nullptr);
    EXPECT_EQ(std::string(consoleLines[consoleRows - 3]).substr(0, 29), "Animation file does not exist");
    consoleOffset = -300;
    render.ClearLog();
    ConsoleDraw();
    EXPECT_EQ(render.Count("DrawPoly"), 2);
    ConsoleFreeResources();
}

// Restarts resize the console each time: the font stays registered once per
// renderer, and a renderer made in its place registers it again.
TEST(ConsolePanel, ResizeRegistersTheFontOncePerRenderer) {
    RecordingRender render(800, 600);
    GroupFile grp;
    ASSERT_TRUE(grp.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    InWindow(800, 600, &grp);
    RenderFont* font = consoleFont;
    ASSERT_NE(font, nullptr);
    for (int i = 0; i < 3; ++i) ConsoleResize(i % 2 ? 640 : 800, i % 2 ? 480 : 600);
    EXPECT_EQ(render.Count("AddFont"), 1);
    EXPECT_EQ(render.Count("SelectFont"), 4);  // each resize still selects it
    EXPECT_EQ(consoleFont, font);

    ConsoleForgetFont();  // the renderer is replaced
    RecordingRender next(800, 600);
    ConsoleResize(800, 600);
    ConsoleResize(800, 600);
    EXPECT_EQ(next.Count("AddFont"), 1);
    EXPECT_NE(consoleFont, nullptr);
    ConsoleFreeResources();
}
