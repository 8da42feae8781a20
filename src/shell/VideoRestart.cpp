// Re-applying the video settings without losing the viewpoint.
#include <exception>

#include "console/Console.h"
#include "platform/Terminal.h"
#include "shell/Main.h"
#include "shell/Settings.h"
#include "shell/VideoModes.h"
#include "shell/Viewpoint.h"

void TForm1::ShowForDepth(int depth) {
    // One window serves both: in full screen it is the application's window.
    if (depth != 0 && !consoleInWindow) {
        consoleInWindow = 1;
        ConsoleEndOutputLine();
        TerminalClose();
        ConsoleStartClosing();
    }
    activeRender->SetWindow(Handle());
    if (depth == 0) {
        SetClientWidth(screenWidth);
        SetClientHeight(screenHeight);
    }
}

void TForm1::VideoRestart() {
    // "vid_width 100000" would reach the window system cut to 16 bits and
    // be reported as a success: a size no window can have is refused here,
    // as a renderer refuses a mode it cannot show.
    if (!UsableVideoMode(vidWidth, vidHeight, vidDepth)) {
        ConsolePrintf("Could not change video settings\n");
        return;
    }
    Render* r = activeRender;
    const Viewpoint view = SaveViewpoint(r);
    const int savedWidth = screenWidth, savedHeight = screenHeight, savedDepth = currentDepth;

    screenWidth = vidWidth;
    screenHeight = vidHeight;
    currentDepth = vidDepth;
    SetClientWidth(screenWidth);
    SetClientHeight(screenHeight);
    ShowForDepth(vidDepth);
    try {
        r->ChangeResolution(screenWidth, screenHeight, vidDepth);
    } catch (const std::exception& e) {
        // The mode in use comes back; the requested values stay stored.
        ConsolePrintf("%s", e.what());
        screenWidth = savedWidth;
        screenHeight = savedHeight;
        currentDepth = savedDepth;
        ShowForDepth(savedDepth);
        r->ChangeResolution(screenWidth, screenHeight, savedDepth);
    }
    SetClientWidth(screenWidth);
    SetClientHeight(screenHeight);
    art.RestoreAllTextures();
    ConsoleResize(screenWidth, screenHeight);

    RestoreViewpoint(r, view);
    if (mouseLook) AcquireMouse();
}
