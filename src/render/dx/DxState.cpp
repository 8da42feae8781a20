/*
 * Defines the shared failure flag and text, and starts SDL's video at most once, remembering
 * failure too.
 */
#include "render/dx/DxState.h"

#include <SDL.h>

#include <cstdlib>
#include <cstring>

int errorFlag = 0;
char errorText[256] = {};
int savedFpuControl = 0;

bool LoadDirectDrawLibrary() {
    static int loaded = -1;  // -1 not tried yet; never released once loaded
    const char* off = std::getenv("ZANDREL_NO_DIRECTDRAW");
    // Tested on every call, even after a successful load.
    if (off && *off && std::strcmp(off, "0") != 0) return false;
    if (loaded < 0) loaded = SDL_InitSubSystem(SDL_INIT_VIDEO) == 0 ? 1 : 0;
    return loaded == 1;
}
