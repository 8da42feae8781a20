// CDirectDraw, version-7 side: the GL core context's window framebuffer as
// the front surface; as the back buffer the window's own back buffer where
// it has the frame's size and formats, an off-screen render target elsewhere.
#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

#include "console/Console.h"
#include "platform/GLContext.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/DxState.h"
#include "render/dx/DxTextureHeap.h"

namespace {
void FailSurface7(bool fromSetMode, const char* text) {
    errorFlag = 1;
    if (fromSetMode)
        ConsolePrintf("%s\n", text);
    else
        ConsolePrintf("DirectDraw error: %s\n", text);
}
}  // namespace

// The context stays on the window it was made on (the program has one).
bool CDirectDraw::MakeCurrent7() {
    if (!dd7) return false;
    dd7->MakeCurrent();
    return true;
}

DxTextureHeap* CDirectDraw::TextureHeap7() {
    if (!dd7 || !MakeCurrent7()) return nullptr;
    if (!heap7) heap7 = std::make_unique<DxTextureHeap>();
    return heap7.get();
}

bool CDirectDraw::CreateFront7(bool fromSetMode) {
    if (!MakeCurrent7()) {
        FailSurface7(fromSetMode, "Could not obtain front buffer");
        return false;
    }
    front7 = std::make_unique<DxSurface>();
    dd7->DrawableSize(front7->width, front7->height);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    auto size = [](GLenum attachment, GLenum what) {
        GLint bits = 0;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, attachment, what, &bits);
        return int(bits);
    };
    WindowBits& b = windowBits7;
    b.red = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE);
    b.green = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE);
    b.blue = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE);
    b.alpha = size(GL_BACK_LEFT, GL_FRAMEBUFFER_ATTACHMENT_ALPHA_SIZE);
    b.depth = size(GL_DEPTH, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE);
    b.stencil = size(GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE);
    glGetIntegerv(GL_SAMPLE_BUFFERS, &b.sampleBuffers);
    while (glGetError() != GL_NO_ERROR) {  // a buffer the visual lacks reads as 0 bits
    }
    return true;
}

bool CDirectDraw::CreateBack7(bool fromSetMode) {
    auto back = std::make_unique<DxSurface>();
    if (width <= 0 || height <= 0 || !back->CreateRenderTarget(width, height, depth)) {
        FailSurface7(fromSetMode, "Could not obtain back buffer");
        return false;
    }
    back7 = std::move(back);
    return true;
}

// An alpha channel in the window would let what the frame leaves there
// through to a compositor; the copy fills it.
bool CDirectDraw::CanFlip7(int depthBits, int stencilBits) const {
    int w = 0, h = 0;
    dd7->DrawableSize(w, h);
    const WindowBits& b = windowBits7;
    return w == back7->width && h == back7->height && sourceLeft == 0 && sourceTop == 0 && sourceRight == w &&
           sourceBottom == h && b.red == back7->redBits && b.green == back7->greenBits &&
           b.blue == back7->blueBits && b.alpha == 0 && b.depth == depthBits && b.stencil >= stencilBits &&
           b.sampleBuffers == 0;
}

void CDirectDraw::ChooseBack7(int depthBits, int stencilBits) {
    if (!back7 || !MakeCurrent7()) return;
    const bool flip = CanFlip7(depthBits, stencilBits);
    if (flip == back7->onWindow) return;
    if (flip)
        back7->UseWindow();
    else
        back7->UseOffScreen();
}

void CDirectDraw::Present7() {
    if (!back7 || !MakeCurrent7()) return;
    if (back7->onWindow) return dd7->Swap();  // the frame is in the window already
    int windowWidth = 0, windowHeight = 0;
    dd7->DrawableSize(windowWidth, windowHeight);
    // The source rectangle in the target's rows (GL counts them bottom up),
    // placed at the window's top-left corner without scaling.
    int w = sourceRight - sourceLeft, h = sourceBottom - sourceTop;
    auto copy = [&]() {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, back7->framebuffer);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        glDisable(GL_SCISSOR_TEST);
        if (w < windowWidth || h < windowHeight) {  // the rest of a larger window stays black
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
        glBlitFramebuffer(sourceLeft, back7->height - sourceBottom, sourceRight, back7->height - sourceTop, 0,
                          windowHeight - h, w, windowHeight, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, back7->framebuffer);
        return glGetError() == GL_NO_ERROR;
    };
    while (glGetError() != GL_NO_ERROR) {
    }
    if (!copy()) {
        // A lost target is made again, with its depth buffer; the second
        // result is not examined.
        back7->Rebuild();
        copy();
    }
    dd7->Swap();
}

bool CDirectDraw::ReadBackSurface7(std::vector<uint8_t>& rgb) {
    if (!back7 || !MakeCurrent7()) return false;
    const int w = back7->width, h = back7->height;
    std::vector<uint8_t> bottomUp(size_t(w) * h * 3);
    glBindFramebuffer(GL_READ_FRAMEBUFFER, back7->framebuffer);
    if (back7->onWindow) glReadBuffer(GL_BACK);  // before the swap leaves it undefined
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, bottomUp.data());
    glBindFramebuffer(GL_FRAMEBUFFER, back7->framebuffer);
    rgb.resize(bottomUp.size());
    const size_t row = size_t(w) * 3;
    for (int y = 0; y < h; ++y) std::copy_n(&bottomUp[size_t(h - 1 - y) * row], row, &rgb[size_t(y) * row]);
    return true;
}
