/*
 * Packs many small textures into a few large GL textures, the pages. A page is cut from the top
 * into shelves, rows of fixed height that fill from the left and keep a sorted list of the runs
 * freed within them. Allocate tries the shared pages, then opens a new one; Free reverses this and
 * drops a page with its last texture. Places name pages by index, so emptied slots stay in the
 * list and are used again. The GL work needs the context current.
 */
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

// The new texture is made and checked before the page is touched, so a failure leaves the page and
// its contents as they were.
bool DxTextureHeap::Resize(Page& page, int width, int height) {
    while (glGetError() != GL_NO_ERROR) {
    }
    GLuint made = 0;
    glGenTextures(1, &made);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, made);
    // The count also rises in Release and Write, so a change in it tells that the heap has bound
    // or dropped a texture since.
    ++generation_;
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    // A page has a single GL level, since a texture's smaller levels lie beside its level 0 on the
    // same page.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    if (glGetError() != GL_NO_ERROR) {
        glDeleteTextures(1, &made);
        return false;
    }
    if (page.texture) {
        // What is there moves along to the new texture.
        GLint drawn = 0, read = 0;
        // The copy needs both framebuffer bindings, so the caller's are saved and put back
        // afterwards.
        glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &drawn);
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read);
        GLuint fb[2];
        glGenFramebuffers(2, fb);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb[0]);
        glFramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, page.texture, 0);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb[1]);
        glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, made, 0);
        // A blit is clipped by the scissor box, which would lose part of the page.
        glDisable(GL_SCISSOR_TEST);
        // Texels keep their coordinates, so places already handed out stay valid after the page
        // grows.
        glBlitFramebuffer(0, 0, page.width, page.height, 0, 0, page.width, page.height, GL_COLOR_BUFFER_BIT,
                          GL_NEAREST);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read));
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(drawn));
        glDeleteFramebuffers(2, fb);
        glDeleteTextures(1, &page.texture);
    }
    page.texture = made;
    page.width = width;
    page.height = height;
    return true;
}

void DxTextureHeap::Release(Page& page) {
    if (page.texture && SDL_GL_GetCurrentContext()) glDeleteTextures(1, &page.texture);
    // Resetting the slot to an empty page, and not erasing it, keeps the indices of later pages
    // right.
    page = Page{};
    ++generation_;
}

bool DxTextureHeap::AllocateOn(Page& page, int w, int h, int* x, int* y) {
    for (Shelf& s : page.shelves) {
        // A shelf serves heights from half its own up to its own, which limits wasted rows: one 68
        // high takes 34 to 68 and refuses 20.
        if (s.height < h || s.height > 2 * h) continue;
        for (size_t k = 0; k < s.free.size(); ++k) {
            Span& span = s.free[k];
            if (span.w < w) continue;
            *x = span.x, *y = s.y;
            // The run is used from its left end. Taking 34 from a run of 66 at x 100 returns 100
            // and leaves 32 at x 134.
            span.x += w, span.w -= w;
            if (span.w == 0) s.free.erase(s.free.begin() + ptrdiff_t(k));
            return true;
        }
        if (s.used + w <= kWidth) {
            *x = s.used, *y = s.y;
            s.used += w;
            return true;
        }
    }
    // A new shelf below the last; the page grows in powers of two.
    const int wanted = page.bottom + h;
    if (wanted > kMaxHeight) return false;
    // With 300 rows wanted, a new page starts at 256 and doubles to 512.
    if (wanted > page.height) {
        int height = std::max(page.height, 256);
        while (height < wanted) height *= 2;
        if (!Resize(page, kWidth, height)) return false;
    }
    page.shelves.push_back({page.bottom, h, w, {}});
    *x = 0, *y = page.bottom;
    page.bottom += h;
    return true;
}

