// The tile half of Art: indexes the art files of the archive and makes one
// power-of-two texture per (tile, palette slot) pair on demand.
#include "data/Art.h"

#include <cstring>
#include <vector>

#include "common/ByteOrder.h"
#include "common/MessageError.h"
#include "console/Console.h"
#include "data/GroupFile.h"
#include "render/Render.h"

namespace {
// Fixed part of an art file, read as little-endian 32-bit values: the version at byte 0, the first
// tile at 8 and the last tile at 12. Bytes 4 to 7 are not looked at.
constexpr int kHeaderBytes = 16;

// Doubles from 1, so 64 stays 64 while 66 becomes 128; anything below 2 gives 1.
int PowerOfTwoAtLeast(int n) {
    int p = 1;
    while (p < n) p <<= 1;
    return p;
}

int Clamp(int v, int low, int high) { return v < low ? low : (v > high ? high : v); }

}  // namespace

bool Art::IsArtFileName(const char* name) {
    // The length test runs before the one at offset 8, which would otherwise look past the end of
    // a short name. Characters 5 to 7 are not checked, and the comparison is case-sensitive:
    // "tiles000.art" passes, "TILES000.ART" does not.
    return strncmp(name, "tiles", 5) == 0 && strlen(name) >= 12 && strncmp(name + 8, ".art", 4) == 0;
}

void Art::LoadAllArt(GroupFile* archive) {
    if (!archive) return;
    // Room for the records ListEntries writes: one per distinct name, which
    // a directory claiming many records under one name keeps small.
    int count = archive->KeyCount();
    if (count <= 0) return;
    std::vector<char> records(static_cast<size_t>(count) * 13 + 1, '\0');
    int listed = archive->ListEntries(records.data());
    // Keeps the loop inside records, which has room for count names only.
    if (listed > count) listed = count;
    for (int i = 0; i < listed; ++i) {
        // Records are 13 bytes apart; the terminator is set here, so the name ends after 12
        // characters whatever the record holds.
        char name[13];
        memcpy(name, &records[static_cast<size_t>(i) * 13], 12);
        name[12] = '\0';
        if (IsArtFileName(name)) LoadArtFile(archive, name);
    }
}

