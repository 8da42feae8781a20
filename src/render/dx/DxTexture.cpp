/*
 * Keeps each texture as packed texels in system memory and mirrors them into a rectangle of a
 * shared heap page. Create picks the format, sizes the levels and reserves the rectangle; Lock and
 * Unlock then bracket the filling of level 0, and GenerateMipmaps derives the smaller levels from
 * it. Every upload turns a level into RGBA bytes and adds a one-texel border before the heap
 * writes it. Waiting draws are flushed before heap texels change, because they may still sample
 * the old ones.
 */
#include "render/dx/DxTexture.h"

#include <algorithm>

#include "console/Console.h"
#include "data/BmpFile.h"
#include "data/Texture.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DxFormats.h"
#include "render/dx/DxTextureHeap.h"

DxTextureSurface::~DxTextureSurface() {
    // A surface that got no place has no heap and gives nothing back. The size is worked out from
    // the same width, height and level count as at Create, so it matches what was reserved.
    if (heap) heap->Free({heapPage, heapX, heapY}, HeapColumns(), HeapRows());
}

int DxTextureSurface::LevelWidth(int level) const { return std::max(1, width >> level); }
int DxTextureSurface::LevelHeight(int level) const { return std::max(1, height >> level); }
// A 64 x 64 texture with three levels takes max(66, 32 + 16 + 4) = 66 columns and 64 + 2 + 32 + 2
// = 100 rows.
int DxTextureSurface::HeapColumns() const {
    return std::max(width + 2, levels.size() > 2 ? LevelWidth(1) + LevelWidth(2) + 4 : 0);
}
int DxTextureSurface::HeapRows() const { return height + 2 + (levels.size() > 1 ? LevelHeight(1) + 2 : 0); }

// Gives the level's first real texel, inside the border. For a 64 x 64 texture at (0, 0), level 0
// starts at (1, 1), level 1 at (1, 67) and level 2 at (35, 67).
void DxTextureSurface::LevelOrigin(int level, int* x, int* y) const {
    *x = heapX + 1 + (level >= 2 ? LevelWidth(1) + 2 : 0);
    *y = heapY + 1 + (level >= 1 ? height + 2 : 0);
}

namespace {
// The top bits are repeated at the bottom so that the range ends stay exact: 0 gives 0, 31 gives
// 248 | 7 = 255, and 16 gives 128 | 4 = 132.
uint8_t Expand5(uint32_t v) { return uint8_t(v << 3 | v >> 2); }
uint8_t Expand6(uint32_t v) { return uint8_t(v << 2 | v >> 4); }

// A level's texels as RGBA bytes.
std::vector<uint8_t> ToRgba(const std::vector<uint8_t>& texels, const DxTextureFormat& f) {
    std::vector<uint8_t> rgba;
    if (f.bitCount == 32) {
        rgba.resize(texels.size());
        for (size_t i = 0; i + 3 < texels.size(); i += 4) {
            // Texels are stored blue, green, red, alpha, so red and blue change places.
            rgba[i] = texels[i + 2], rgba[i + 1] = texels[i + 1], rgba[i + 2] = texels[i];
            rgba[i + 3] = texels[i + 3];
        }
        return rgba;
    }
    // Two bytes a texel become four.
    rgba.resize(texels.size() * 2);
    for (size_t i = 0; i * 2 + 1 < texels.size(); ++i) {
        // Texels are put together low byte first, whatever the format's masks.
        uint32_t c = uint32_t(texels[i * 2]) | uint32_t(texels[i * 2 + 1]) << 8;
        uint8_t* out = &rgba[i * 4];
        if (f.alphaMask == 0x8000) {
            out[0] = Expand5(c >> 10 & 31), out[1] = Expand5(c >> 5 & 31), out[2] = Expand5(c & 31);
            out[3] = (c & 0x8000) ? 255 : 0;
        } else if (f.alphaMask == 0xF000) {
            // Four bits widen by 17, as 15 * 17 = 255.
            out[0] = uint8_t((c >> 8 & 15) * 17), out[1] = uint8_t((c >> 4 & 15) * 17);
            out[2] = uint8_t((c & 15) * 17), out[3] = uint8_t((c >> 12 & 15) * 17);
        } else {
            out[0] = Expand5(c >> 11 & 31), out[1] = Expand6(c >> 5 & 63), out[2] = Expand5(c & 31), out[3] = 255;
        }
    }
    return rgba;
}
}  // namespace

