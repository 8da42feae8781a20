// The window as people resize it: the picture follows its size, and
// Alt+Enter takes it to full screen and back.
#include "console/Console.h"
#include "platform/WindowMode.h"
#include "shell/Main.h"
#include "shell/VideoModes.h"

void TForm1::FollowWindowSize() {
    resizePending = false;
    // A full-screen mode decides the size itself; a minimised window has none.
    if (!Handle() || currentDepth != 0 || minimized) return;
    const int width = ClientWidth(), height = ClientHeight();
    if (width < 1 || height < 1 || (width == screenWidth && height == screenHeight)) return;
    ApplyVideoMode(width, height, 0);
    // Over the desktop the window goes back to its own size: that one stays
    // the size to store.
    if (!WindowIsDesktopFullScreen(Handle())) StoreModeInUse();
}

void TForm1::ToggleFullScreen() {
    if (!Handle()) return;
    if (currentDepth != 0) {
        vidDepth = 0;
        VideoRestart();
        return;
    }
    if (WindowIsDesktopFullScreen(Handle())) {
        if (LeaveFullScreen(Handle()) != ModeResult::Ok) ConsolePrintf("Could not change video settings\n");
        FollowWindowSize();
        return;
    }
    if (DisplayHasMode(Handle(), screenWidth, screenHeight, 32)) {
        vidDepth = 32;
        VideoRestart();
        if (currentDepth != 0) return;
    }
    // The display has no mode of this size, or refused it: the window
    // covers the desktop as it is.
    if (ApplyDesktopFullScreen(Handle()) != ModeResult::Ok) {
        ConsolePrintf("Could not change video settings\n");
        LeaveFullScreen(Handle());
    }
    FollowWindowSize();
}
