// CTexture: one managed texture with its mip levels. Like a managed surface
// it keeps a system copy of every level, so that it outlives the device it
// was made with and is locked and filled on the processor; the device's
// copy lives in the texture heap of the display's context.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class CDirect3D;
class DxTextureHeap;
struct Texture;

struct DxTextureSurface {
    DxTextureHeap* heap = nullptr;   // where the device's copy lives
    int heapPage = -1;               // the heap page that holds it
    int heapX = 0, heapY = 0;        // top-left of the texture's rectangle on the page
    int width = 0, height = 0;
    int format = -1;          // index into OfferedTextureFormats()
    int bytesPerTexel = 2;
    std::vector<std::vector<uint8_t>> levels;  // tightly packed rows, level 0 first
    bool opaque = false;      // every texel of level 0 (so of every level) has full alpha

    ~DxTextureSurface();
    int LevelWidth(int level) const;
    int LevelHeight(int level) const;
    // The rectangle the texture takes in the heap: level 0, then the
    // smaller levels side by side below it, each inside a one-texel border.
    int HeapColumns() const;
    int HeapRows() const;
    void LevelOrigin(int level, int* x, int* y) const;
    // Hands a level's system copy to the heap.
    void Upload(int level);
};

// Mip levels of a texture: 1 up to 16 texels wide, 2 up to 32, else 3.
int MipLevelCount(int width);

// One box-filtered level from the one above (sw x sh texels, destination
// max(1, sw/2) x max(1, sh/2)). 1-5-5-5: alpha = (sum + 2) >> 2, red, green
// and blue (sum) >> 2. 8-8-8-8 channels follow the same rule.
void BoxFilter1555(const uint16_t* src, int sw, int sh, int srcPitchTexels, uint16_t* dst);
void BoxFilter8888(const uint8_t* src, int sw, int sh, int srcPitchTexels, uint8_t* dst);

class CTexture {
public:
    std::unique_ptr<DxTextureSurface> surface;
    CDirect3D* owner = nullptr;

    explicit CTexture(CDirect3D* owner);
    ~CTexture();
    CTexture(const CTexture&) = delete;
    CTexture& operator=(const CTexture&) = delete;

    // kind 1: 1-5-5-5 texels, kind 2: the deepest format with alpha.
    bool Create(int width, int height, int kind, int extraCaps2, bool mipmaps);
    // Address of the first texel of the top level, or null.
    void* Lock();
    void Unlock();
    void GenerateMipmaps();
    void UploadTexture(const Texture* texture);
    void UpdateFromTexture(const Texture* texture);
    // File textures: a 24-bit colour file, opaque or with its alpha from an
    // 8-bit file of the same size. False when a file cannot be read.
    bool LoadBitmap(const char* path);
    bool LoadBitmapAlpha(const char* path, const char* alphaPath);

private:
    bool LoadFile(const char* path, const char* alphaPath);
    void Release();
    bool locked_ = false;
};
