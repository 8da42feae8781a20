/*
 * Asks SDL for display 0's modes, sorts each readable one by bits per pixel into a 16-bit or a
 * 32-bit list without repeats, and reports the desktop's own depth by the same rule.
 */
#include "render/dx/DisplayMode.h"

#include <SDL.h>

#include "render/Render.h"
#include "render/dx/DxState.h"

namespace {

// 16 or 32 for the two lists, 0 for formats in neither.
int ListDepth(Uint32 format) { return ModeListDepth(SDL_BITSPERPIXEL(format)); }

void AddMode(VideoModeList* list, int w, int h) {
    // SDL lists a size again for each refresh rate and pixel format, so the same width and height
    // can arrive many times.
    for (int i = 0; i < list->count; ++i)
        if (list->modes[i][0] == w && list->modes[i][1] == h) return;
    if (list->count >= 64) return;
    list->modes[list->count][0] = w;
    list->modes[list->count][1] = h;
    ++list->count;
}

}  // namespace

void ListDisplayModes(VideoModeList* modes16, VideoModeList* modes32) {
    modes16->count = 0;
    modes32->count = 0;
    if (!LoadDirectDrawLibrary()) return;
    // SDL returns a negative count on failure; the loop then does not run and both lists stay
    // empty.
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        AddDisplayMode(mode.w, mode.h, SDL_BITSPERPIXEL(mode.format), modes16, modes32);
    }
}

void AddDisplayMode(int width, int height, int bitsPerPixel, VideoModeList* modes16, VideoModeList* modes32) {
    int d = ModeListDepth(bitsPerPixel);
    if (d == 16) AddMode(modes16, width, height);
    if (d == 32) AddMode(modes32, width, height);
}

int DesktopDepth() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    return ListDepth(mode.format) == 16 ? 16 : 32;
}
