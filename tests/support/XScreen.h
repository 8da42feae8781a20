// The whole X display as a picture, for tests of what a window shows.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/Png.h"

// Screenshots of the root window (ImageMagick's import) until accept holds
// for one, pumping SDL's events between them: the server may not have drawn
// the last request yet. False when none is accepted in the attempts; shot
// is the last one taken.
bool ScreenUntil(PngImage& shot, const std::function<bool(const PngImage&)>& accept, int attempts = 30);

// Pixels of the screen's w x h area at (left, top) for which matches(x, y,
// rgb) is false (x, y from the area's corner), in the first screenshot
// that has none, else in the last one; all of them where the area is not on
// the screen.
int ScreenAreaUnlike(int left, int top, int w, int h, const std::function<bool(int, int, const uint8_t*)>& matches);