// Converts the system copy of one level and writes it with its border. A level out of range or a
// surface without a heap place is passed over.
void DxTextureSurface::Upload(int level) {
    if (!heap || level < 0 || level >= int(levels.size())) return;
    int x, y;
    LevelOrigin(level, &x, &y);
    const int w = LevelWidth(level), h = LevelHeight(level);
    std::vector<uint8_t> rgba = ToRgba(levels[level], OfferedTextureFormats()[format]);
    if (level == 0) {
        // Only level 0 decides opaque. The box filters keep full alpha where all four source
        // texels have it, so the smaller levels agree.
        bool full = true;
        for (size_t i = 3; i < rgba.size() && full; i += 4) full = rgba[i] == 255;
        opaque = full;
    }
    // The level inside its border, which repeats the opposite edges.
    std::vector<uint8_t> framed(size_t(w + 2) * (h + 2) * 4);
    for (int fy = 0; fy < h + 2; ++fy)
        for (int fx = 0; fx < w + 2; ++fx) {
            // Adding w - 1 before the remainder shifts by one texel and wraps. With w = 4, fx 0
            // reads column 3, fx 1 to 4 read columns 0 to 3, and fx 5 reads column 0 again. Linear
            // filtering at an edge thus blends with the opposite edge and not with a neighbour on
            // the page.
            int sx = (fx + w - 1) % w, sy = (fy + h - 1) % h;
            std::copy_n(&rgba[(size_t(sy) * w + sx) * 4], 4, &framed[(size_t(fy) * (w + 2) + fx) * 4]);
        }
    // LevelOrigin points past the border, so the write starts one texel up and left.
    heap->Write(heapPage, x - 1, y - 1, w + 2, h + 2, framed.data());
}

int MipLevelCount(int width) { return width <= 16 ? 1 : width <= 32 ? 2 : 3; }

namespace {
// Rows and columns of the four source texels of destination (x, y); a level
// one texel high or wide takes its one row or column twice.
struct Quad {
    int x0, x1, y0, y1;
};
// An odd size loses its last row or column: 5 texels wide gives 2 destination columns, which read
// source columns 0 to 3.
Quad SourceQuad(int x, int y, int sw, int sh) {
    return {std::min(2 * x, sw - 1), std::min(2 * x + 1, sw - 1), std::min(2 * y, sh - 1),
            std::min(2 * y + 1, sh - 1)};
}
}  // namespace

void BoxFilter1555(const uint16_t* src, int sw, int sh, int pitch, uint16_t* dst) {
    const int dw = std::max(1, sw / 2), dh = std::max(1, sh / 2);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            Quad q = SourceQuad(x, y, sw, sh);
            const uint16_t t[4] = {src[q.y0 * pitch + q.x0], src[q.y0 * pitch + q.x1], src[q.y1 * pitch + q.x0],
                                   src[q.y1 * pitch + q.x1]};
            uint32_t a = 0, r = 0, g = 0, b = 0;
            for (uint16_t c : t) a += c >> 15, r += (c >> 10) & 31, g += (c >> 5) & 31, b += c & 31;
            // The alpha bit is set when at least two of the four texels have it: a sum of 2 gives
            // 4 >> 2 = 1, a sum of 1 gives 3 >> 2 = 0. Colour sums are cut down, so 7 becomes 1.
            dst[y * dw + x] = uint16_t(((a + 2) >> 2) << 15 | (r >> 2) << 10 | (g >> 2) << 5 | (b >> 2));
        }
}

void BoxFilter8888(const uint8_t* src, int sw, int sh, int pitch, uint8_t* dst) {
    const int dw = std::max(1, sw / 2), dh = std::max(1, sh / 2);
    for (int y = 0; y < dh; ++y)
        for (int x = 0; x < dw; ++x) {
            Quad q = SourceQuad(x, y, sw, sh);
            const uint8_t* t[4] = {src + (q.y0 * pitch + q.x0) * 4, src + (q.y0 * pitch + q.x1) * 4,
                                   src + (q.y1 * pitch + q.x0) * 4, src + (q.y1 * pitch + q.x1) * 4};
            for (int c = 0; c < 4; ++c) {
                // Four full alphas give (1020 + 2) >> 2 = 255, so rounding cannot overflow the
                // byte.
                uint32_t sum = uint32_t(t[0][c]) + t[1][c] + t[2][c] + t[3][c];
                // Bytes are blue, green, red, alpha; alpha rounds, colours do not.
                dst[(y * dw + x) * 4 + c] = uint8_t(c == 3 ? (sum + 2) >> 2 : sum >> 2);
            }
        }
}

CTexture::CTexture(CDirect3D* ownerDevice) : owner(ownerDevice) {}
CTexture::~CTexture() { Release(); }

void CTexture::Release() {
    if (!surface) return;
    if (owner) {
        owner->Flush();  // draws still waiting may use it
        // The device is told while the surface still exists. Destroying it afterwards returns its
        // rectangle to the heap.
        owner->ForgetTexture(surface.get());
    }
    surface.reset();
}

