// VideoRestart and the frame loop's own steps: the viewpoint survives a mode
// change, a refused mode brings the old one back, the timer counts frames.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "console/Console.h"
#include "shell/Menu.h"
#include "shell/VideoModes.h"
#include "support/ShellFixture.h"

// Drives the form's video restart and frame loop against a recording renderer, so that each test
// can compare the calls made with the sizes the form and the globals end up holding. A test writes
// the wanted mode into the form's vid fields or picks it in the options menu, triggers the
// restart, then reads the renderer's log, the console lines and the screen size. Refusals are
// covered at two points: by the renderer, which leads to a second call with the old mode, and
// ahead of it, which leaves the log empty. The last steps of the frame loop checked here are the
// frame counter and the minimised state.
TEST(ShellVideo, RestartKeepsTheViewpointAndAppliesTheNewSize) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    RecordingRender& r = *shell.render;
    // Six different non-zero values, so a component that is reset or swapped with another during
    // the restart shows up below.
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
        // Set before the base call: the first call sees refused still false and so fails, and the
        // second, which asks for the old mode back, goes through.
        failChangeResolution = !refused;
        refused = true;
        RecordingRender::ChangeResolution(w, h, d);
    }
    bool refused = false;
};
}  // namespace

// A refused mode brings the one in use back, and the settings keep that
// one, so that the next start does not ask for the refused mode again; the
// options still show what was asked for.
TEST(ShellVideo, ARefusedModeBringsTheOldOneBackAndIsNotStored) {
    struct Case {
        const char* what;
        std::function<void(TForm1&)> ask;
        std::string asked;
        int windowedShown;  // WINDOWED afterwards: the request stays shown
    };
    const Case cases[] = {
        {"a larger window", [](TForm1& f) { f.vidWidth = 1024, f.vidHeight = 768, f.VideoRestart(); },
         "ChangeResolution 1024 768 0", 1},
        {"full screen from the options", [](TForm1& f) {
             // Enter (13) on the first item switches WINDOWED from 1 to 0, which asks for the same
             // 640x480 at depth 16 instead of 0.
             f.menu = optionsMenu;
             f.menuCursor = 0;  // WINDOWED
             f.MenuKey(13);
         }, "ChangeResolution 640 480 16", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ShellFixture shell;
        TForm1& f = *shell.form;
        RefusingOnce refusing(640, 480, false);
        activeRender = &refusing;
        c.ask(f);
        // Put back before FormClose and before the end of the loop body, since refusing is
        // destroyed ahead of shell and the global would be left dangling.
        activeRender = shell.render;
        EXPECT_EQ(refusing.Log("ChangeResolution"), (std::vector<std::string>{c.asked, "ChangeResolution 640 480 0"}));
        EXPECT_EQ(screenWidth, 640);
        EXPECT_EQ(screenHeight, 480);
        EXPECT_EQ(f.ClientWidth(), 640);
        EXPECT_EQ(currentDepth, 0);
        EXPECT_EQ(WindowedItem().itemValue, c.windowedShown);
        const auto lines = shell.ConsoleLines();
        EXPECT_NE(std::find(lines.begin(), lines.end(), "Could not change video settings"), lines.end());
        // Closing the form writes the settings file, so it has to come before the read.
        f.FormClose();
        const std::string written = shell.dir.Read("zandrel.ini");
        for (const char* line : {"vid_width=640\n", "vid_height=480\n", "vid_depth=0\n"})
            EXPECT_NE(written.find(line), std::string::npos) << line << " in\n" << written;
    }
}

TEST(ShellVideo, TimerTurnsTheFrameCountIntoFramesPerSecond) {
    ShellFixture shell;
    for (int i = 0; i < 7; ++i) shell.Frame();
    EXPECT_EQ(shell.form->frameCount, 7);
    // The handler is called by hand, so no real time passes: the seven frames counted become fps
    // and the count starts again from 0.
    shell.form->Timer1Timer();
    EXPECT_EQ(shell.form->fps, 7);
    EXPECT_EQ(shell.form->frameCount, 0);
}

TEST(ShellVideo, MinimisedLoopDrawsNothing) {
    ShellFixture shell;
    shell.form->minimized = 1;
    shell.render->ClearLog();
    EXPECT_FALSE(shell.Frame());
    EXPECT_TRUE(shell.render->calls.empty());
    EXPECT_EQ(shell.form->frameCount, 0);
}

TEST(ShellVideo, ASizeNoWindowCanHaveIsRefusedBeforeTheRenderer) {
    struct Case {
        int32_t width, height, depth;
    };
    // Each case spoils one value and keeps the others usable: width too large, height zero, width
    // negative, depth 24.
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
