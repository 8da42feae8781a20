// Art loading and texture making on arbitrary art files: the input is one
// art file inside an archive (held in memory) with a palette; every tile it
// indexes is then made in three palette slots, in every border mode.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/GrpWriter.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size > (1u << 20)) return 0;
    std::vector<uint8_t> palette(768);
    for (size_t i = 0; i < palette.size(); ++i) palette[i] = static_cast<uint8_t>(i % 64);
    // The first byte picks the entry name, so that names of art files and
    // others both reach LoadAllArt.
    static const char* const names[] = {"tiles000.art", "TILES042.ART", "tilesabc.art", "tiles00.art"};
    const char* name = names[size ? data[0] % 4 : 0];
    std::vector<uint8_t> art(data + (size ? 1 : 0), data + size);
    std::vector<uint8_t> bytes = WriteGrp({{"PALETTE.DAT", palette}, {name, art}, {"tiles001.art", art}});
    // The archive is read from memory: no file is written.
    GroupFile archive;
    if (!archive.OpenStream(fmemopen(bytes.data(), bytes.size(), "rb"))) return 0;
    // The store is made anew for every input, in memory that stays mapped
    // (its tables take some megabytes).
    alignas(Art) static unsigned char storage[sizeof(Art)];
    struct Destroy {
        void operator()(Art* art) const { art->~Art(); }
    };
    std::unique_ptr<Art, Destroy> store(new (storage) Art());
    store->LoadPalette(0, &archive, "PALETTE.DAT");
    store->LoadPalette(1, &archive, "PALETTE.DAT");
    store->LoadPalette(2, &archive, "PALETTE.DAT");
    try {
        store->LoadAllArt(&archive);
    } catch (const MessageError&) {
    }
    for (int tile = -1; tile <= Art::kTiles; ++tile) {
        if (tile >= 0 && tile < Art::kTiles && store->tileSizeX[tile] == 0 && store->tileSizeY[tile] == 0)
            continue;
        // The first request decides a tile's layout, so the first mode
        // rotates with the tile number; later slots ask in the other modes.
        for (int slot = 0; slot < 3; ++slot) store->GetTexture(tile, slot, ((tile + slot) % 3 + 3) % 3);
        store->GetTexture(tile, 3, 7);
    }
    store->RecreateAllTextures();
    if (store->TextureCount() > 3 * Art::kTiles) __builtin_trap();
    return 0;
}
