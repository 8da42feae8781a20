/*
 * Creation checks the driver's name, opens a hidden window if the driver draws through GL, makes
 * the renderer and asks whether it is ready. A failure at any step fills the error text and
 * returns null. The half-built object is held by a unique_ptr throughout, so an early return runs
 * the destructor, which undoes just the steps recorded in its members.
 */
#include "render/OffscreenRender.h"

#include <SDL.h>

#include "platform/GLContext.h"
#include "render/FrameCapture.h"
#include "render/Render.h"
#include "render/RenderFactory.h"

std::unique_ptr<OffscreenRender> OffscreenRender::Create(int driver, int width, int height,
                                                         std::string& error) {
    const char* name = RenderDriverName(driver);
    if (!name) {
        error = "no renderer " + std::to_string(driver);
        return nullptr;
    }
    std::unique_ptr<OffscreenRender> out(new OffscreenRender());
    if (RenderDriverNeedsGLWindow(driver)) {
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            error = std::string("the ") + name + " renderer needs a display: " + SDL_GetError();
            return nullptr;
        }
        // Recorded before the window is tried, so that a window failure still balances the
        // SDL_InitSubSystem call.
        out->video_ = true;
        out->window_ = CreateGLWindow("zandrel offscreen", SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                      width, height, SDL_WINDOW_HIDDEN);
        if (!out->window_) {
            error = std::string("no window for the ") + name + " renderer: " + SDL_GetError();
            return nullptr;
        }
    }
    out->render_ = CreateRender(driver, nullptr, out->window_, width, height, 0);
    if (!out->render_ || !out->render_->IsReady()) {
        error = std::string("the ") + name + " renderer is not ready";
        return nullptr;
    }
    return out;
}

OffscreenRender::~OffscreenRender() {
    // Reset by hand, because members are otherwise destroyed after this body, when the window
    // would already be gone.
    render_.reset();
    if (window_) SDL_DestroyWindow(window_);
    if (video_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

FrameCapture* OffscreenRender::Capture() const { return FrameCaptureOf(render_.get()); }
