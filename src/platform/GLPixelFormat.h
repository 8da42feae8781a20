// The pixel format of the game window, as the OpenGL renderer asks for it:
// double buffer, 16 colour bits where the display has them (a deeper format
// otherwise), 24 depth bits, 8 stencil bits, compatibility profile.
#pragma once

// Sets SDL's GL attributes. On X11 the window's visual is chosen when the
// window is made, so the form calls this before creating its window; the
// renderer calls it again before making its context (the profile is read
// then).
void RequestGLPixelFormat();
