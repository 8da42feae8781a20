/*
 * Makes, rebuilds and frees the framebuffer that a frame is drawn into: a renderbuffer target of
 * its own, or framebuffer 0 of the window. CreateRenderTarget starts from Release, so callers that
 * want to keep the attached depth buffer save its name first. Completeness checks leave the tested
 * framebuffer bound.
 */
#include "render/dx/DxSurface.h"

#include <epoxy/gl.h>

bool DxSurface::CreateRenderTarget(int w, int h, int bits) {
    Release();
    // Errors left by earlier calls are drained, so the check at the end sees only this target's
    // own.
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
    // The driver may store other sizes than were asked for, so they are read back. bitsPerPixel
    // stays 16 after the fallback, and Rebuild then tries 16 bits first again.
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_RED_SIZE, &redBits);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_GREEN_SIZE, &greenBits);
    glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_BLUE_SIZE, &blueBits);
    bool ok = glGetError() == GL_NO_ERROR && Complete();
    if (!ok) Release();
    return ok;
}

void DxSurface::UseWindow() {
    // Release clears both fields. They are put back for UseOffScreen, whose Rebuild attaches that
    // buffer again.
    const uint32_t depth = depthStencil, point = depthPoint;
    Release();
    onWindow = true;
    depthStencil = depth;
    depthPoint = point;
}

bool DxSurface::UseOffScreen() {
    onWindow = false;
    return Rebuild();
}

void DxSurface::AttachDepth(uint32_t depthBuffer, uint32_t point) {
    // Framebuffer 0 takes no attachments, so on the window the names are only recorded.
    if (!onWindow) {
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, point, GL_RENDERBUFFER, depthBuffer);
    }
    depthStencil = depthBuffer;
    depthPoint = point;
}

bool DxSurface::Rebuild() {
    if (onWindow) return true;  // the window's buffers are never lost
    const uint32_t depth = depthStencil, point = depthPoint;
    if (!CreateRenderTarget(width, height, bitsPerPixel)) return false;
    if (depth) AttachDepth(depth, point);
    return Complete();
}

bool DxSurface::Complete() const {
    // Without this test a target that was not made would bind 0 and report the window's state.
    if (!framebuffer && !onWindow) return false;
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
}

void DxSurface::Release() {
    if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
    if (colour) glDeleteRenderbuffers(1, &colour);
    // The depth buffer belongs to the device that attached it.
    framebuffer = colour = depthStencil = depthPoint = 0;
    onWindow = false;
}
