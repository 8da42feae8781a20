#include "render/dx/DxSurface.h"

#include <epoxy/gl.h>

bool DxSurface::CreateRenderTarget(int w, int h, int bits) {
    Release();
    while (glGetError() != GL_NO_ERROR) {
    }
    width = w;
    height = h;
    bitsPerPixel = bits == 16 ? 16 : 32;
    glGenFramebuffers(1, &framebuffer);
    glGenRenderbuffers(1, &colour);
    glBindRenderbuffer(GL_RENDERBUFFER, colour);
    glRenderbufferStorage(GL_RENDERBUFFER, bitsPerPixel == 16 ? GL_RGB565 : GL_RGB8, w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    if (!Complete() && bitsPerPixel == 16) {
        // No 16-bit target here: the frame is kept deeper, shown the same.
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGB8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, colour);
    }
    bool ok = glGetError() == GL_NO_ERROR && Complete();
    if (!ok) Release();
    return ok;
}

bool DxSurface::Complete() const {
    if (!framebuffer) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

namespace {
// Channel, depth and stencil sizes; a missing attachment has none.
struct FramebufferFormat {
    int size[5] = {};
    bool operator==(const FramebufferFormat&) const = default;
};

FramebufferFormat FormatOf(uint32_t framebuffer) {
    FramebufferFormat f;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    const GLenum colour = framebuffer ? GL_COLOR_ATTACHMENT0 : GL_BACK_LEFT;
    const GLenum depth = framebuffer ? GL_DEPTH_ATTACHMENT : GL_DEPTH;
    const GLenum stencil = framebuffer ? GL_STENCIL_ATTACHMENT : GL_STENCIL;
    const struct {
        GLenum attachment, query;
    } asks[5] = {{colour, GL_FRAMEBUFFER_ATTACHMENT_RED_SIZE},
                 {colour, GL_FRAMEBUFFER_ATTACHMENT_GREEN_SIZE},
                 {colour, GL_FRAMEBUFFER_ATTACHMENT_BLUE_SIZE},
                 {depth, GL_FRAMEBUFFER_ATTACHMENT_DEPTH_SIZE},
                 {stencil, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE}};
    for (int i = 0; i < 5; ++i) {
        GLint type = GL_NONE;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, asks[i].attachment,
                                              GL_FRAMEBUFFER_ATTACHMENT_OBJECT_TYPE, &type);
        if (type == GL_NONE) continue;
        glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, asks[i].attachment, asks[i].query, &f.size[i]);
    }
    return f;
}
}  // namespace

bool SameFormats(uint32_t framebuffer, uint32_t other) {
    while (glGetError() != GL_NO_ERROR) {
    }
    const bool same = FormatOf(framebuffer) == FormatOf(other);
    return glGetError() == GL_NO_ERROR && same;
}

void DxSurface::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteRenderbuffers(1, &colour);
    // The depth buffer belongs to the device that attached it.
    framebuffer = colour = depthStencil = 0;
    inWindow = false;
}
