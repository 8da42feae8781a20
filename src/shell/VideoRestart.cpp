// Re-applying the video settings without losing the viewpoint.
#include <exception>

#include "console/Console.h"
#include "platform/FreeMemory.h"
#include "platform/Terminal.h"
#include "platform/WindowMode.h"
#include "shell/Menu.h"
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
    if (depth == 0) FitClientTo(screenWidth, screenHeight);
}

void TForm1::VideoRestart() {
    // "vid_width 100000" would reach the window system cut to 16 bits and
    // be reported as a success: a size no window can have is refused here,
    // as a renderer refuses a mode it cannot show; so is a window larger
    // than the desktop.
    if (!UsableVideoMode(vidWidth, vidHeight, vidDepth) || (vidDepth == 0 && !WindowFits(vidWidth, vidHeight))) {
        ConsolePrintf("Could not change video settings\n");
        StoreModeInUse();
        return;
    }
    ApplyVideoMode(vidWidth, vidHeight, vidDepth);
}

void TForm1::FitClientTo(int width, int height) {
    if (ClientWidth() != width) SetClientWidth(width);
    if (ClientHeight() != height) SetClientHeight(height);
}

void TForm1::ApplyVideoMode(int width, int height, int depth) {
    Render* r = activeRender;
    const Viewpoint view = SaveViewpoint(r);
    const int savedWidth = screenWidth, savedHeight = screenHeight, savedDepth = currentDepth;

    ConsoleSetScreenSize(width, height);
    currentDepth = depth;
    FitClientTo(screenWidth, screenHeight);
    ShowForDepth(depth);
    bool changed = true;
    try {
        r->ChangeResolution(screenWidth, screenHeight, depth);
        // A renderer that draws in the window as it is when the screen
        // cannot be covered has not changed the mode either.
        if (depth != 0 && Handle() && !WindowIsFullScreen(Handle())) {
            ConsolePrintf("Could not change video settings\n");
            changed = false;
        }
    } catch (const std::exception& e) {
        ConsolePrintf("%s", e.what());
        changed = false;
    }
    if (!changed) {
        // The mode in use comes back, and is what the settings keep; the
        // options still show what was asked for.
        ConsoleSetScreenSize(savedWidth, savedHeight);
        currentDepth = savedDepth;
        ShowForDepth(savedDepth);
        r->ChangeResolution(screenWidth, screenHeight, savedDepth);
        StoreModeInUse();
    }
    FitClientTo(screenWidth, screenHeight);
    art.RestoreAllTextures();
    ConsoleResize(screenWidth, screenHeight);
    if (changed) ShowModeInOptions();

    RestoreViewpoint(r, view);
    if (mouseLook) AcquireMouse();
    ReturnFreeMemory();  // the textures and buffers of the previous mode
}

void TForm1::StoreModeInUse() {
    vidWidth = screenWidth;
    vidHeight = screenHeight;
    vidDepth = currentDepth;
}

void TForm1::ShowModeInOptions() {
    if (int i = FindVideoMode(screenWidth, screenHeight); i >= 0) resolutionValue = i;
    windowedValue = currentDepth == 0 ? 1 : 0;
    bitDepthKind = currentDepth == 0 ? kMenuDisabled : kMenuBitDepth;
    if (currentDepth == 16) bitDepthValue = 0;
    if (currentDepth == 32) bitDepthValue = 1;
}

bool TForm1::WindowFits(int width, int height) const {
    int roomWidth = 0, roomHeight = 0;
    if (!services_.usableDesktop || !services_.usableDesktop(Handle(), roomWidth, roomHeight)) return true;
    return width <= roomWidth && height <= roomHeight;
}
