// Replacing the running renderer by the one the DRIVER item names, with
// every texture, palette and the viewpoint carried over.
#include "console/Console.h"
#include "data/Anm.h"
#include "render/Render.h"
#include "shell/Main.h"
#include "shell/Viewpoint.h"

void TForm1::SwitchRenderer() {
    const Viewpoint view = SaveViewpoint(activeRender);

    // Everything the old renderer made goes while it still exists.
    art.ReleaseAllTextures();
    ReleaseFilmTextures();
    activeRender = nullptr;
    renderer.reset();

    VideoSettingsFromOptions();
    // The new renderer is used whether or not it is ready. Only a driver
    // this build cannot make at all leaves nothing to draw with; the
    // software renderer then stands in, as at start-up.
    renderer = services_.createRenderer(driverValue, hInstance, Handle(), vidWidth, vidHeight, vidDepth);
    if (!renderer) {
        driverValue = kDriverSoftware;
        renderer = services_.createRenderer(kDriverSoftware, hInstance, Handle(), vidWidth, vidHeight, vidDepth);
    }
    activeRender = renderer.get();
    SetClientWidth(screenWidth);
    SetClientHeight(screenHeight);

    art.RecreateAllTextures();
    RecreateFilmTextures();
    art.ResendPalettes();
    ConsoleResize(screenWidth, screenHeight);

    RestoreViewpoint(activeRender, view);
    if (mouseLook) AcquireMouse();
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
