// Texture memory of the device layer: every texture's mip levels live in a
// rectangle of their own (level 0, with levels 1 and 2 side by side below
// it) on a page of the heap, a large RGBA texture. The shader pair samples
// and filters from there itself, so that primitives of different textures
// on one page can share one draw and still get the texels a draw of their
// own would give them.
//
// Textures share pages of kWidth texels, each growing in height up to
// kMaxHeight; when none has room another page is made, and a texture too
// large for a shared page gets a page of its own. A freed rectangle is
// taken again by textures that fit it, and a page left without textures
// is given back to the GL.
#pragma once

#include <cstdint>
#include <vector>

class DxTextureHeap {
public:
    static constexpr int kWidth = 8192;       // a shared page's width
    static constexpr int kMaxHeight = 16384;  // the height a shared page grows to at most

    struct Place {
        int page = -1, x = 0, y = 0;
    };

    ~DxTextureHeap();
    // A free rectangle of w x h texels; false when no page can hold it
    // (the GL refused to make one).
    bool Allocate(int w, int h, Place* place);
    void Free(const Place& place, int w, int h);
    // Writes w x h RGBA texels (rows top down) at (x, y) of a page.
    void Write(int page, int x, int y, int w, int h, const uint8_t* rgba);
    // The GL texture of a page (0 for none).
    uint32_t Name(int page) const;
    // Pages that hold textures now.
    int PagesInUse() const;
    // Bumped whenever the heap made or deleted a page texture, or bound one
    // itself: a binding kept from before may be stale.
    int Generation() const { return generation_; }

private:
    struct Span {
        int x, w;
    };
    struct Shelf {
        int y, height, used;
        std::vector<Span> free;  // freed runs left of used, by x
    };
    struct Page {
        uint32_t texture = 0;
        int width = 0, height = 0;
        bool own = false;   // one texture's alone
        int bottom = 0;     // first row below the last shelf
        int textures = 0;   // rectangles handed out and not freed
        std::vector<Shelf> shelves;
    };
    // Gives the page a texture of width x height, keeping what it holds.
    bool Resize(Page& page, int width, int height);
    bool AllocateOn(Page& page, int w, int h, int* x, int* y);
    void Release(Page& page);

    std::vector<Page> pages_;
    int generation_ = 0;
};
