// Process-wide state of the DirectX stand-ins: the set-up failure flag and
// text that the renderers clear and test, and the "library" load.
#pragma once

// Set to 1 by any failing step of CDirectDraw construction or SetMode (and of
// the 3D device set-up); cleared and tested by the renderers.
extern int errorFlag;
// Failure text a device wrapper leaves for its renderer to print.
extern char errorText[256];
// The floating-point exceptions enabled before the 3D device masked them
// for a frame.
extern int savedFpuControl;

// Stands in for loading the DirectX module: initialises SDL's video
// subsystem once per process and keeps it for the whole run. False when no
// display can be reached, or when ZANDREL_NO_DIRECTDRAW is set to anything
// but "0" in the environment (which makes the software renderer present
// through the window bitmap, useful where SDL's renderers misbehave).
bool LoadDirectDrawLibrary();
