// Opaque handles the core passes around in place of the Windows ones.
#pragma once

struct SDL_Window;
struct PlatformFont;

// The program instance; nothing on this platform needs one, but every
// renderer constructor and the mouse device still receive it.
using InstanceHandle = void*;

// A drawing window: the one SDL window of the program.
using WindowHandle = SDL_Window*;

// A font made from (face name, pixel height), as CreateFontA would make it.
// Owned by the font cache of src/platform/Font.h, valid for the whole run.
using FontHandle = const PlatformFont*;
