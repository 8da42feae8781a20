/*
 * Sets up a window or full-screen mode and shows finished frames on it, by one of two paths that
 * useFirstInterface selects for the object's whole life. The constructor and SetMode both go
 * through SetUpDisplay, which applies the mode, then makes the front side and then the back side,
 * stopping at the first failure. On the first path the caller draws into back_, and Present copies
 * it either straight to the window's image or through an SDL streaming texture. The other path
 * hands the same steps to the functions whose names end in 7. ready is set only after all steps
 * succeed.
 */
#include "render/dx/DirectDraw.h"

#include <SDL.h>

#include "console/Console.h"
#include "platform/GLContext.h"
#include "render/dx/DisplayMode.h"
#include "render/dx/DxState.h"
#include "render/dx/DxTextureHeap.h"
#include "render/dx/FrontRenderer.h"

namespace {
void Fail(const char* text) {
    errorFlag = 1;
    ConsolePrintf("DirectDraw error: %s\n", text);
}

// SetMode reports its surface failures as plain lines, construction with
// the "DirectDraw error" prefix.
void FailSurface(bool fromSetMode, const char* text) {
    if (!fromSetMode) return Fail(text);
    errorFlag = 1;
    ConsolePrintf("%s\n", text);
}
}  // namespace

CDirectDraw::CDirectDraw(WindowHandle window, int width, int height, int depth, bool useFirstInterface)
    : useFirstInterface(useFirstInterface), width(width), height(height), depth(depth),
      windowed(depth == 0), window(window),
      // The version-7 side draws into its own back buffer, not this bitmap.
      back_(std::make_unique<Bitmap16>(useFirstInterface ? width : 0, useFirstInterface ? height : 0)) {
    if (!window) {
        // Nothing to put a display on (a renderer made without a window,
        // as the tools make it): no need to reach the display at all.
        Fail("Could not initialize DirectDraw");
        return;
    }
    if (!LoadDirectDrawLibrary()) {
        // The parameter hides the member here, hence this->. With the member cleared, the
        // destructor leaves the window's full-screen state alone.
        this->window = nullptr;
        Fail("DirectDraw not installed");
        return;
    }
    // The context is created here and not in SetMode, which fails if there is none; a later mode
    // change cannot make up for a failure at this point.
    if (!useFirstInterface) {
        dd7 = GLContext::Create(window, GLProfile::Core33);
        if (!dd7) {
            this->window = nullptr;
            Fail("Could not initialize DirectDraw");
            return;
        }
    }
    if (!SetUpDisplay(false)) return;
    ready = 1;
    sourceLeft = 0, sourceRight = width, sourceTop = 0, sourceBottom = height;
}

CDirectDraw::~CDirectDraw() {
    // The texture goes before its renderer, because SDL_DestroyRenderer frees the renderer's
    // textures too. Likewise the texture heap goes while its context still exists.
    ReleaseSurfaces();
    if (front_) SDL_DestroyRenderer(front_);
    if (heap7 && MakeCurrent7()) heap7.reset();
    dd7.reset();
    // Back to the desktop mode, as leaving exclusive mode does.
    if (window && !windowed) SDL_SetWindowFullscreen(window, 0);
}

// When windowed, any failure of the mode counts as a lost window and clears it. In full screen, a
// refused mode keeps the window, so SetMode can be tried again with another size.
bool CDirectDraw::SetUpDisplay(bool fromSetMode) {
    ModeResult mode = ApplyDisplayMode(window, width, height, depth);
    if (mode == ModeResult::NoWindow || (windowed && mode != ModeResult::Ok)) {
        window = nullptr;
        Fail("Could not set cooperative level");
        return false;
    }
    if (mode != ModeResult::Ok) {
        FailSurface(fromSetMode, fromSetMode ? "Invalid resolution" : "Could not change display mode");
        return false;
    }
    if (!CreateFront(fromSetMode)) return false;
    // The 0 that asked for a window is replaced by the real depth, which CDirect3D later uses to
    // choose its depth format. From here on windowed, not depth, tells the two cases apart.
    if (windowed) depth = DesktopDepth();
    return CreateBack(fromSetMode);
}

