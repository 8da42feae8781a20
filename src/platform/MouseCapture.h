// What the mouse device needs of the windowing library besides the pump's
// messages: whether there is mouse support at all, the window's focus, and
// capturing the pointer (relative motion, grabbed, hidden).
#pragma once

#include "platform/Handles.h"

bool MouseSupportAvailable();
bool WindowHasInputFocus(WindowHandle window);
// On: relative motion, pointer hidden and confined to the window. False
// when the library refuses.
bool CaptureMouse(WindowHandle window, bool on);
