// The palette slots and the tile art and texture store, embedded in the
// main form. The tables are fixed-size so that no lookup allocates.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "data/Texture.h"

class GroupFile;

class Art {
public:
    static constexpr int kSlots = 16;
    static constexpr int kTiles = 32768;
    static constexpr int kArtFiles = 64;

    // Palette half.
    uint16_t palettes[kSlots][256] = {};
    int32_t paletteInUse[kSlots] = {};

    // Tile half.
    GroupFile* artFileArchive[kArtFiles] = {};
    std::string artFileName[kArtFiles];
    int32_t artFileCount = 0;
    int32_t tileArtFile[kTiles] = {};
    int32_t tileDataOffset[kTiles] = {};
    std::unique_ptr<uint8_t[]> tilePixels[kTiles];
    int16_t texSizeX[kTiles] = {};
    int16_t texSizeY[kTiles] = {};
    int16_t tileSizeX[kTiles] = {};
    int16_t tileSizeY[kTiles] = {};
    std::unique_ptr<Texture> textures[kSlots][kTiles];
    // The border mode the tile's pixels were laid out in by its first
    // texture; every later texture of the tile shares that layout and says so.
    uint8_t tileBorderMode[kTiles] = {};

    // A tile's textures from before a later art file took the tile over,
    // with the 8-bit image they were made from. Polygons and overlays made
    // earlier may still point at them, so they live as long as the store;
    // their device copies go with renderer switches like every other.
    struct RetiredTile {
        std::unique_ptr<uint8_t[]> pixels;
        std::vector<std::unique_ptr<Texture>> textures;
    };
    std::vector<RetiredTile> retiredTiles;

    // Largest texture side and texel count GetTexture makes; a bigger tile
    // is refused with a message rather than exhausting memory.
    static constexpr int kMaxTextureSide = 8192;
    static constexpr int64_t kMaxTextureTexels = int64_t{1} << 24;

    Art() = default;
    ~Art() = default;
    Art(const Art&) = delete;
    Art& operator=(const Art&) = delete;

    void LoadPalette(int slot, GroupFile* archive, const char* name);
    void StorePalette(int slot, const uint8_t* data);
    int AllocPaletteSlot();
    void FreePaletteSlot(int slot);
    void ResendPalettes();

    // Whether LoadAllArt loads a listed entry of this name ("tiles", any
    // three characters, ".art").
    static bool IsArtFileName(const char* name);
    void LoadAllArt(GroupFile* archive);
    void LoadArtFile(GroupFile* archive, const char* name);  // throws MessageError
    void GetTexture(int tile, int slot, int borderMode);
    void RestoreAllTextures();
    void ReleaseAllTextures();
    void RecreateAllTextures();
    int TextureCount() const;
    int TextureCountForPalette(int slot) const;

    // The texture of a (slot, tile) pair, or null (also for numbers out of range).
    Texture* TextureAt(int slot, int tile) const {
        if (slot < 0 || slot >= kSlots || tile < 0 || tile >= kTiles) return nullptr;
        return textures[slot][tile].get();
    }

private:
    // Calls f(texture, its 8-bit image) for every texture, retired ones last.
    template <typename F>
    void ForEachTexture(F&& f);
};
