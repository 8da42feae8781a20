// The frame loop, run whenever the application is idle (the timer that turns
// its frame count into frames per second is in Form1.cpp).
#include "audio/Music.h"
#include "console/Console.h"
#include "platform/Forms.h"
#include "platform/StartupTrace.h"
#include "platform/Tick.h"
#include "shell/Main.h"

void TForm1::IdleFrame(bool& done) {
    // A paced loop comes back here many times while it waits: the pads and
    // held keys are read once a frame, not on each of those passes.
    if (!minimized) {
        if (uint32_t wait = frameLimiter.Wait(Now())) {
            WaitForMessage(wait);
            done = false;
            return;
        }
    }
    ControlsFrame();
    if (minimized) {
        Sleep(10);
        done = false;
        return;
    }
    if (resizePending) FollowWindowSize();
    activeRender->BeginFrame();
    const bool firstIntroFrame = mode == ModeIntro && !introStarted;
    switch (mode) {
        case ModeIntro: IntroFrame(); break;
        case ModeTitle: TitleFrame(); break;
        case ModePlay: PlayFrame(); break;
        case ModeAnim: AnimFrame(); break;
        case ModeLoadMap: LoadMapFrame(); break;
        case ModeMenu: MenuFrame(); break;
        default: break;
    }
    if (!consoleInWindow) {
        ConsolePollInput(Handle());
        if (ConsoleCommandReady()) {
            // A line with an argument, or an empty one, leaves the frame
            // here, unshown, and the loop waits for the next message. The
            // renderer is the one that began it: no command with an
            // argument replaces it.
            std::string line = ConsoleTakeCommand();
            if (!RunConsoleLine(line.data())) {
                activeRender->AbandonFrame();
                return;
            }
        }
    }
    ++frameCount;
    if (showFps) DrawFpsLine();
    activeRender->EndFrame();
    if (firstIntroFrame) StartupMark("first-picture");
    if (screenshotPending) SaveScreenshot();
    StartPendingMusic(Handle());
    done = false;
}
