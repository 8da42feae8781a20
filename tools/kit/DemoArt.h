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

// Tile numbers of the front end's art.
namespace OverlayTile {
constexpr int StatusBar = 2462, MainBanner = 2499, PageBanner = 2457;
constexpr int LargeDigits = 2472;  // '0' .. '9'
constexpr int SmallDigits = 3010;  // '0' .. '9', then ':' and '/'
constexpr int FontDigits = 2930, FontLetters = 2940;
constexpr int FontPeriod = 3002, FontComma = 3003, FontBang = 3004, FontQuestion = 3005, FontSemicolon = 3006,
              FontColon = 3007, FontSlash = 3008, FontPercent = 3009;
constexpr int Cursor = kCursorTile;  // kCursorFrames frames and the quarter turn after them
constexpr int Title = kTitleTile, LogoLarge = kFirstPieceTile, LogoSmall = kSecondPieceTile;
}  // namespace OverlayTile

// Art files "tiles000.art", "tiles001.art", ...: runs of tile numbers with
// gaps of at most 64 unused (empty) tiles share a file.
std::vector<KitEntry> BuildArtFiles(const TileSet& tiles);