// The unnamed fourth argument is ignored. Failures before the Release below keep the present
// surface; a failed Allocate after it leaves the texture with none.
bool CTexture::Create(int width, int height, int kind, int, bool mipmaps) {
    if (!owner || width <= 0 || height <= 0 || width > 8192 || height > 8192 || !owner->MakeCurrent()) return false;
    int format = ChooseTextureFormat(OfferedTextureFormats(), kind);
    if (format < 0) return false;
    // Making room can replace a page's GL texture, so waiting draws go out first.
    owner->Flush();
    DxTextureHeap* heap = owner->owner ? owner->owner->TextureHeap7() : nullptr;
    if (!heap) return false;
    auto made = std::make_unique<DxTextureSurface>();
    made->width = width;
    made->height = height;
    made->format = format;
    made->bytesPerTexel = OfferedTextureFormats()[format].bitCount / 8;
    int count = mipmaps ? MipLevelCount(width) : 1;
    for (int l = 0; l < count; ++l)
        made->levels.emplace_back(size_t(made->LevelWidth(l)) * made->LevelHeight(l) * made->bytesPerTexel, 0);
    Release();  // its place in the heap is free for the new one
    DxTextureHeap::Place place;
    if (!heap->Allocate(made->HeapColumns(), made->HeapRows(), &place)) {
        ConsolePrintf("A texture of %d x %d texels does not fit in texture memory\n", width, height);
        return false;
    }
    // The heap is set only once the place is held, so that a surface dropped on the failure path
    // above does not free a place it was not given.
    made->heap = heap;
    made->heapPage = place.page, made->heapX = place.x, made->heapY = place.y;
    // The levels are still zero here. Uploading them clears whatever an earlier texture left in
    // this rectangle.
    for (int l = 0; l < count; ++l) made->Upload(l);
    surface = std::move(made);
    return true;
}

// Returns null when there is no surface or it is already locked. Rows follow each other without
// padding.
void* CTexture::Lock() {
    if (!surface || locked_) return nullptr;
    locked_ = true;
    return surface->levels[0].data();
}

// Sends level 0 only; the smaller levels keep their old texels until GenerateMipmaps runs.
void CTexture::Unlock() {
    if (!surface || !locked_) return;
    locked_ = false;
    if (owner && owner->MakeCurrent()) {
        owner->Flush();
        surface->Upload(0);
    }
}

void CTexture::GenerateMipmaps() {
    if (!surface) return;
    if (owner && owner->MakeCurrent()) owner->Flush();
    // Each level is filtered from the one above, so the order must run from large to small.
    for (size_t l = 1; l < surface->levels.size(); ++l) {
        int sw = surface->LevelWidth(int(l) - 1), sh = surface->LevelHeight(int(l) - 1);
        if (surface->bytesPerTexel == 2)
            BoxFilter1555(reinterpret_cast<const uint16_t*>(surface->levels[l - 1].data()), sw, sh, sw,
                          reinterpret_cast<uint16_t*>(surface->levels[l].data()));
        else
            BoxFilter8888(surface->levels[l - 1].data(), sw, sh, sw, surface->levels[l].data());
        surface->Upload(int(l));
    }
}

void CTexture::UploadTexture(const Texture* texture) {
    if (!texture || !Create(texture->width, texture->height, 1, 0, true)) return;
    UpdateFromTexture(texture);
}

// Refills a surface of the same size in place, keeping its heap rectangle.
void CTexture::UpdateFromTexture(const Texture* texture) {
    if (!texture || !surface) return;
    size_t count = size_t(surface->width) * surface->height;
    if (texture->width != surface->width || texture->height != surface->height || texture->pixels.size() < count)
        return;  // a record that does not fit its surface is not copied
    void* texels = Lock();
    if (!texels) return;
    std::copy_n(texture->pixels.data(), count, static_cast<uint16_t*>(texels));
    Unlock();
    GenerateMipmaps();
}

bool CTexture::LoadBitmap(const char* path) { return LoadFile(path, nullptr); }
bool CTexture::LoadBitmapAlpha(const char* path, const char* alphaPath) { return LoadFile(path, alphaPath); }

// The shared readers take each row's padding to four bytes into account.
bool CTexture::LoadFile(const char* path, const char* alphaPath) {
    BmpPixels image;
    if (!path || !ReadBmpColour(path, image)) return false;
    if (alphaPath && !ReadBmpAlpha(alphaPath, image)) return false;
    if (!Create(image.width, image.height, 2, 0, true)) return false;
    uint8_t* texels = static_cast<uint8_t*>(Lock());
    if (!texels) return false;
    const size_t count = size_t(image.width) * image.height;
    if (surface->bytesPerTexel == 4) {
        for (size_t i = 0; i < count; ++i) {
            // The reader's red, green, blue, alpha bytes go into blue, green, red, alpha texels.
            texels[i * 4 + 0] = image.rgba[i * 4 + 2];
            texels[i * 4 + 1] = image.rgba[i * 4 + 1];
            texels[i * 4 + 2] = image.rgba[i * 4 + 0];
            texels[i * 4 + 3] = image.rgba[i * 4 + 3];
        }
    }
    Unlock();
    GenerateMipmaps();
    return true;
}