bool CDirectDraw::CreateFront(bool fromSetMode) {
    if (!useFirstInterface) return CreateFront7(fromSetMode);
    // ReleaseSurfaces leaves the front side standing, so a change of size on the same window
    // reuses it.
    if ((front_ || windowImage_) && frontWindow_ == window) return true;
    // A renderer belongs to one window: a new window gets a new one.
    if (front_) SDL_DestroyRenderer(front_);
    frontWindow_ = window;
    FrontRenderer front = CreateFrontRenderer(window);
    front_ = front.renderer;
    windowImage_ = front.windowImage;
    shm_ = std::move(front.shm);
    if (front_ || windowImage_) return true;
    FailSurface(fromSetMode, "Could not obtain front buffer");
    return false;
}

bool CDirectDraw::CreateBack(bool fromSetMode) {
    if (!useFirstInterface) return CreateBack7(fromSetMode);
    // Present copies from back_ directly in this case, so no texture is needed.
    if (windowImage_) return true;
    backTexture_ = SDL_CreateTexture(front_, SDL_PIXELFORMAT_RGB565, SDL_TEXTUREACCESS_STREAMING,
                                     width, height);
    if (backTexture_) return true;
    FailSurface(fromSetMode, "Could not obtain back buffer");
    return false;
}

void CDirectDraw::ReleaseSurfaces() {
    // Releasing the back buffer needs its context current. The SDL renderer is not touched here,
    // which lets Present rebuild the texture alone.
    if (back7 && MakeCurrent7()) back7->Release();
    back7.reset();
    front7.reset();
    if (backTexture_) SDL_DestroyTexture(backTexture_);
    backTexture_ = nullptr;
}

void CDirectDraw::SetMode(WindowHandle newWindow, int newWidth, int newHeight, int newDepth) {
    window = newWindow;
    width = newWidth;
    height = newHeight;
    depth = newDepth;
    windowed = newDepth == 0;
    // Cleared before the first step that can fail, so after a failure the first interface's
    // Present does nothing until a later SetMode succeeds.
    ready = 0;
    ReleaseSurfaces();
    // Resized ahead of those steps too, so that BackSurface matches the requested size even when
    // the mode is refused.
    if (useFirstInterface) back_->Resize(width, height);
    if (!LoadDirectDrawLibrary() || (!useFirstInterface && !dd7)) {
        errorFlag = 1;
        return;
    }
    if (!SetUpDisplay(true)) return;
    ready = 1;
    sourceLeft = 0, sourceRight = width, sourceTop = 0, sourceBottom = height;
}

void CDirectDraw::Present() {
    if (!useFirstInterface) return Present7();
    if (!ready) return;
    // SDL wants a corner and a size, so the edges are subtracted: left 0, right 640, top 0, bottom
    // 480 gives 0, 0, 640, 480.
    SDL_Rect source{sourceLeft, sourceTop, sourceRight - sourceLeft, sourceBottom - sourceTop};
    if (windowImage_) {
        ShowOnWindowImage(window, shm_.get(), back_->Pixels(), back_->Width(), back_->Height(), back_->PitchBytes(), source);
        return;
    }
    if (!front_ || !backTexture_) return;
    SDL_Rect place = source;  // 1:1 at the client area's top-left, never stretched
    // Reports false when the upload or the copy fails. Clearing to black covers whatever part of
    // the window the picture does not reach.
    auto show = [&]() {
        if (SDL_UpdateTexture(backTexture_, nullptr, back_->Pixels(), back_->PitchBytes()) != 0) return false;
        SDL_SetRenderDrawColor(front_, 0, 0, 0, 255);
        SDL_RenderClear(front_);
        return SDL_RenderCopy(front_, backTexture_, &source, &place) == 0;
    };
    if (!show()) {
        // The texture may have gone with the device: make it again and retry once.
        ReleaseSurfaces();
        // If even the new texture cannot be made, ready drops to 0 and later calls return early
        // instead of failing again on each frame.
        if (!CreateBack(true)) {
            ready = 0;
            return;
        }
        show();
    }
    SDL_RenderPresent(front_);
}
