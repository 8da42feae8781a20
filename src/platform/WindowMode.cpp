/*
 * Moves a window between windowed, a full-screen display mode and the desktop's own full screen,
 * through SDL. Entering either full screen first records the window's rectangle in a map shared by
 * these functions, then stretches the window over its display, then asks SDL for the switch.
 * Leaving reverses the switch, puts the recorded rectangle back and forgets it.
 */
#include "platform/WindowMode.h"

#include <SDL.h>

#include <map>

namespace {
// Where each window was before it went full screen, to put it back there.
std::map<WindowHandle, SDL_Rect>& WindowedPlaces() {
    static std::map<WindowHandle, SDL_Rect> places;
    return places;
}

// A null window, or one whose display SDL cannot tell, counts as being on display 0.
int DisplayOf(WindowHandle window) {
    int index = window ? SDL_GetWindowDisplayIndex(window) : 0;
    return index < 0 ? 0 : index;
}

// The display's mode of that size and depth; false when it has none.
bool FindDisplayMode(int display, int width, int height, int depth, SDL_DisplayMode& found) {
    // ModeListDepth below yields only 16, 32 or 0, so a request for 24 has to become 32 to match
    // anything.
    const int want = depth == 24 ? 32 : depth;
    // An SDL error gives a negative count, which skips the loop and reports no mode.
    const int n = SDL_GetNumDisplayModes(display);
    for (int i = 0; i < n; ++i) {
        SDL_DisplayMode mode;
        if (SDL_GetDisplayMode(display, i, &mode) != 0) continue;
        if (mode.w != width || mode.h != height || ModeListDepth(SDL_BITSPERPIXEL(mode.format)) != want) continue;
        found = mode;
        return true;
    }
    return false;
}

// Keeps where a window is before it covers the display.
void RememberWindowedPlace(WindowHandle window) {
    // A window already full screen has the display's rectangle, which would overwrite the windowed
    // one when going from one full screen to another.
    if (WindowIsFullScreen(window)) return;
    SDL_Rect was;
    SDL_GetWindowPosition(window, &was.x, &was.y);
    SDL_GetWindowSize(window, &was.w, &was.h);
    WindowedPlaces()[window] = was;
}

// The window itself covers the display first: without a window manager
// nobody else moves or resizes it.
void CoverDisplay(WindowHandle window, int display, int width, int height) {
    // These values stand if SDL cannot give the bounds.
    SDL_Rect bounds{0, 0, width, height};
    SDL_GetDisplayBounds(display, &bounds);
    SDL_SetWindowPosition(window, bounds.x, bounds.y);
    // A size of 0 means the display's own: ApplyDesktopFullScreen passes 0 x 0, which on a 1920 x
    // 1080 display gives 1920 x 1080.
    SDL_SetWindowSize(window, width > 0 ? width : bounds.w, height > 0 ? height : bounds.h);
}
}  // namespace

int ModeListDepth(int bitsPerPixel) {
    if (bitsPerPixel == 15 || bitsPerPixel == 16) return 16;
    if (bitsPerPixel == 24 || bitsPerPixel == 32) return 32;
    return 0;
}

ModeResult ApplyDisplayMode(WindowHandle window, int width, int height, int depth) {
    if (!window) return ModeResult::NoWindow;
    if (depth == 0) {
        // A desktop full screen of 1920 x 1080 asked for 1920 x 1080 windowed stays as it is;
        // asked for 640 x 480 it is left.
        if (WindowIsDesktopFullScreen(window)) {
            int w = 0, h = 0;
            SDL_GetWindowSize(window, &w, &h);
            if (w == width && h == height) return ModeResult::Ok;
        }
        return LeaveFullScreen(window);
    }
    const int display = DisplayOf(window);
    SDL_DisplayMode mode;
    if (!FindDisplayMode(display, width, height, depth, mode)) return ModeResult::NoSuchMode;
    if (SDL_SetWindowDisplayMode(window, &mode) != 0) return ModeResult::Refused;
    // Has to come before CoverDisplay, which moves and resizes the window.
    RememberWindowedPlace(window);
    CoverDisplay(window, display, width, height);
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN) != 0) return ModeResult::Refused;
    return ModeResult::Ok;
}

ModeResult LeaveFullScreen(WindowHandle window) {
    if (!window) return ModeResult::NoWindow;
    auto& places = WindowedPlaces();
    // Read before the switch below clears the flag; a window that was not full screen keeps its
    // present place.
    const bool wasFull = WindowIsFullScreen(window);
    if (SDL_SetWindowFullscreen(window, 0) != 0) return ModeResult::Refused;
    auto place = places.find(window);
    if (wasFull && place != places.end()) {
        SDL_SetWindowSize(window, place->second.w, place->second.h);
        SDL_SetWindowPosition(window, place->second.x, place->second.y);
    }
    places.erase(window);
    return ModeResult::Ok;
}

bool DisplayHasMode(WindowHandle window, int width, int height, int depth) {
    SDL_DisplayMode mode;
    return SDL_WasInit(SDL_INIT_VIDEO) && FindDisplayMode(DisplayOf(window), width, height, depth, mode);
}

ModeResult ApplyDesktopFullScreen(WindowHandle window) {
    if (!window) return ModeResult::NoWindow;
    RememberWindowedPlace(window);
    CoverDisplay(window, DisplayOf(window), 0, 0);
    if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return ModeResult::Refused;
    return ModeResult::Ok;
}

bool WindowIsDesktopFullScreen(WindowHandle window) {
    // SDL's desktop flag contains the plain full-screen bit plus one more, so both must be set;
    // testing for non-zero would also accept a real mode change.
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
}

bool WindowIsFullScreen(WindowHandle window) {
    return window && (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
}

bool UsableWindowArea(WindowHandle window, int& width, int& height) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(DisplayOf(window), &usable) != 0) return false;
    int top = 0, left = 0, bottom = 0, right = 0;
    // Without a window manager there is no frame (and SDL says so).
    if (window) SDL_GetWindowBordersSize(window, &top, &left, &bottom, &right);
    // With 1920 x 1040 usable and borders of 30 above and 1 on the other sides, the result is 1918
    // x 1009.
    width = usable.w - left - right;
    height = usable.h - top - bottom;
    return width > 0 && height > 0;
}
