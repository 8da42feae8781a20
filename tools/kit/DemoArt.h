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
constexpr int StatusBar = kStatusBarTile, MainBanner = kMainBannerTile, PageBanner = kPageBannerTile;
constexpr int LargeDigits = kLargeDigitTile;  // '0' .. '9'
constexpr int SmallDigits = kSmallDigitTile;  // '0' .. '9', then ':' and '/'
constexpr int FontDigits = kFontDigitTile, FontLetters = kFontLetterTile;
constexpr int FontPeriod = kFontPeriod, FontComma = kFontComma, FontBang = kFontBang, FontQuestion = kFontQuestion,
              FontSemicolon = kFontSemicolon, FontColon = kFontColon, FontSlash = kFontSlash,
              FontPercent = kFontPercent;
constexpr int Cursor = kCursorTile;  // kCursorFrames frames and the quarter turn after them
constexpr int Title = kTitleTile, LogoLarge = kFirstPieceTile, LogoSmall = kSecondPieceTile;
}  // namespace OverlayTile

// Art files "tiles000.art", "tiles001.art", ...: runs of tile numbers with
// gaps of at most 64 unused (empty) tiles share a file.
std::vector<KitEntry> BuildArtFiles(const TileSet& tiles);
