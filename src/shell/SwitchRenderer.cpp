// Replacing the running renderer by the one the DRIVER item names, with
// every texture, palette and the viewpoint carried over.
#include "console/Console.h"
#include "data/Anm.h"
#include "platform/FreeMemory.h"
#include "render/Render.h"
#include "shell/Main.h"
#include "shell/VideoModes.h"
#include "shell/Viewpoint.h"

void TForm1::SwitchRenderer() {
    const Viewpoint view = SaveViewpoint(activeRender);
    const int previous = rendererDriver;

    // Everything the old renderer made goes while it still exists.
    art.ReleaseAllTextures();
    ReleaseFilmTextures();
    activeRender = nullptr;
    renderer.reset();

    // The new renderer gets the window's size (a vid_restart may have left
    // RESOLUTION elsewhere) and the depth the options ask for. One that is
    // not ready is freed and the previous one comes back in the mode in
    // use, or the software renderer when that fails too.
    VideoSettingsFromOptions();
    currentDepth = MakeRenderer({{driverValue, vidDepth}, {previous, currentDepth}, {kDriverSoftware, currentDepth}},
                                screenWidth, screenHeight);
    StoreModeInUse();
    ShowModeInOptions();
    SetClientWidth(screenWidth);
    SetClientHeight(screenHeight);

    art.RecreateAllTextures();
    RecreateFilmTextures();
    art.ResendPalettes();
    ConsoleResize(screenWidth, screenHeight);

    RestoreViewpoint(activeRender, view);
    if (mouseLook) AcquireMouse();
    ReturnFreeMemory();  // what the previous renderer and its driver held
}

// The films' device textures: the intro, a running console film and the
// console panel's background.
void TForm1::ReleaseFilmTextures() {
    if (introAnim) introAnim->ReleaseDeviceTexture();
    if (consoleAnim) consoleAnim->ReleaseDeviceTexture();
    ConsoleReleaseDeviceTexture();
}

void TForm1::RecreateFilmTextures() {
    if (introAnim) introAnim->RecreateDeviceTexture();
    if (consoleAnim) consoleAnim->RecreateDeviceTexture();
    ConsoleRecreateDeviceTexture();
}
