// The program's form in a real window on the platform's services, driven
// frame by frame by a window test: keys as the form receives them, console
// lines typed into the in-window console, frames read back as presented.
//
//   RunningForm program(kDriverOpenGL);   // settings: that renderer, 640x480
//   program.ToMainMenu();
//   program.Key(kEnter);
//   RgbFrame f = program.Capture();
#pragma once

#include <cstdint>
#include <string>

#include "platform/Forms.h"
#include "render/FrameCapture.h"
#include "shell/Main.h"
#include "support/TempDir.h"

namespace keys {
constexpr uint16_t kUp = 38, kDown = 40, kLeft = 37, kRight = 39, kEnter = 13, kEscape = 27, kSpace = 32;
}

class RunningForm {
public:
    // On the demo data, or the archives in dataDirectory.
    explicit RunningForm(int driver, const std::string& dataDirectory = ZANDREL_BUILD_DATA_DIR);
    ~RunningForm();

    void Frame();
    // Frames for at least ms milliseconds.
    void Run(uint32_t ms);
    void Key(uint16_t key, int times = 1);
    // Moves the menu cursor to `row` of the page shown with the arrow keys;
    // a failure when a page's worth of presses does not reach it.
    void CursorTo(int row);
    // Types a line into the in-window console and closes it again.
    void Command(const std::string& line);
    // From the start to the main menu, skipping the intro and the title.
    void ToMainMenu();
    // NEW GAME, the first episode, the highlighted skill; then the wait and
    // the load.
    void NewGame();
    // Chooses the DRIVER value with the in-game menu's options page and
    // applies it, then returns to play.
    void SwitchTo(int driver);
    // The menu cursor held on its first frame for the next frame.
    RgbFrame CaptureStill();
    // The menu background alone: a page without banner, title or items.
    RgbFrame CaptureBackground();
    RgbFrame Capture();
    // Kept in $ZANDREL_TEST_SHOTS when it is set.
    void Save(const RgbFrame& f, const std::string& name);

    TForm1* form = nullptr;

private:
    TempDir dir_;
    TApplication app_;
};

// Whether a line of the console holds text.
bool ConsoleHas(const std::string& text);
