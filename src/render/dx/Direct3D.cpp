/*
 * Turns Direct3D-style calls into state and queued vertices of a DxDevice, which draws them
 * through OpenGL into the render target. The setters write into the device's pipeline state and
 * report real changes with StateChanged; DrawPrimitive queues, and Flush binds the target and has
 * the queue drawn. A frame runs from BeginFrame, which clears the target and masks floating-point
 * traps, to EndFrame or AbandonFrame, which bring the traps back. Code that touches GL directly
 * ends with the device's Forget, so that it does not rely on GL state it no longer knows.
 */
#include "render/dx/Direct3D.h"

#include <epoxy/gl.h>
#include <fenv.h>

#include <cstdio>
#include <cstring>

#include "common/MessageError.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/DxFormats.h"
#include "render/dx/DxState.h"
#include "render/dx/DxStates.h"
#include "render/dx/DxText.h"
#include "render/dx/DxTexture.h"
#include "render/dx/View.h"

// A point at depth z leaves with z - 1 over w = z, so z = 1 gives depth 0, z = 2 gives 0.5 and z =
// 4 gives 0.75. The array is shared: each device constructed with a target writes its own aspect
// ratio into [1][1], 800 x 600 giving 1.333.
float projection[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 1}, {0, 0, -1, 0}};
const float identity[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};

namespace {
void Fail(const char* text) {
    std::snprintf(errorText, sizeof errorText, "%s", text);
    errorFlag = 1;
}

void Flatten(const float m[4][4], float out[16]) { std::memcpy(out, m, 16 * sizeof(float)); }

GLenum DepthPoint(int stencilBits) { return stencilBits > 0 ? GL_DEPTH_STENCIL_ATTACHMENT : GL_DEPTH_ATTACHMENT; }
}  // namespace

// Each failure returns early with ready_ still false and maxVertices still 0. The object then
// exists, but its drawing and state calls do nothing, so ready_ must stay the last thing set.
CDirect3D::CDirect3D(CDirectDraw* ownerDraw, DxSurface* target) : owner(ownerDraw), renderTarget(target) {
    if (!renderTarget) {
        Fail("No render target found");
        return;
    }
    width = renderTarget->width;
    height = renderTarget->height;
    projection[0][0] = 1.0f;
    projection[1][1] = float(width) / float(height);

    d3d = owner ? owner->DirectDraw7() : nullptr;
    if (!d3d || !owner->MakeCurrent7() || epoxy_gl_version() < 33) {
        Fail("Could not initialize Direct3D");
        return;
    }

    const auto& formats = OfferedDepthFormats();
    int chosen = ChooseDepthFormat(formats, owner->Depth());
    // Errors left by earlier GL calls are drained here; otherwise the check after
    // glRenderbufferStorage would blame the depth buffer for them.
    while (glGetError() != GL_NO_ERROR) {
    }
    if (chosen < 0) {
        Fail("Could not create z-buffer");
        return;
    }
    stencilBits = formats[chosen].stencilBits;
    // bitCount covers both parts: a 32-bit format with 8 stencil bits leaves 24 for depth.
    depthBits = formats[chosen].bitCount - stencilBits;
    glGenRenderbuffers(1, &zBuffer);
    glBindRenderbuffer(GL_RENDERBUFFER, zBuffer);
    glRenderbufferStorage(GL_RENDERBUFFER, formats[chosen].glFormat, width, height);
    if (glGetError() != GL_NO_ERROR) {
        Fail("Could not create z-buffer");
        return;
    }
    renderTarget->AttachDepth(zBuffer, DepthPoint(stencilBits));
    if (!renderTarget->Complete()) {
        Fail("Could not attach z-buffer");
        return;
    }

    auto made = std::make_unique<DxDevice>();
    if (!made->Create(height, owner->TextureHeap7())) {
        Fail("No Direct3D hardware accelerators found");
        return;
    }
    device = std::move(made);

    DxPipelineState& s = device->State();
    Flatten(identity, s.view);
    Flatten(projection, s.projection);
    s.viewport[2] = width;
    s.viewport[3] = height;
    device->StateChanged();

    std::snprintf(caps.renderer, sizeof caps.renderer, "%s",
                  reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    maxVertices = 65535;
    chunkVertices = 65532;
    ready_ = true;
}

// GL objects can be deleted only with their context current, so the context comes first and the
// device is released while it still is. The view is told before that, as it may outlive this
// object.
CDirect3D::~CDirect3D() {
    if (currentView) currentView->current = 0;
    if (!MakeCurrent()) return;  // the context went first: its objects went with it
    if (device) device->Discard();
    text_.reset();
    if (zBuffer) {
        if (renderTarget && renderTarget->depthStencil == zBuffer) {
            if (!renderTarget->onWindow) {
                glBindFramebuffer(GL_FRAMEBUFFER, renderTarget->framebuffer);
                // The combined point detaches depth and stencil alike, so it also serves a buffer
                // attached for depth alone. The window's own framebuffer takes no renderbuffers,
                // hence the onWindow test.
                glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, 0);
            }
            renderTarget->depthStencil = renderTarget->depthPoint = 0;
        }
        glDeleteRenderbuffers(1, &zBuffer);
    }
    device.reset();
    RestoreFpu();
}

