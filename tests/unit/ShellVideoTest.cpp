// VideoRestart and the frame loop's own steps: the viewpoint survives a mode
// change, a refused mode brings the old one back, the timer counts frames.
#include <gtest/gtest.h>

#include <algorithm>

#include "console/Console.h"
#include "shell/VideoModes.h"
#include "support/ShellFixture.h"

// Drives the form's video restart and frame step through a recording renderer, then compares the
// logged calls with the window size and the screen globals. A request is written to vidWidth,
// vidHeight and vidDepth first, and takes effect only when the restart runs. Tests that swap the
// renderer do so through the global activeRender, which the form draws on.
TEST(ShellVideo, RestartKeepsTheViewpointAndAppliesTheNewSize) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    RecordingRender& r = *shell.render;
    r.SetPosX(1.5f);
    r.SetPosY(-2.0f);
    r.SetPosZ(3.25f);
    r.SetPitch(0.5f);
    r.SetYaw(-1.0f);
    r.SetRoll(0.25f);
    f.vidWidth = 800;
    f.vidHeight = 600;
    char line[] = "vid_restart";
    f.RunConsoleLine(line);
    EXPECT_EQ(r.Log("ChangeResolution"), std::vector<std::string>{"ChangeResolution 800 600 0"});
    EXPECT_EQ(f.ClientWidth(), 800);
    EXPECT_EQ(screenWidth, 800);
    EXPECT_EQ(screenHeight, 600);
    EXPECT_FLOAT_EQ(r.pos[0], 1.5f);
    EXPECT_FLOAT_EQ(r.pos[1], -2.0f);
    EXPECT_FLOAT_EQ(r.pos[2], 3.25f);
    EXPECT_FLOAT_EQ(r.pitch, 0.5f);
    EXPECT_FLOAT_EQ(r.yaw, -1.0f);
    EXPECT_FLOAT_EQ(r.roll, 0.25f);
}

namespace {
// Refuses the first mode asked for and takes every later one.
struct RefusingOnce : RecordingRender {
    using RecordingRender::RecordingRender;
    void ChangeResolution(int w, int h, int d) override {
        // The flag must be set before the base call: the first call sets it to true, the second,
        // with refused now true, clears it. Both calls still reach the base, so both appear in the
        // log.
        failChangeResolution = !refused;
        refused = true;
        RecordingRender::ChangeResolution(w, h, d);
    }
    bool refused = false;
};
}  // namespace

TEST(ShellVideo, ARefusedModeBringsTheOldOneBackButKeepsTheRequest) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    RefusingOnce refusing(640, 480, false);
    activeRender = &refusing;
    f.vidWidth = 1024;
    f.vidHeight = 768;
    f.VideoRestart();
    // The local renderer is destroyed before the fixture, so the global must stop pointing at it
    // first.
    activeRender = shell.render;
    EXPECT_EQ(refusing.Log("ChangeResolution"),
              (std::vector<std::string>{"ChangeResolution 1024 768 0", "ChangeResolution 640 480 0"}));
    EXPECT_EQ(screenWidth, 640);
    EXPECT_EQ(screenHeight, 480);
    EXPECT_EQ(f.ClientWidth(), 640);
    EXPECT_EQ(f.vidWidth, 1024);  // the request stays, and is stored at close
    const auto lines = shell.ConsoleLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), "Could not change video settings"), lines.end());
}

TEST(ShellVideo, TimerTurnsTheFrameCountIntoFramesPerSecond) {
    ShellFixture shell;
    for (int i = 0; i < 7; ++i) shell.Frame();
    EXPECT_EQ(shell.form->frameCount, 7);
    // The count of 7 becomes fps undivided, so it is a rate per second only if the timer fires
    // once a second.
    shell.form->Timer1Timer();
    EXPECT_EQ(shell.form->fps, 7);
    EXPECT_EQ(shell.form->frameCount, 0);
}

TEST(ShellVideo, MinimisedLoopDrawsNothing) {
    ShellFixture shell;
    shell.form->minimized = 1;
    // Drops calls logged during set-up, so an empty list speaks for this one step.
    shell.render->ClearLog();
    EXPECT_FALSE(shell.Frame());
    EXPECT_TRUE(shell.render->calls.empty());
    EXPECT_EQ(shell.form->frameCount, 0);
}

TEST(ShellVideo, ASizeNoWindowCanHaveIsRefusedBeforeTheRenderer) {
    struct Case {
        int32_t width, height, depth;
    };
    // Each case has one bad value; the last keeps the current 640x480, so only its depth of 24 can
    // cause the refusal.
    for (const Case& c : {Case{100000, 480, 0}, Case{640, 0, 0}, Case{-5, 480, 0}, Case{640, 480, 24}}) {
        ShellFixture shell;
        TForm1& f = *shell.form;
        f.vidWidth = c.width;
        f.vidHeight = c.height;
        f.vidDepth = c.depth;
        f.VideoRestart();
        EXPECT_TRUE(shell.render->Log("ChangeResolution").empty()) << c.width << "x" << c.height << "x" << c.depth;
        const std::vector<std::string> lines = shell.ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Could not change video settings"), lines.end());
        EXPECT_EQ(screenWidth, 640);
        EXPECT_EQ(f.ClientWidth(), 640);
    }
}
