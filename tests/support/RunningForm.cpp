/*
 * Drives the real form in an SDL window by calling its key handlers directly, with Key running one
 * pass of IdleFrame after each press. The menu helpers are built from such presses and timed runs,
 * and check where the form ended up. Captures arm the active renderer, run one frame and read it
 * back.
 */
#include "support/RunningForm.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "console/Console.h"
#include "platform/Png.h"
#include "platform/Tick.h"
#include "shell/Menu.h"
#include "shell/PlatformServices.h"

using namespace keys;

RunningForm::RunningForm(int driver, const std::string& dataDirectory) {
    consoleInWindow = 1;
    dir_.Write("zandrel.ini", "[zandrel]\nrenderer=" + std::to_string(driver) + "\nvid_width=640\nvid_height=480\n");
    StartupOptions options;
    options.configPath = dir_.File("zandrel.ini");
    options.dataDirectory = dataDirectory;
    app_.Initialize();
    app_.CreateForm(std::make_unique<TForm1>(PlatformShellServices(options)));
    form = Form1;
    SDL_ShowWindow(form->Handle());
    // Frames that must match exactly: no flicker, no changing numbers.
    form->flickerRandom = [] { return 127; };
}

// dir_ is declared before app_, so the settings folder is removed only after the application
// object is gone.
RunningForm::~RunningForm() { app_.Shutdown(); }

void RunningForm::Frame() {
    SDL_PumpEvents();
    // Events queued by the desktop are dropped, so a stray key or mouse move does not mix with the
    // test's input.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    bool done = true;
    form->IdleFrame(done);
}

void RunningForm::Run(uint32_t ms) {
    const uint32_t start = GetTickCount();
    // One frame runs even when ms is 0, and the unsigned difference stays right when the tick
    // wraps.
    do Frame();
    while (GetTickCount() - start < ms);
}

void RunningForm::Key(uint16_t key, int times) {
    for (int i = 0; i < times; ++i) {
        uint16_t k = key;
        form->FormKeyDown(k, {});
        Frame();
    }
}

void RunningForm::Command(const std::string& line) {
    // This is a toggle, so the console must be closed on entry; otherwise the line would be typed
    // after closing it.
    ConsoleToggleNow();
    for (char c : line) form->FormKeyPress(c);
    char enter = 13;
    form->FormKeyPress(enter);
    ConsoleToggleNow();
    Frame();
}

void RunningForm::CursorTo(int row) {
    // Only Down is pressed, so a row above the cursor can be reached only by wrapping round.
    for (int i = 0; i < 16 && form->menuCursor != row; ++i) Key(kDown);
    EXPECT_EQ(form->menuCursor, row) << "the cursor does not move on this page";
}

void RunningForm::ToMainMenu() {
    Run(100);
    Key(kSpace);
    Run(400);
    Key(kSpace);
    Run(400);
    // A failed ASSERT leaves this function only; the calling test carries on unless it checks for
    // the failure.
    ASSERT_EQ(form->mode, ModeMenu);
    ASSERT_EQ(form->menu, mainMenu);
}

void RunningForm::NewGame() {
    CursorTo(0);
    Key(kEnter);
    Key(kEnter);
    Key(kEnter);
    Run(2700);
    ASSERT_EQ(form->mode, ModePlay);
    ASSERT_TRUE(form->map);
}

void RunningForm::SwitchTo(int driver) {
    Key(kEscape);   // in-game menu
    // The press counts follow the order of the menu items, so a reordered page needs new counts
    // here.
    Key(kDown, 4);  // OPTIONS
    Key(kEnter);
    Key(kDown, 3);  // DRIVER
    for (int i = 0; i < 4 && DriverItem().itemValue != driver; ++i) Key(kRight);
    Key(kEnter);
    Key(kEscape);
    Key(kEscape);   // back in play
    ASSERT_EQ(form->phase, 8);
    Run(100);
}

RgbFrame RunningForm::CaptureStill() {
    form->cursorFrame = 0;
    form->phaseTime = GetTickCount();
    return Capture();
}

RgbFrame RunningForm::CaptureBackground() {
    static MenuItem blank[] = {{"", nullptr, 0, kTwoColumns, 0}, {nullptr, nullptr, 0, 0, 0}};
    MenuItem* shown = form->menu;
    form->menu = blank;
    RgbFrame frame = Capture();
    form->menu = shown;
    return frame;
}

RgbFrame RunningForm::Capture() {
    FrameCapture* capture = FrameCaptureOf(activeRender);
    EXPECT_TRUE(capture);
    RgbFrame frame;
    if (!capture) return frame;
    // The request has to come before the frame it is to catch.
    capture->CaptureNextFrame();
    Frame();
    EXPECT_TRUE(capture->TakeCapturedFrame(frame));
    return frame;
}

void RunningForm::Save(const RgbFrame& f, const std::string& name) {
    if (const char* keep = getenv("ZANDREL_TEST_SHOTS"))
        WritePng(std::string(keep) + "/" + name, f.width, f.height, 3, f.rgb.data());
}

bool ConsoleHas(const std::string& text) {
    for (int r = 0; consoleLines && r < consoleRows; ++r)
        if (std::string(consoleLines[r]).find(text) != std::string::npos) return true;
    return false;
}