void Art::LoadArtFile(GroupFile* archive, const char* name) {
    if (!archive || !name) return;
    const int32_t size = archive->EntrySize(name);
    uint8_t header[kHeaderBytes];
    if (size < kHeaderBytes || !archive->ReadEntry(name, header, kHeaderBytes, 0)) {
        ConsolePrintf("Art file %s is missing or too short\n", name);
        return;
    }
    // A wrong version throws and so ends the whole LoadAllArt pass, with earlier files still
    // indexed. The other refusals print a line and return, and the pass goes on to the next file.
    if (ReadLEInt32(header) != 1) throw MessageError("Incorrect art version");

    // Everything is checked before anything is kept, so a refused file
    // leaves the store as it was.
    const int32_t first = ReadLEInt32(header + 8);
    const int32_t last = ReadLEInt32(header + 12);
    // Both ends are inclusive, so last equal to first is a file of one tile. Passing this test
    // keeps n between 1 and kTiles and every t below a valid index.
    if (first < 0 || last >= kTiles || last < first) {
        ConsolePrintf("Art file %s: tile range %d to %d is outside 0 to %d\n", name, first, last, kTiles - 1);
        return;
    }
    if (artFileCount >= kArtFiles) {
        ConsolePrintf("Art file %s not loaded: more than %d art files\n", name, kArtFiles);
        return;
    }
    const int32_t n = last - first + 1;
    // Each tile takes 8 bytes of tables: all widths first (2 bytes each), then all heights (2
    // each), then 4 bytes that are not used here. With 10 tiles the pixels start at 16 + 80 = 96.
    const int64_t pixelStart = kHeaderBytes + 8 * static_cast<int64_t>(n);
    if (pixelStart > size) {
        ConsolePrintf("Art file %s: size tables run past the end\n", name);
        return;
    }
    std::vector<uint8_t> tables(static_cast<size_t>(8) * n);
    if (!archive->ReadEntry(name, tables.data(), static_cast<int32_t>(tables.size()), kHeaderBytes)) {
        ConsolePrintf("Art file %s could not be read\n", name);
        return;
    }
    // Adds up the pixel bytes in 64 bits, so large sizes cannot wrap round and slip under the file
    // size. A tile with a zero side adds nothing and is accepted as empty.
    int64_t end = pixelStart;
    for (int32_t i = 0; i < n; ++i) {
        int16_t w = ReadLEInt16(&tables[2 * i]);
        int16_t h = ReadLEInt16(&tables[2 * n + 2 * i]);
        if (w < 0 || h < 0) {
            ConsolePrintf("Art file %s: tile %d has a negative size\n", name, first + i);
            return;
        }
        end += static_cast<int64_t>(w) * h;
    }
    if (end > size) {
        ConsolePrintf("Art file %s: tile pixels run past the end\n", name);
        return;
    }

    int64_t offset = pixelStart;
    for (int32_t i = 0; i < n; ++i) {
        const int t = first + i;
        const int16_t w = ReadLEInt16(&tables[2 * i]);
        const int16_t h = ReadLEInt16(&tables[2 * n + 2 * i]);
        // A tile an earlier file held now belongs to this one. What was made
        // from the old pixels loses its device copies but stays, for the
        // polygons that still point at it.
        RetiredTile retired;
        // Moving a texture out leaves its slot null, which is what lets GetTexture build it again
        // from the new file.
        for (int slot = 0; slot < kSlots; ++slot) {
            if (!textures[slot][t]) continue;
            if (activeRender) activeRender->FreeTexture(textures[slot][t].get());
            retired.textures.push_back(std::move(textures[slot][t]));
        }
        // The pixels move together with the textures because each texture's deviceHandle points
        // into them.
        if (!retired.textures.empty()) {
            retired.pixels = std::move(tilePixels[t]);
            retiredTiles.push_back(std::move(retired));
        }
        tilePixels[t].reset();
        tileBorderMode[t] = 0;
        // The two sizes start equal. tileSize keeps the size in the art file, while texSize
        // becomes the power-of-two size once GetTexture has built the tile.
        texSizeX[t] = tileSizeX[t] = w;
        texSizeY[t] = tileSizeY[t] = h;
        tileArtFile[t] = artFileCount;
        // Fits 32 bits: the offset never passes end, which was checked against the file size.
        tileDataOffset[t] = static_cast<int32_t>(offset);
        offset += static_cast<int64_t>(w) * h;
    }
    // The archive is kept by pointer and read again by GetTexture, so it must outlive this store's
    // use of it. The index matches the tileArtFile value set above, hence the count goes up last.
    artFileArchive[artFileCount] = archive;
    artFileName[artFileCount] = name;
    ++artFileCount;
}

