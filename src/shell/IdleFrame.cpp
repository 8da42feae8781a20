// The frame loop, run whenever the application is idle.
#include <SDL.h>

#include "console/Console.h"
#include "platform/Tick.h"
#include "shell/Main.h"

namespace {
// Until a renderer draws the frames, the client area is cleared through
// the window's own surface.
void ClearWindow(WindowHandle window) {
    if (SDL_Surface* surface = SDL_GetWindowSurface(window)) {
        SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
        SDL_UpdateWindowSurface(window);
    }
}
}  // namespace

void TForm1::IdleFrame(bool& done) {
    done = false;
    if (minimized) {
        Sleep(10);
        return;
    }
    ClearWindow(Handle());
    if (!consoleInWindow) ConsolePollInput(Handle());
    ++frameCount;
    // Without a renderer's presentation to pace it, the loop would spin.
    Sleep(10);
}
