#include "platform/Tick.h"

#include <SDL.h>

uint32_t GetTickCount() {
    // SDL_GetTicks64 never wraps; the program expects a 32-bit tick that does.
    return static_cast<uint32_t>(SDL_GetTicks64());
}

void Sleep(uint32_t milliseconds) { SDL_Delay(milliseconds); }
