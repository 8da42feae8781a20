// CDirectDraw: the display (window or full-screen mode) and the presentation
// of finished frames. The first interface, which the software renderer
// uses, is an SDL_Renderer on the window with one streaming RGB565 texture;
// its back surface is a system-memory 16-bit bitmap uploaded at Present.
// The version-7 side (the 3D device layer's back buffer) belongs beside it
// in this folder and shares the display-mode code of DisplayMode.h.
#pragma once

#include <memory>

#include "platform/Bitmap16.h"
#include "platform/Handles.h"

struct SDL_Renderer;
struct SDL_Texture;

class CDirectDraw {
public:
    bool useFirstInterface = true;
    int width = 0, height = 0;
    int depth = 0;         // 0 asked for windowed; then the desktop's bits per pixel
    int windowed = 0;
    int ready = 0;
    int sourceLeft = 0, sourceRight = 0, sourceTop = 0, sourceBottom = 0;
    WindowHandle window = nullptr;

    // Sets errorFlag and prints "DirectDraw error: ..." on failure.
    CDirectDraw(WindowHandle window, int width, int height, int depth, bool useFirstInterface);
    ~CDirectDraw();
    CDirectDraw(const CDirectDraw&) = delete;
    CDirectDraw& operator=(const CDirectDraw&) = delete;

    // Rebuilds the display mode and surfaces; errorFlag = 1 on failure.
    void SetMode(WindowHandle window, int width, int height, int depth);
    // Shows the back surface 1:1 at the client area's top-left.
    void Present();

    // The back surface: always width x height, also while not ready.
    Bitmap16* BackSurface() { return back_.get(); }
    int Width() const { return width; }
    int Height() const { return height; }
    int Depth() const { return depth; }
    // Frames go straight into the window's image rather than through SDL's
    // OpenGL renderer (chosen where that renderer's GL driver draws in software).
    bool PresentsInSoftware() const { return windowImage_; }

private:
    // Steps shared by construction and SetMode; return false after printing.
    bool SetUpDisplay(bool fromSetMode);
    bool CreateFront(bool fromSetMode);
    bool CreateBack(bool fromSetMode);
    void ReleaseSurfaces();

    SDL_Renderer* front_ = nullptr;   // presents into frontWindow_
    WindowHandle frontWindow_ = nullptr;
    bool windowImage_ = false;  // no SDL renderer: frames go to the window image
    SDL_Texture* backTexture_ = nullptr;
    std::unique_ptr<Bitmap16> back_;
};
