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
#include <functional>
#include <memory>
#include <string>

#include "shell/Main.h"
#include "support/RecordingRender.h"
#include "support/TempDir.h"

// A sound engine that keeps what it was asked to play.
class RecordingSound : public SoundEngine {
public:
    struct Play {
        const SoundSample* sample;
        int32_t group;
    };
    std::vector<Play> plays;
    std::vector<std::string> log;  // "SetMuted 1", "SetChannelGroup 0 1", ...

    int32_t IsReady() override { return 1; }
    void SetChannelGroup(int32_t channel, int32_t group) override;
    int32_t PlaySound(const SoundSample* sample, int32_t group, int32_t looping) override;
    void StopChannel(int32_t channel) override;
    void SetMuted(int32_t muted) override;
};

struct ShellFixtureOptions {
    std::string settings;            // the settings file's text before start
    int ready = 1;                   // the renderer's IsReady answer for drivers 0 and 1
    // When set, the IsReady answer of each renderer made, by its driver
    // (in place of ready, for the software renderer too).
    std::function<int(int driver)> readyOf;
    int desktopWidth = 0, desktopHeight = 0;  // the usable desktop; 0 for one that cannot say
    VideoModeList offered16 = {};    // what the renderer's GetVideoModes hands out
    VideoModeList offered32 = {};
    bool create = true;              // run FormCreate
    bool separateConsole = false;    // the console of the terminal, not the window's
    std::string archive;             // the group archive ("" for the demo one)
    std::string voiceArchive;        // the voice archive ("" for none)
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
    RecordingSound* sound = nullptr;
    // The sound slots played, in order, each as the lowest slot holding its
    // sample (15 to 18 share theirs); -1 for a sample of no slot.
    std::vector<int> SlotsPlayed() const;
    std::vector<int> driversCreated;    // DRIVER values the factory was asked for
    struct Made {
        int driver, width, height, depth;
        bool operator==(const Made&) const = default;
    };
    std::vector<Made> made;             // each request to the factory
};

// The demo archive the build generates.
std::string DemoArchivePath();
