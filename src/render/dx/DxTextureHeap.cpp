/*
 * Packs rectangles onto horizontal shelves in one RGBA texture that doubles in height as the
 * shelves reach further down. Allocate looks for a freed rectangle first, then room on a shelf,
 * and only then opens a new shelf through Grow; Write fills a place that Allocate gave out.
 * Rectangles keep their texel positions when the texture is replaced.
 */
#include "render/dx/DxTextureHeap.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

DxTextureHeap::~DxTextureHeap() {
    // Without a current context the texture went with its context.
    if (texture_ && SDL_GL_GetCurrentContext()) glDeleteTextures(1, &texture_);
}

// Doubles from at least 256 rows until `wanted` fits: with 256 rows now, 600 wanted gives 1024.
// The members change only at the end, so a failure leaves the old texture in use.
bool DxTextureHeap::Grow(int wanted) {
    int height = std::max(height_, 256);
    while (height < wanted) height *= 2;
    if (height > kMaxHeight) return false;
    if (height == height_ && texture_) return true;
    GLuint made = 0;
    glGenTextures(1, &made);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, made);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &made);
        return false;
    }
    if (texture_) {
        // What is there moves along to the new texture.
        GLint drawn = 0, read = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        GLuint fb[2];
        glGenFramebuffers(2, fb);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb[0]);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb[1]);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made, 0);
        // A scissor rectangle would clip the blit and lose texels outside it.
        glDisable(GL_SCISSOR_TEST);
        glBlitFramebuffer(0, 0, kWidth, height_, 0, 0, kWidth, height_, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
        glDeleteFramebuffers(2, fb);
        glDeleteTextures(1, &texture_);
    }
    texture_ = made;
    height_ = height;
    // The texture's name has changed, so a name fetched earlier is no longer valid.
    ++generation_;
    return true;
}

bool DxTextureHeap::Allocate(int w, int h, int* x, int* y) {
    if (w <= 0 || h <= 0 || w > kWidth || h > kMaxHeight) return false;
    // Only a hole of exactly this size is reused; holes are neither split nor merged.
    for (size_t i = 0; i < holes_.size(); ++i)
        if (holes_[i].w == w && holes_[i].h == h) {
            *x = holes_[i].x, *y = holes_[i].y;
            holes_.erase(holes_.begin() + ptrdiff_t(i));
            return true;
        }
    // A shelf 40 rows high takes heights 20 to 40; anything lower would waste over half of it.
    for (Shelf& s : shelves_)
        if (s.height >= h && s.height <= 2 * h && s.used + w <= kWidth) {
            *x = s.used, *y = s.y;
            s.used += w;
            return true;
        }
    // Growing comes before the shelf is recorded, so a refusal changes nothing.
    if (!Grow(bottom_ + h)) return false;
    shelves_.push_back({bottom_, h, w});
    *x = 0, *y = bottom_;
    bottom_ += h;
    return true;
}

// Takes the same position and size that Allocate dealt with, once per allocation: a rectangle
// listed twice would be handed out twice.
void DxTextureHeap::Free(int x, int y, int w, int h) { holes_.push_back({x, y, w, h}); }

void DxTextureHeap::Write(int x, int y, int w, int h, const uint8_t* rgba) {
    if (!texture_ || w <= 0 || h <= 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture_);
    // The rows are tightly packed, so a row length left from another upload would skew them.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}
