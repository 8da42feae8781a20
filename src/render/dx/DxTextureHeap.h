// Texture memory of the device layer: every texture's mip levels live in one
// large RGBA texture, each texture in a rectangle of its own (level 0, with
// levels 1 and 2 side by side below it). The shader pair samples and filters
// from there itself, so that primitives of different textures can share one
// draw and still get the texels a draw of their own would give them.
#pragma once

#include <cstdint>
#include <vector>

class DxTextureHeap {
public:
    static constexpr int kWidth = 8192;   // the heap's width; it grows in height
    static constexpr int kMaxHeight = 16384;

    ~DxTextureHeap();
    // A free rectangle of w x h texels; false when the heap cannot hold it.
    bool Allocate(int w, int h, int* x, int* y);
    void Free(int x, int y, int w, int h);
    // Writes w x h RGBA texels (rows top down) at (x, y).
    void Write(int x, int y, int w, int h, const uint8_t* rgba);
    uint32_t Name() const { return texture_; }
    // Bumped whenever the heap moved to a new texture.
    int Generation() const { return generation_; }

private:
    struct Shelf {
        int y, height, used;
    };
    struct Hole {
        int x, y, w, h;
    };
    bool Grow(int height);

    uint32_t texture_ = 0;
    int height_ = 0;
    int generation_ = 0;
    int bottom_ = 0;  // first row below the last shelf
    std::vector<Shelf> shelves_;
    std::vector<Hole> holes_;
};
