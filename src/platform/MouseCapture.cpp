/*
 * Reports mouse support and focus and switches pointer capture through SDL; a null window has no
 * focus and cannot capture.
 */
#include "platform/MouseCapture.h"

#include <SDL.h>

// The mouse comes with the video subsystem.
bool MouseSupportAvailable() { return SDL_WasInit(SDL_INIT_VIDEO) != 0; }

bool WindowHasInputFocus(WindowHandle window) {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_INPUT_FOCUS) != 0;
}

bool CaptureMouse(WindowHandle window, bool on) {
    if (!window) return false;
    SDL_SetWindowGrab(window, on ? SDL_TRUE : SDL_FALSE);
    // The grab call returns nothing, so relative mode alone decides the result.
    return SDL_SetRelativeMouseMode(on ? SDL_TRUE : SDL_FALSE) == 0;
}
