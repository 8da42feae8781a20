/*
 * Collects the demo tiles into one set and packs it into numbered art files, starting a new file
 * wherever the tile numbers leave a wide gap.
 */
#include <cstdio>

#include "kit/DemoArt.h"

TileSet BuildDemoArt() {
    TileSet tiles;
    AddWorldArt(tiles);
    AddOverlayArt(tiles);
    AddTitleArt(tiles);
    return tiles;
}

std::vector<KitEntry> BuildArtFiles(const TileSet& tiles) {
    std::vector<KitEntry> files;
    auto it = tiles.begin();
    while (it != tiles.end()) {
        int first = it->first, last = first;
        auto end = it;
        // Up to 64 missing numbers are bridged: after tile 10, tile 75 still joins the file, but
        // 76 opens the next.
        while (end != tiles.end() && end->first - last <= 65) {
            last = end->first;
            ++end;
        }
        std::vector<ArtTile> run(static_cast<size_t>(last - first + 1));  // gaps stay empty (0 by 0)
        for (auto t = it; t != end; ++t) run[static_cast<size_t>(t->first - first)] = t->second;
        char name[16];
        snprintf(name, sizeof name, "tiles%03d.art", static_cast<int>(files.size()));
        files.push_back({name, WriteArtFile(first, run)});
        it = end;
    }
    return files;
}