// Leaves its result in textures[slot][tile], which stays null on a refusal or failed read. The
// first call for a tile reads and lays out its pixels; calls for other palette slots reuse them
// and only convert the colours.
void Art::GetTexture(int tile, int slot, int borderMode) {
    if (tile < 0 || tile >= kTiles || slot < 0 || slot >= kSlots) return;
    if (borderMode < 0 || borderMode > 2) return;
    if (textures[slot][tile] || texSizeX[tile] <= 0 || texSizeY[tile] <= 0) return;

    int w, h;
    if (!tilePixels[tile]) {
        // Modes 1 and 2 need one texel on each side. A 64-wide tile thus gets a 64-wide texture in
        // mode 0 but a 128-wide one with a border.
        const int pad = borderMode == 0 ? 0 : 2;
        w = PowerOfTwoAtLeast(texSizeX[tile] + pad);
        h = PowerOfTwoAtLeast(texSizeY[tile] + pad);
        if (w > kMaxTextureSide || h > kMaxTextureSide || int64_t{w} * h > kMaxTextureTexels) {
            ConsolePrintf("Tile %d is too large for a texture\n", tile);
            return;
        }
        const int sw = tileSizeX[tile], sh = tileSizeY[tile];
        const int file = tileArtFile[tile];
        if (sw <= 0 || sh <= 0 || file < 0 || file >= artFileCount || !artFileArchive[file]) return;
        std::vector<uint8_t> src(static_cast<size_t>(sw) * sh);
        if (!artFileArchive[file]->ReadEntry(artFileName[file].c_str(), src.data(),
                                             static_cast<int32_t>(src.size()), tileDataOffset[tile])) {
            ConsolePrintf("Tile %d could not be read from %s\n", tile, artFileName[file].c_str());
            return;
        }
        // The art file stores columns; the texture stores rows.
        auto at = [&](int x, int y) { return src[static_cast<size_t>(x) * sh + y]; };
        auto pixels = std::make_unique<uint8_t[]>(static_cast<size_t>(w) * h);
        for (int y = 0; y < h; ++y) {
            uint8_t* row = &pixels[static_cast<size_t>(y) * w];
            for (int x = 0; x < w; ++x) {
                switch (borderMode) {
                // Repeats the tile over the padding: with a 48-wide tile in 64 columns, columns 48
                // to 63 show 0 to 15 again.
                case 0: row[x] = at(x % sw, y % sh); break;
                // Shifts the tile in by one texel and stretches its edges outwards: for a 30-wide
                // tile in 32 columns, column 0 repeats tile column 0 and column 31 repeats 29.
                case 1: row[x] = at(Clamp(x - 1, 0, sw - 1), Clamp(y - 1, 0, sh - 1)); break;
                default:
                    // Same shift by one, but everything outside the tile gets index 255.
                    row[x] = (x >= 1 && x <= sw && y >= 1 && y <= sh) ? at(x - 1, y - 1) : 255;
                    break;
                }
            }
        }
        tilePixels[tile] = std::move(pixels);
        tileBorderMode[tile] = static_cast<uint8_t>(borderMode);
    } else {
        // texSize already holds the power-of-two size here. The borderMode argument has no effect
        // on this path; the tile keeps the mode it was first built with.
        w = texSizeX[tile];
        h = texSizeY[tile];
    }

    auto texture = std::make_unique<Texture>();
    texture->kind = 0;
    texture->width = w;
    texture->height = h;
    texture->pixels.resize(static_cast<size_t>(w) * h);
    const uint8_t* indices = tilePixels[tile].get();
    const uint16_t* colours = palettes[slot];
    for (size_t i = 0; i < texture->pixels.size(); ++i) texture->pixels[i] = colours[indices[i]];
    texture->deviceHandle = tilePixels[tile].get();
    texture->palette = slot;
    texture->borderMode = tileBorderMode[tile];
    // Taken before the move, which leaves the local pointer empty.
    Texture* made = texture.get();
    textures[slot][tile] = std::move(texture);
    texSizeX[tile] = static_cast<int16_t>(w);
    texSizeY[tile] = static_cast<int16_t>(h);
    // With no renderer the texture is still kept, and RecreateAllTextures can give it a device
    // copy later.
    if (activeRender) activeRender->CreateTexture(made);
}

// Every texture of a tile shares the tile's pixels, so only tiles with
// pixels are looked at: the walks below visit a few hundred tiles rather
// than every slot of every tile.
template <typename F>
void Art::ForEachTexture(F&& f) {
    for (int tile = 0; tile < kTiles; ++tile) {
        if (!tilePixels[tile]) continue;
        for (int slot = 0; slot < kSlots; ++slot)
            if (textures[slot][tile]) f(textures[slot][tile].get(), tilePixels[tile].get());
    }
    for (RetiredTile& retired : retiredTiles)
        for (auto& texture : retired.textures) f(texture.get(), retired.pixels.get());
}

void Art::RestoreAllTextures() {
    // The callback uses activeRender unchecked, so this test has to come first.
    if (!activeRender) return;
    ForEachTexture([](Texture* texture, uint8_t*) { activeRender->RestoreTexture(texture); });
}

void Art::ReleaseAllTextures() {
    if (!activeRender) return;
    ForEachTexture([](Texture* texture, uint8_t*) { activeRender->FreeTexture(texture); });
}

// A new renderer knows nothing of the old one's handles: every texture,
// retired ones too, gets a device copy from its 8-bit image again.
void Art::RecreateAllTextures() {
    // Runs even without a renderer, so the handles point back at the 8-bit pixels either way.
    ForEachTexture([](Texture* texture, uint8_t* pixels) {
        texture->deviceHandle = pixels;
        if (activeRender) activeRender->CreateTexture(texture);
    });
}

// Counts live textures only; retired ones are left out.
int Art::TextureCount() const {
    int count = 0;
    for (int tile = 0; tile < kTiles; ++tile) {
        if (!tilePixels[tile]) continue;
        for (int slot = 0; slot < kSlots; ++slot) count += textures[slot][tile] != nullptr;
    }
    return count;
}

int Art::TextureCountForPalette(int slot) const {
    if (slot < 0 || slot >= kSlots) return 0;
    int count = 0;
    for (int tile = 0; tile < kTiles; ++tile)
        if (tilePixels[tile] && textures[slot][tile]) ++count;
    return count;
}
