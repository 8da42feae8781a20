// CDirect3D: the 3D device drawn into a CDirectDraw's back buffer: depth
// buffer, transforms, render and texture-stage states, primitive drawing.
// Set-up failures leave their text in errorText and set errorFlag.
#pragma once

#include <cstdint>
#include <memory>

#include "render/dx/DxDevice.h"

class CDirectDraw;
class GLContext;
class CView;
class CTexture;
struct DxSurface;
class DxTextContext;

// The projection of every device (row vectors): (1, 0, 0, 0), (0, w/h, 0, 0),
// (0, 0, 1, 1), (0, 0, -1, 0) for a w x h render target: a 90 degree
// horizontal field of view, depth 0 at z = 1 rising towards 1 at infinity.
extern float projection[4][4];
extern const float identity[4][4];

// What the device reports about itself.
struct DxCaps {
    char renderer[128] = {};
};

class CDirect3D {
public:
    CDirectDraw* owner = nullptr;
    DxSurface* renderTarget = nullptr;
    uint32_t zBuffer = 0;                 // depth renderbuffer
    GLContext* d3d = nullptr;             // the owner's context
    std::unique_ptr<DxDevice> device;
    CView* currentView = nullptr;
    int width = 0, height = 0;
    int maxVertices = 0, chunkVertices = 0;
    // Queued vertices at which a scene's primitives so far go to the GPU.
    static constexpr size_t kSceneVertices = 16384;
    size_t sceneVertices = kSceneVertices;
    int depthBits = 0, stencilBits = 0;  // of the depth buffer's format
    DxCaps caps;

    CDirect3D(CDirectDraw* owner, DxSurface* renderTarget);
    ~CDirect3D();
    CDirect3D(const CDirect3D&) = delete;
    CDirect3D& operator=(const CDirect3D&) = delete;

    // Makes view current (none: no view); throws "Could not set view matrix"
    // when the device refuses the view's matrix.
    void SetView(CView* view);
    void BeginScene();
    void EndScene();
    void DrawPrimitive(int type, const void* vertices, int count, int flags);
    void SetRenderState(int state, int value);
    void SetTextureStageState(int stage, int type, int value);
    // Binds the texture's surface (no texture for one without a surface);
    // none leaves the previous binding.
    void SetTexture(int stage, CTexture* texture);
    // Clears target and depth, masks the floating-point exceptions.
    void BeginFrame();
    // Restores the floating-point exceptions and presents.
    void EndFrame();
    // Ends the frame as EndFrame does but presents nothing.
    void AbandonFrame();

    // The VIEW transform; false when the device refuses it.
    bool SetViewTransform(const float matrix[4][4]);
    // Draws what the device still holds (before the frame is read, written
    // over by text, or a texture it uses changes).
    void Flush();
    // A texture surface is going: the stages no longer hold it.
    void ForgetTexture(const struct DxTextureSurface* surface);
    // Makes the owner's context current; false when there is none.
    bool MakeCurrent();
    // The render target's device context for text (what is drawn so far is
    // drawn first); null without a device. ReleaseDC gives it back.
    DxTextContext* GetDC();
    void ReleaseDC();

private:
    // The floating-point traps BeginFrame masked come back.
    void RestoreFpu();
    std::unique_ptr<DxTextContext> text_;
    bool ready_ = false;
    bool fpuMasked_ = false;
};
