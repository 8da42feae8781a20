// The main form without a window: the demo archive, a recording renderer
// and a tick the test moves by hand.
//
//   ShellFixture shell;                 // constructed, FormCreate has run
//   shell.Advance(150);                 // the tick moves on
//   shell.Frame();                      // one pass of the frame loop
//   shell.KeyDown(VK_ESCAPE);
//   EXPECT_EQ(shell.form->mode, ModeTitle);
//
// Settings are read from and written to a file in a temporary folder;
// what the renderer received is in render->calls.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "shell/Main.h"
#include "support/RecordingRender.h"
#include "support/TempDir.h"

struct ShellFixtureOptions {
    std::string settings;            // the settings file's text before start
    int ready = 1;                   // the renderer's IsReady answer for drivers 0 and 1
    VideoModeList offered16 = {};    // what the renderer's GetVideoModes hands out
    VideoModeList offered32 = {};
    bool create = true;              // run FormCreate
};

class ShellFixture {
public:
    explicit ShellFixture(const ShellFixtureOptions& options = {});
    ~ShellFixture();

    void Advance(uint32_t ms) { now += ms; }
    // One pass of the frame loop; returns the done flag it left.
    bool Frame();
    void KeyDown(uint16_t key, ShiftState shift = {});
    // Types text as key presses, then Enter.
    void TypeLine(const std::string& text);
    // The lines the console holds, oldest first.
    std::vector<std::string> ConsoleLines() const;

    TempDir dir;
    uint32_t now = 100000;
    std::unique_ptr<TForm1> form;
    RecordingRender* render = nullptr;  // the one the form created last
    std::vector<int> driversCreated;    // DRIVER values the factory was asked for
};

// The demo archive the build generates.
std::string DemoArchivePath();