bool DxTextureHeap::Allocate(int w, int h, Place* place) {
    if (w <= 0 || h <= 0) return false;
    // A rectangle larger than a shared page may be gets a page of exactly its own size, without
    // shelves.
    const bool alone = w > kWidth || h > kMaxHeight;
    if (!alone)
        for (size_t i = 0; i < pages_.size(); ++i) {
            Page& page = pages_[i];
            // Empty slots and pages held by one large texture take no further rectangles.
            if (!page.texture || page.own || !AllocateOn(page, w, h, &place->x, &place->y)) continue;
            ++page.textures;
            place->page = int(i);
            return true;
        }
    // A new page, in the first slot no page holds.
    size_t slot = 0;
    while (slot < pages_.size() && pages_[slot].texture) ++slot;
    if (slot == pages_.size()) pages_.emplace_back();
    Page& page = pages_[slot];
    if (alone) {
        if (!Resize(page, w, h)) return false;
        page.own = true;
        place->x = place->y = 0;
    } else if (!AllocateOn(page, w, h, &place->x, &place->y)) {
        return false;
    }
    page.textures = 1;
    place->page = int(slot);
    return true;
}

// The width must be the one given to Allocate, as the heap does not record it per rectangle. The
// height is not needed.
void DxTextureHeap::Free(const Place& place, int w, int) {
    if (place.page < 0 || size_t(place.page) >= pages_.size()) return;
    Page& page = pages_[size_t(place.page)];
    if (!page.texture) return;
    // With its last texture the whole page goes, shelves included, which also covers pages of one
    // large texture.
    if (--page.textures <= 0) return Release(page);
    auto shelf = std::find_if(page.shelves.begin(), page.shelves.end(), [&](const Shelf& s) { return s.y == place.y; });
    if (shelf == page.shelves.end()) return;
    // The run goes back among the shelf's free runs, joined to its
    // neighbours; a run that reaches the shelf's used end shortens it.
    std::vector<Span>& free = shelf->free;
    // Runs are kept in order of x, so only the two beside the new one can touch it.
    auto at = std::lower_bound(free.begin(), free.end(), place.x, [](const Span& s, int x) { return s.x < x; });
    at = free.insert(at, {place.x, w});
    if (at + 1 != free.end() && at->x + at->w == (at + 1)->x) {
        at->w += (at + 1)->w;
        free.erase(at + 1);
    }
    if (at != free.begin() && (at - 1)->x + (at - 1)->w == at->x) {
        (at - 1)->w += at->w;
        at = free.erase(at) - 1;
    }
    // With three rectangles of 66 on a shelf, used is 198. Freeing the first two leaves one run of
    // 132 at 0; freeing the third joins it into 198, which reaches used, so used drops to 0 and
    // the run goes.
    if (!free.empty() && free.back().x + free.back().w == shelf->used) {
        shelf->used = free.back().x;
        free.pop_back();
    }
    // Empty shelves at the bottom give their rows back.
    while (!page.shelves.empty() && page.shelves.back().used == 0) {
        // An empty shelf with a used one below it stays, and AllocateOn can fill it again.
        page.bottom = page.shelves.back().y;
        page.shelves.pop_back();
    }
}

void DxTextureHeap::Write(int page, int x, int y, int w, int h, const uint8_t* rgba) {
    const uint32_t name = Name(page);
    if (!name || w <= 0 || h <= 0) return;
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, name);
    ++generation_;
    // The rows in rgba are packed without gaps, so unpack settings left by other code must not
    // apply.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glPixelStorei(GL_UNPACK_ROW_LENGTH, 0);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
}

// Gives 0 for an index out of range or an empty slot, which Write takes as nothing to do.
uint32_t DxTextureHeap::Name(int page) const {
    return page >= 0 && size_t(page) < pages_.size() ? pages_[size_t(page)].texture : 0;
}

int DxTextureHeap::PagesInUse() const {
    return int(std::count_if(pages_.begin(), pages_.end(), [](const Page& p) { return p.texture != 0; }));
}
