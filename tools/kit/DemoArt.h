// The demo world's tile art: world textures and sprites (game palette),
// overlay art for the front end (game palette), and the title picture with
// its logo pieces (title palette). Tiles by number.
#pragma once

#include <map>

#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "shell/GameData.h"

using TileSet = std::map<int, ArtTile>;

void AddWorldArt(TileSet& tiles);
void AddOverlayArt(TileSet& tiles);
void AddTitleArt(TileSet& tiles);
TileSet BuildDemoArt();

// Art files "tiles000.art", "tiles001.art", ...: runs of tile numbers with
// gaps of at most 64 unused (empty) tiles share a file.
std::vector<KitEntry> BuildArtFiles(const TileSet& tiles);
