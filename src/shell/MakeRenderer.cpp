// The one way the form gets a renderer, at start-up and on a switch: the
// one asked for or, when it cannot be made or is not ready, the next of its
// fallbacks, with the software renderer last.
#include "console/Console.h"
#include "platform/WindowMode.h"
#include "render/RenderFactory.h"
#include "shell/Main.h"

namespace {
const char* DriverTitle(int driver) {
    switch (driver) {
        case kDriverDirect3D: return "Direct3D";
        case kDriverOpenGL: return "OpenGL";
        case kDriverSoftware: return "software";
        default: return "unknown";
    }
}
}  // namespace

int TForm1::MakeRenderer(std::initializer_list<RendererAttempt> attempts, int width, int height) {
    ConsoleForgetFont();
    activeRender = nullptr;
    renderer.reset();
    const RendererAttempt* made = nullptr;
    const RendererAttempt software{kDriverSoftware, attempts.size() ? (attempts.end() - 1)->depth : 0};
    const char* why = nullptr;
    auto tryOne = [&](const RendererAttempt& a, bool last) {
        renderer = services_.createRenderer(a.driver, hInstance, Handle(), width, height, a.depth);
        // The software renderer draws without a device: the last resort is
        // kept as it is.
        if (renderer && (last || renderer->IsReady())) return true;
        if (!why) why = renderer ? "is not ready" : "is not part of this build";
        renderer.reset();  // a failed renderer is not used again
        return false;
    };
    for (const RendererAttempt& a : attempts) {
        const bool last = a.driver == kDriverSoftware;
        if (tryOne(a, last)) made = &a;
        if (made || last) break;
    }
    if (!made && tryOne(software, true)) made = &software;
    activeRender = renderer.get();
    if (!made) return 0;

    const RendererAttempt& first = attempts.size() ? *attempts.begin() : software;
    if (made != attempts.begin())
        ConsolePrintf("%s renderer %s, using the %s renderer%s\n", DriverTitle(first.driver),
                      why ? why : "is not ready", DriverTitle(made->driver),
                      made->depth == 0 && first.depth != 0 ? " windowed" : "");
    driverValue = made->driver;
    rendererDriver = made->driver;
    // A renderer that could not cover the screen draws in the window as it
    // is: the mode in use is then windowed.
    if (made->depth != 0 && Handle() && !WindowIsFullScreen(Handle())) {
        ConsolePrintf("Full screen is not available, windowed\n");
        return 0;
    }
    return made->depth;
}
