// The one game window's mode: windowed or covering a full-screen display
// mode, whether a full screen took, and how large a window the desktop
// has room for.
#pragma once

#include "platform/Handles.h"

// 16 for 15- and 16-bit pixel formats, 32 for 24- and 32-bit ones, 0 for
// any other.
int ModeListDepth(int bitsPerPixel);

enum class ModeResult { Ok, NoWindow, NoSuchMode, Refused };
// depth 0: windowed (a window that was full screen gets its place and size
// back); 16 or 32: full screen in a display mode of that size and depth
// (24 counts as 32).
ModeResult ApplyDisplayMode(WindowHandle window, int width, int height, int depth);
// Windowed again, a full screen of either kind left for the window's
// earlier place and size.
ModeResult LeaveFullScreen(WindowHandle window);

// Whether the window covers a full-screen mode now (the desktop's own
// included).
bool WindowIsFullScreen(WindowHandle window);

// Whether the display of window has a mode of that size and depth (24
// counts as 32).
bool DisplayHasMode(WindowHandle window, int width, int height, int depth);

// The window covers its display in the desktop's own mode: no mode change,
// the window simply takes the display's size. ApplyDisplayMode with depth 0
// at that size leaves it so (a renderer setting itself up windowed at the
// window's size); at any other size it puts the window back.
ModeResult ApplyDesktopFullScreen(WindowHandle window);
bool WindowIsDesktopFullScreen(WindowHandle window);

// The largest client area a window can have on the desktop of window (or
// the first display): the usable bounds, less the window's frame. False
// when the display cannot say.
bool UsableWindowArea(WindowHandle window, int& width, int& height);
