/*
 * Sets up SDL's GL attributes, makes windows and contexts from them, and swaps or reads back what
 * was drawn. The attributes are global SDL state, so the window path and the context path each
 * write them right before their SDL create call. The wanted swap interval is shared by the whole
 * file; a context compares it with the one it last applied whenever it is made current, so a
 * change reaches the driver at the next MakeCurrent.
 */
#include "platform/GLContext.h"

#include <GL/gl.h>
#include <SDL.h>

#include <algorithm>

void RequestGLPixelFormat(GLProfile profile) {
    if (profile == GLProfile::Core33) {
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    } else {
        // SDL's own default version: the driver then gives its newest
        // compatibility context. Set again after a core request.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 1);
    }
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    // Sizes are minimums: where no 16-bit visual exists the next deeper one is taken.
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 6);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 5);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 0);
    SDL_GL_SetAttribute(SDL_GL_BUFFER_SIZE, 16);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
}

WindowHandle CreateGLWindow(const char* title, int left, int top, int width, int height, uint32_t flags) {
    // The visual does not depend on the profile, so one window serves both.
    RequestGLPixelFormat(GLProfile::Compatibility);
    return SDL_CreateWindow(title, left, top, width, height, flags | SDL_WINDOW_OPENGL);
}

namespace {
int wantedSwapInterval = -1;
}  // namespace

// Keeps only the sign: -5 becomes -1, 4 becomes 1, 0 stays 0. The driver is not called here.
void SetWantedSwapInterval(int interval) { wantedSwapInterval = interval < 0 ? -1 : interval > 0 ? 1 : 0; }

int WantedSwapInterval() { return wantedSwapInterval; }

int CurrentSwapInterval() { return SDL_GL_GetCurrentContext() ? SDL_GL_GetSwapInterval() : 0; }

std::unique_ptr<GLContext> GLContext::Create(WindowHandle window, GLProfile profile) {
    if (!window) return nullptr;
    RequestGLPixelFormat(profile);
    SDL_GLContext context = SDL_GL_CreateContext(window);
    if (!context) return nullptr;
    if (SDL_GL_MakeCurrent(window, context) != 0) {
        // No GLContext owns the context yet, so it has to be deleted by hand.
        SDL_GL_DeleteContext(context);
        return nullptr;
    }
    // The window is borrowed: the destructor still hands it to SDL, so it must outlive the
    // context.
    auto made = std::unique_ptr<GLContext>(new GLContext(window, context, profile));
    made->MakeCurrent();  // takes the wanted swap interval
    return made;
}

GLContext::~GLContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
}

void GLContext::MakeCurrent() {
    SDL_GL_MakeCurrent(window_, static_cast<SDL_GLContext>(context_));
    // With -1 wanted the driver is not called, so an interval applied earlier stays in force. The
    // value is remembered whatever the driver answers, so a refusal is not retried every frame.
    if (wantedSwapInterval >= 0 && swapInterval_ != wantedSwapInterval) {
        SDL_GL_SetSwapInterval(wantedSwapInterval);
        swapInterval_ = wantedSwapInterval;
    }
}

void GLContext::Swap() { SDL_GL_SwapWindow(window_); }

void GLContext::DrawableSize(int& width, int& height) const {
    width = height = 0;
    SDL_GL_GetDrawableSize(window_, &width, &height);
}

bool GLContext::ReadBackBuffer(std::vector<uint8_t>& rgb, int& width, int& height) const {
    int w = 0, h = 0;
    DrawableSize(w, h);
    if (w <= 0 || h <= 0) return false;
    std::vector<uint8_t> bottomUp(size_t(w) * h * 3);
    glReadBuffer(GL_BACK);
    // Rows must be packed tightly: with the default alignment of 4, a row of 5 pixels would take
    // 16 bytes instead of 15 and overrun the buffer.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    rgb.resize(bottomUp.size());
    const size_t row = size_t(w) * 3;
    // GL delivers the bottom row first, so rows are copied in reverse: with h = 3, output row 0
    // comes from row 2.
    for (int y = 0; y < h; ++y) std::copy_n(&bottomUp[size_t(h - 1 - y) * row], row, &rgb[size_t(y) * row]);
    width = w;
    height = h;
    return true;
}
