/*
 * Takes screenshots of the whole display through a shell command and retries until one satisfies
 * the caller, which here can be a pixel-by-pixel comparison of an area.
 */
#include "support/XScreen.h"

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "support/TempDir.h"

bool ScreenUntil(PngImage& shot, const std::function<bool(const PngImage&)>& accept, int attempts) {
    TempDir dir;
    const std::string path = dir.File("screen.png");
    const std::string command = "import -window root " + path + " 2>/dev/null";
    for (int attempt = 0; attempt < attempts; ++attempt) {
        SDL_PumpEvents();
        SDL_Delay(50);
        // A failed screenshot uses up an attempt too, so 30 attempts wait at least 1.5 seconds in
        // all.
        if (std::system(command.c_str()) != 0 || !ReadPng(path, &shot)) continue;
        if (accept(shot)) return true;
    }
    return false;
}

int ScreenAreaUnlike(int left, int top, int w, int h, const std::function<bool(int, int, const uint8_t*)>& matches) {
    // Stays at the full area when no screenshot could be read.
    int unlike = w * h;
    PngImage last;
    ScreenUntil(last, [&](const PngImage& shot) {
        // Each screenshot starts afresh, so the result describes the last one examined.
        unlike = w * h;
        if (left + w > shot.width || top + h > shot.height) return false;
        unlike = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                unlike += !matches(x, y, &shot.pixels[(size_t(top + y) * shot.width + left + x) * shot.channels]);
        return unlike == 0;
    });
    return unlike;
}
