#include "render/dx/DxTextureHeap.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <algorithm>

DxTextureHeap::~DxTextureHeap() {
    // Without a current context the textures went with their context.
    if (!SDL_GL_GetCurrentContext()) return;
    for (Page& page : pages_)
        if (page.texture) glDeleteTextures(1, &page.texture);
}

int64_t DxTextureHeap::LayerBytes(const Page& page) {
    int64_t bytes = 0;
    for (int l = 0; l < page.levels; ++l) bytes += int64_t(std::max(1, page.width >> l)) * std::max(1, page.height >> l) * 4;
    return bytes;
}

bool DxTextureHeap::Grow(Page& page, int layers) {
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint made = 0;
    glGenTextures(1, &made);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, made);
    ++generation_;
    for (int l = 0; l < page.levels; ++l)
        glTexImage3D(GL_TEXTURE_2D_ARRAY, l, GL_RGBA8, std::max(1, page.width >> l), std::max(1, page.height >> l),
                     layers, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BASE_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, page.levels - 1);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &made);
        return false;
    }
    if (page.texture) {
        // What is there moves along to the new texture, layer by layer.
        GLint drawn = 0, read = 0;
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        GLuint fb[2];
        glGenFramebuffers(2, fb);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb[0]);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb[1]);
        glDisable(GL_SCISSOR_TEST);
        for (int l = 0; l < page.levels; ++l) {
            const int w = std::max(1, page.width >> l), h = std::max(1, page.height >> l);
            for (int layer = 0; layer < page.used; ++layer) {
                glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, page.texture, l, layer);
                glFramebufferTextureLayer(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, made, l, layer);
                glBlitFramebuffer(0, 0, w, h, 0, 0, w, h, GL_COLOR_BUFFER_BIT, GL_NEAREST);
            }
        }
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
        glDeleteFramebuffers(2, fb);
        glDeleteTextures(1, &page.texture);
    }
    page.texture = made;
    page.layers = layers;
    return true;
}

void DxTextureHeap::Release(Page& page) {
    if (page.texture && SDL_GL_GetCurrentContext()) glDeleteTextures(1, &page.texture);
    page = Page{};
    ++generation_;
}

bool DxTextureHeap::Allocate(int w, int h, int levels, Place* place) {
    if (w <= 0 || h <= 0 || levels <= 0) return false;
    for (size_t i = 0; i < pages_.size(); ++i) {
        Page& page = pages_[i];
        if (!page.texture || page.width != w || page.height != h || page.levels != levels) continue;
        if (!page.freeLayers.empty()) {
            place->layer = page.freeLayers.back();
            page.freeLayers.pop_back();
        } else {
            if (page.used == page.layers) {
                const int most = int(std::max<int64_t>(1, kMaxPageBytes / LayerBytes(page)));
                GLint limit = 0;
                glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &limit);
                const int grown = std::min({page.layers * 2, most, int(limit)});
                if (grown <= page.layers || !Grow(page, grown)) continue;
            }
            place->layer = page.used++;
        }
        ++page.textures;
        place->page = int(i);
        return true;
    }
    // A new page, in the first slot no page holds.
    size_t slot = 0;
    while (slot < pages_.size() && pages_[slot].texture) ++slot;
    if (slot == pages_.size()) pages_.emplace_back();
    Page& page = pages_[slot];
    page.width = w, page.height = h, page.levels = levels;
    const int layers = int(std::clamp<int64_t>(kMaxPageBytes / LayerBytes(page), 1, kFirstLayers));
    if (!Grow(page, layers)) {
        page = Page{};
        return false;
    }
    page.used = 1;
    page.textures = 1;
    place->page = int(slot);
    place->layer = 0;
    return true;
}

void DxTextureHeap::Free(const Place& place) {
    if (place.page < 0 || size_t(place.page) >= pages_.size()) return;
    Page& page = pages_[size_t(place.page)];
    if (!page.texture) return;
    if (--page.textures <= 0) return Release(page);
    page.freeLayers.push_back(place.layer);
}

void DxTextureHeap::Write(const Place& place, int level, int w, int h, const uint8_t* rgba) {
    const uint32_t name = Name(place.page);
    if (!name || w <= 0 || h <= 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, name);
    ++generation_;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glPixelStorei(GL_UNPACK_IMAGE_HEIGHT, 0);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, place.layer, w, h, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

uint32_t DxTextureHeap::Name(int page) const {
    return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)].texture : 0;
}

int DxTextureHeap::PagesInUse() const {
    return int(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture != 0; }));
}