void CDirect3D::RestoreFpu() {
    if (!fpuMasked_) return;
    // Flags raised while the traps were masked are cleared first, since a pending one could trap
    // as soon as its exception is enabled again.
    feclearexcept(FE_ALL_EXCEPT);
    feenableexcept(savedFpuControl);
    fpuMasked_ = false;
}

bool CDirect3D::MakeCurrent() { return owner && owner->MakeCurrent7(); }

// The old view loses its current flag first, and the new one gains it only once the device has
// taken its matrix. With no view the device keeps the last viewport and matrix.
void CDirect3D::SetView(CView* view) {
    if (currentView) currentView->current = 0;
    currentView = view;
    if (!view) return;
    if (device) {
        DxPipelineState& s = device->State();
        s.viewport[0] = view->viewport.x;
        s.viewport[1] = view->viewport.y;
        s.viewport[2] = view->viewport.width;
        s.viewport[3] = view->viewport.height;
        s.minZ = view->viewport.minZ;
        s.maxZ = view->viewport.maxZ;
        device->StateChanged();
    }
    if (!SetViewTransform(view->matrix)) throw MessageError("Could not set view matrix");
    view->current = 1;
}

bool CDirect3D::SetViewTransform(const float matrix[4][4]) {
    if (!ready_) return false;
    Flatten(matrix, device->State().view);
    device->StateChanged();
    return true;
}

void CDirect3D::BeginScene() {}

// The scene's primitives go to the GPU when it closes, so the frame is
// drawn while the processor prepares the next scene's work.
void CDirect3D::EndScene() { Flush(); }

void CDirect3D::DrawPrimitive(int type, const void* vertices, int count, int) {
    if (!ready_ || !vertices || count <= 0) return;
    const DxVertex* v = static_cast<const DxVertex*>(vertices);
    // A count of 65534 still goes whole; from 65535 on the primitive is cut into pieces. A later
    // piece of a fan needs the fan's first vertex and the last one of the piece before it, which
    // are passed along as &v[0] and &v[p.first - 1].
    if (count < maxVertices) {
        device->Queue(type, v, count, nullptr, nullptr);
    } else {
        for (const DxPiece& p : PlanPieces(type, count, maxVertices, chunkVertices))
            device->Queue(type, v + p.first, p.count, p.joinsFan ? &v[0] : nullptr,
                          p.joinsFan ? &v[p.first - 1] : nullptr);
    }
    // A large scene goes to the GPU in parts, each as soon as it is queued,
    // so that the rasteriser draws one part while the processor prepares
    // the next.
    if (device->QueuedVertices() >= sceneVertices) {
        Flush();
        // glFlush starts the GPU on the commands without waiting for them to finish.
        glFlush();
    }
}

void CDirect3D::SetRenderState(int state, int value) {
    if (!ready_) return;
    DxPipelineState& s = device->State();
    int* field = nullptr;
    switch (state) {
    case dxrs::ZEnable: field = &s.zEnable; break;
    case dxrs::ZWriteEnable: field = &s.zWrite; break;
    case dxrs::FillMode: field = &s.fillMode; break;
    case dxrs::CullMode: field = &s.cullMode; break;
    case dxrs::AlphaBlendEnable: field = &s.blendEnable; break;
    case dxrs::SrcBlend: field = &s.srcBlend; break;
    case dxrs::DestBlend: field = &s.destBlend; break;
    default: return;  // Gouraud shading, dithering on, lighting off: always so here
    }
    // Setting a value the state already holds never reaches StateChanged, so callers may repeat
    // their states before every polygon.
    if (*field == value) return;
    *field = value;
    device->StateChanged();
}

