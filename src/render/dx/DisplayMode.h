// Display modes through SDL: the lists the renderers offer (the switch of
// the window between windowed and full screen is platform/WindowMode.h).
#pragma once

#include "platform/Handles.h"
#include "platform/WindowMode.h"

struct VideoModeList;

// Fills the 16-bit and 32-bit lists (counts first set to 0) from the
// display's modes: 16-bit formats to the first, 24/32-bit to the second;
// each (width, height) once per list, at most 64. Leaves them empty when
// the video subsystem is not available.
void ListDisplayModes(VideoModeList* modes16, VideoModeList* modes32);
// One display mode of that many bits per pixel into its list (15 and 16 go
// to the first, 24 and 32 to the second, other depths nowhere); a size
// already listed or a full list takes nothing.
void AddDisplayMode(int width, int height, int bitsPerPixel, VideoModeList* modes16, VideoModeList* modes32);

// Bits per pixel of the desktop: 16, or 32 for 24/32-bit formats.
int DesktopDepth();
