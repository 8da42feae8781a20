/*
 * Sorts display modes into a 16-bit and a 32-bit list and moves a window between windowed and full
 * screen through SDL. Listing and switching share one depth rule, so a mode found in the 32-bit
 * list is matched again by a request for 32. Going full screen stores the window's place in a map
 * that the way back reads and clears.
 */
#include "render/dx/DisplayMode.h"

#include <SDL.h>

#include <map>

#include "render/Render.h"
#include "render/dx/DxState.h"

namespace {

int ListDepthOfBits(int bits) {
    if (bits == 15 || bits == 16) return 16;
    if (bits == 24 || bits == 32) return 32;
    return 0;
}

// 16 or 32 for the two lists, 0 for formats in neither.
int ListDepth(Uint32 format) { return ListDepthOfBits(SDL_BITSPERPIXEL(format)); }

void AddMode(VideoModeList* list, int w, int h) {
    // SDL reports one size several times, once per refresh rate and pixel format, so the scan
    // folds these into a single entry.
    for (int i = 0; i < list->count; ++i)
        if (list->modes[i][0] == w && list->modes[i][1] == h) return;
    if (list->count >= 64) return;
    list->modes[list->count][0] = w;
    list->modes[list->count][1] = h;
    ++list->count;
}

// Where each window was before it went full screen, to put it back there.
std::map<WindowHandle, SDL_Rect>& WindowedPlaces() {
    static std::map<WindowHandle, SDL_Rect> places;
    return places;
}

int DisplayOf(WindowHandle window) {
    // A null window, or one whose display SDL cannot tell (a negative index), counts as being on
    // display 0.
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return index < 0 ? 0 : index;
}

}  // namespace

void ListDisplayModes(VideoModeList* modes16, VideoModeList* modes32) {
    modes16->count = 0;
    modes32->count = 0;
    if (!LoadDirectDrawLibrary()) return;
    int n = SDL_GetNumDisplayModes(0);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(0, i, &mode) != 0) continue;
        AddDisplayMode(mode.w, mode.h, SDL_BITSPERPIXEL(mode.format), modes16, modes32);
    }
}

void AddDisplayMode(int width, int height, int bitsPerPixel, VideoModeList* modes16, VideoModeList* modes32) {
    int d = ListDepthOfBits(bitsPerPixel);
    if (d == 16) AddMode(modes16, width, height);
    if (d == 32) AddMode(modes32, width, height);
}

int DesktopDepth() {
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) != 0) return 32;
    return ListDepth(mode.format) == 16 ? 16 : 32;
}

ModeResult ApplyDisplayMode(WindowHandle window, int width, int height, int depth) {
    if (!window) return ModeResult::NoWindow;
    auto& places = WindowedPlaces();
    if (depth == 0) {
        // The flag must be read before the switch clears it. A window that was already windowed
        // keeps its present size, and its stored place is dropped either way, so that the next
        // switch records a fresh one.
        bool wasFull = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
        if (SDL_SetWindowFullscreen(window, 0) != 0) return ModeResult::Refused;
        auto place = places.find(window);
        if (wasFull && place != places.end()) {
            SDL_SetWindowSize(window, place->second.w, place->second.h);
            SDL_SetWindowPosition(window, place->second.x, place->second.y);
        }
        places.erase(window);
        return ModeResult::Ok;
    }
    // ListDepth yields 0, 16 or 32, so an unconverted 24 would match no mode.
    int want = depth == 24 ? 32 : depth;
    int display = DisplayOf(window);
    int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        if (mode.w != width || mode.h != height || ListDepth(mode.format) != want) continue;
        if (SDL_SetWindowDisplayMode(window, &mode) != 0) return ModeResult::Refused;
        // Going from one full-screen mode to another must not overwrite the stored place with
        // full-screen bounds.
        if (!(SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN)) {
            SDL_Rect was;
            SDL_GetWindowPosition(window, &was.x, &was.y);
            SDL_GetWindowSize(window, &was.w, &was.h);
            places[window] = was;
        }
        // The window itself covers the mode first: without a window manager
        // nobody else resizes it.
        SDL_Rect bounds{0, 0, width, height};
        SDL_GetDisplayBounds(display, &bounds);
        SDL_SetWindowPosition(window, bounds.x, bounds.y);
        SDL_SetWindowSize(window, width, height);
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) return ModeResult::Refused;
        return ModeResult::Ok;
    }
    return ModeResult::NoSuchMode;
}
