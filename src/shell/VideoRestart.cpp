// Re-applying the video settings without losing the viewpoint.
#include <exception>

#include "console/Console.h"
#include "platform/Terminal.h"
#include "shell/Main.h"
#include "shell/VideoModes.h"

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
    Render* r = activeRender;
    const float x = r->GetPosX(), y = r->GetPosY(), z = r->GetPosZ();
    const float pitch = r->GetPitch(), yaw = r->GetYaw(), roll = r->GetRoll();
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

    r->SetPosX(x);
    r->SetPosY(y);
    r->SetPosZ(z);
    r->SetPitch(pitch);
    r->SetYaw(yaw);
    r->SetRoll(roll);
    if (mouseLook) AcquireMouse();
}