void CDirect3D::SetTextureStageState(int stage, int type, int value) {
    if (!ready_ || stage < 0 || stage > 1) return;
    DxStageState& st = device->State().stage[stage];
    int* field = nullptr;
    switch (type) {
    case dxtss::ColorOp: field = &st.colorOp; break;
    case dxtss::AlphaOp: field = &st.alphaOp; break;
    case dxtss::TexCoordIndex: field = &st.texCoordIndex; break;
    case dxtss::Address: field = &st.address; break;
    case dxtss::MagFilter: field = &st.magFilter; break;
    case dxtss::MinFilter: field = &st.minFilter; break;
    case dxtss::MipFilter: field = &st.mipFilter; break;
    default: return;
    }
    if (*field == value) return;
    *field = value;
    device->StateChanged();
}

void CDirect3D::SetTexture(int stage, CTexture* texture) {
    if (!ready_ || stage < 0 || stage > 1 || !texture) return;
    // The texture goes with each primitive's vertices; only a stage that
    // gains or loses its texture changes the configuration. A texture that
    // got no device copy leaves the stage without one, never with the
    // texels bound before it.
    const DxTextureSurface* surface = texture->surface.get();
    const DxTextureSurface*& bound = device->State().stage[stage].texture;
    // Only presence is compared: going from one texture to another reports nothing, going from
    // none to one, or back, does.
    if (!bound != !surface) device->StateChanged();
    bound = surface;
}

// The target is bound on each call because text, presenting or texture work may have left another
// framebuffer bound.
void CDirect3D::Flush() {
    if (!ready_ || !MakeCurrent()) return;
    glBindFramebuffer(GL_FRAMEBUFFER, renderTarget->framebuffer);
    device->Flush();
}

void CDirect3D::BeginFrame() {
    if (!ready_ || !MakeCurrent()) return;
    // Primitives left over are drawn before ChooseBack7 may switch the target between the window
    // and the off-screen buffer.
    Flush();
    owner->ChooseBack7(depthBits, stencilBits);
    // A lost target is made again with its depth buffer; one that lost the
    // depth buffer gets it back.
    if (!renderTarget->Complete()) renderTarget->Rebuild();
    if (renderTarget->depthStencil != zBuffer)
        renderTarget->AttachDepth(zBuffer, DepthPoint(stencilBits));
    glBindFramebuffer(GL_FRAMEBUFFER, renderTarget->framebuffer);
    // glClear obeys the scissor test and the write masks, so whatever the last draw left is undone
    // first; with depth writes off, the old depths would stay.
    glDisable(GL_SCISSOR_TEST);
    glViewport(0, 0, width, height);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glClearColor(0, 0, 0, 0);
    glClearDepth(1.0);
    glClearStencil(0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | (stencilBits > 0 ? GL_STENCIL_BUFFER_BIT : 0));
    device->Forget();
    // The traps are saved only once. A second BeginFrame without an EndFrame would otherwise save
    // the masked set and lose the caller's.
    if (!fpuMasked_) {
        savedFpuControl = fegetexcept();
        fpuMasked_ = true;
    }
    fedisableexcept(FE_ALL_EXCEPT);
}

void CDirect3D::EndFrame() {
    if (!ready_) return;
    Flush();
    RestoreFpu();
    owner->Present();
    // Presenting may bind framebuffers and change the clear colour and scissor test, so the device
    // must forget what it knew of GL.
    device->Forget();
}

void CDirect3D::AbandonFrame() {
    if (!ready_) return;
    Flush();  // into the target the next BeginFrame clears
    RestoreFpu();
    device->Forget();
}

DxTextContext* CDirect3D::GetDC() {
    if (!ready_ || !MakeCurrent()) return nullptr;
    // What is queued is drawn before the text begins, so the text lies over it. The text context
    // is made at first use and kept for later calls.
    Flush();
    if (!text_) text_ = std::make_unique<DxTextContext>();
    if (!text_->Begin(renderTarget)) return nullptr;
    return text_.get();
}

void CDirect3D::ReleaseDC() {
    if (device) device->Forget();  // the text changed the GL state behind the device
}

// The stages hold bare pointers, so a surface must be taken out of them before it is destroyed.
// Primitives already queued are not drawn here; that takes a Flush beforehand.
void CDirect3D::ForgetTexture(const DxTextureSurface* surface) {
    if (!device || !surface) return;
    for (DxStageState& stage : device->State().stage)
        if (stage.texture == surface) {
            stage.texture = nullptr;
            device->StateChanged();
        }
}
