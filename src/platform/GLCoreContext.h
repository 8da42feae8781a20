// The OpenGL 3.3 core context the Direct3D-style device layer draws with.
// The window only needs to be an OpenGL window: the layer renders into its
// own off-screen buffers and copies the finished frame to the window.
#pragma once

#include "platform/Handles.h"

// A core-profile context on the window, made current; null on failure
// (SDL_GetError() says why). Entry points are reached through libepoxy.
void* CreateCoreContext(WindowHandle window);
void DeleteCoreContext(void* context);
// Makes the context current on the window (a no-op when it already is).
bool MakeCoreContextCurrent(WindowHandle window, void* context);
