// The GL side of a window, for the renderers that draw through OpenGL: the
// pixel format windows are made with, a context of the profile a renderer
// asks for, the swap, the drawable size and reading the back buffer. The
// OpenGL renderer asks for the compatibility profile, the device renderer
// for 3.3 core; both make their context on the same window.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Handles.h"

enum class GLProfile {
    Compatibility,  // OpenGL 1.1 immediate mode and everything after it
    Core33,         // OpenGL 3.3 core: shaders and buffers only
};

// Sets SDL's GL attributes: double buffer, 16 colour bits where the display
// has them (a deeper format otherwise), 24 depth bits, 8 stencil bits, and
// the profile with its version. On X11 the visual is fixed when a window is
// made and the profile is read when a context is made: CreateGLWindow and
// GLContext::Create both call it.
void RequestGLPixelFormat(GLProfile profile);

// A window that GL contexts of either profile can be made on (SDL window
// flags in flags besides SDL_WINDOW_OPENGL). Null on failure; SDL_GetError
// says why.
WindowHandle CreateGLWindow(const char* title, int left, int top, int width, int height, uint32_t flags);

// The swap interval every GL context of ours gets: -1 leaves the driver's
// own, 0 swaps at once, 1 waits for the vertical blank. Each context takes
// it when next made current, as every frame of a GL-drawn renderer begins;
// a driver without the control keeps its own.
void SetWantedSwapInterval(int interval);
int WantedSwapInterval();
// The current context's swap interval as the driver reports it (0 with none).
int CurrentSwapInterval();

class GLContext {
public:
    // A context of the profile on the window, made current; null when the
    // window cannot carry one (no window, not made for GL, profile refused).
    static std::unique_ptr<GLContext> Create(WindowHandle window, GLProfile profile);
    ~GLContext();  // not current any more, then deleted with its objects
    GLContext(const GLContext&) = delete;
    GLContext& operator=(const GLContext&) = delete;

    GLProfile Profile() const { return profile_; }
    WindowHandle Window() const { return window_; }
    void MakeCurrent();
    void Swap();
    // The drawable in pixels.
    void DrawableSize(int& width, int& height) const;
    // The back buffer as it is now, RGB rows top to bottom; false when the
    // drawable is empty. Reads the default framebuffer with no pack buffer
    // bound.
    bool ReadBackBuffer(std::vector<uint8_t>& rgb, int& width, int& height) const;

private:
    GLContext(WindowHandle window, void* context, GLProfile profile)
        : window_(window), context_(context), profile_(profile) {}
    WindowHandle window_;
    void* context_;  // SDL_GLContext
    GLProfile profile_;
    int swapInterval_ = -1;  // the interval last given to the driver
};
