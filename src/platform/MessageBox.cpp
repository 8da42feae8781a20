/*
 * Shows an error box through SDL, or prints to standard error when video is not initialised or the
 * box fails.
 */
#include "platform/MessageBox.h"

#include <SDL.h>

#include <cstdio>

void ShowMessageBox(const char* text, const char* caption) {
    if (SDL_WasInit(SDL_INIT_VIDEO) &&
        SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, text, nullptr) == 0)
        return;
    fprintf(stderr, "%s: %s\n", caption, text);
}
