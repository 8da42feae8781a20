// CDirectDraw: the display (window or full-screen mode) and the presentation
// of finished frames. The first interface, which the software renderer
// uses, is an SDL_Renderer on the window with one streaming RGB565 texture;
// its back surface is a system-memory 16-bit bitmap uploaded at Present.
// The version-7 side, which the 3D device layer draws through, is an OpenGL
// 3.3 core context on the window: its back buffer is the window's own back
// buffer while that one is of the requested size and format (Present then
// only swaps), else an off-screen render target of the requested size,
// copied 1:1 into the window at Present.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/Bitmap16.h"
#include "platform/Handles.h"
#include "render/dx/DxSurface.h"

class DxTextureHeap;
class ShmWindowImage;
class GLContext;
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
    // Version 7: the context (null when set-up failed) and the back buffer
    // (null while there is none).
    GLContext* DirectDraw7() { return dd7.get(); }
    DxSurface* BackSurface7() { return back7.get(); }
    // Makes the version-7 context current on the window; false without one.
    bool MakeCurrent7();
    // Version 7: the context's texture memory, made at its first use.
    DxTextureHeap* TextureHeap7();
    // Version 7, at the start of a frame: the back buffer becomes the
    // window's own back buffer when that one can stand for the copy (the
    // window the size of the mode, the source rectangle the whole of it, the
    // same colour format, a depth buffer of depthBits and at least
    // stencilBits), and an off-screen target again when not. Drawn into the
    // window, interpolated colours may round a step apart from the
    // off-screen frame's (a driver may keep window buffers upside down).
    void ChooseBack7(int depthBits, int stencilBits);
    // The version-7 back buffer as it is now, RGB rows top to bottom.
    bool ReadBackSurface7(std::vector<uint8_t>& rgb);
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
    bool CreateFront7(bool fromSetMode);
    bool CreateBack7(bool fromSetMode);
    void Present7();

    std::unique_ptr<GLContext> dd7;   // the GL 3.3 core context
    std::unique_ptr<DxSurface> front7, back7;
    // The window's framebuffer as its visual made it.
    struct WindowBits {
        int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0, sampleBuffers = 0;
    } windowBits7;
    bool CanFlip7(int depthBits, int stencilBits) const;
    std::unique_ptr<DxTextureHeap> heap7;

    SDL_Renderer* front_ = nullptr;   // presents into frontWindow_
    WindowHandle frontWindow_ = nullptr;
    bool windowImage_ = false;  // no SDL renderer: frames go to the window image
    std::unique_ptr<ShmWindowImage> shm_;  // ... through these where the server has them
    SDL_Texture* backTexture_ = nullptr;
    std::unique_ptr<Bitmap16> back_;
};
