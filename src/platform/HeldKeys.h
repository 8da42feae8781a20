// Keys held down now, for steering that lasts as long as a key is held.
#pragma once

#include <cstdint>

// Whether the key with this virtual-key code is held in the focused window.
// Letters, digits and Space are found by their place on the keyboard (the
// key that types them on a US layout), so that the W, A, S, D cluster stays
// together on any layout; VK_SHIFT, VK_CONTROL and VK_MENU mean either of
// their two keys. False for other codes, and before the video library runs.
bool KeyHeld(uint16_t virtualKey);
