// Texture memory of the device layer: textures of one size and level count
// share a page, a 2D array texture with a layer for each, so that the GPU's
// own sampler filters, wraps and picks the level, and primitives of
// different textures on one page can still share one draw.
//
// A page grows (doubling its layers, up to kMaxPageBytes) as textures of its
// size are made, and another page of the size is made when it is full; a
// freed layer is taken again, and a page left without textures is given
// back to the GL.
#pragma once

#include <cstdint>
#include <vector>

class DxTextureHeap {
public:
    static constexpr int kFirstLayers = 4;                 // a new page's layers
    static constexpr int64_t kMaxPageBytes = 256 << 20;    // what a page grows to at most

    struct Place {
        int page = -1, layer = 0;
    };

    ~DxTextureHeap();
    // A layer for a texture of w x h texels and `levels` mip levels; false
    // when the GL refuses the memory.
    bool Allocate(int w, int h, int levels, Place* place);
    void Free(const Place& place);
    // Writes a level's w x h RGBA texels (rows top down) into the layer.
    void Write(const Place& place, int level, int w, int h, const uint8_t* rgba);
    // The GL texture of a page (0 for none).
    uint32_t Name(int page) const;
    // Pages that hold textures now.
    int PagesInUse() const;
    // Bumped whenever the heap made or deleted a page texture, or bound one
    // itself: a binding kept from before may be stale.
    int Generation() const { return generation_; }

private:
    struct Page {
        uint32_t texture = 0;
        int width = 0, height = 0, levels = 0;
        int layers = 0;                // layers the texture has
        int used = 0;                  // layers handed out at some time
        std::vector<int> freeLayers;   // handed out and freed since
        int textures = 0;              // layers in use
    };
    // Gives the page a texture of `layers` layers, keeping what it holds.
    bool Grow(Page& page, int layers);
    void Release(Page& page);
    static int64_t LayerBytes(const Page& page);

    std::vector<Page> pages_;
    int generation_ = 0;
};
