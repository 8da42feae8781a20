// The game data of Zandrel's own demo world, in one place: the level table
// (map entry, title card text, music entry), the captions of the episode and
// skill menu items, the preloaded sound entries and the title music. The shell
// reads it to run the front end; the demo kit reads it to know which entries
// the archive must hold.
#pragma once

#include <cstddef>
#include <cstdint>

#include "console/ConsolePanel.h"

// One 80-byte row of the level table: zero-padded texts.
struct LevelTableRow {
    char mapName[16];  // "e1l1.map" .. "e4l11.map", lower case
    char title[32];    // shown on the title card, in capitals
    char music[32];    // MIDI entry of the group archive, ".MID"
};
static_assert(sizeof(LevelTableRow) == 80, "level table rows are 80 bytes");

constexpr int kEpisodeCount = 4;
constexpr int kLevelsPerEpisode = 11;
constexpr int kLevelCount = kEpisodeCount * kLevelsPerEpisode;  // 44

// Rows in the order e1l1, e1l2, .., e4l11, then one row of zero bytes.
extern const LevelTableRow levelTable[kLevelCount + 1];

// The row of episode e (1..4), level l (1..11); the zero end row for any
// other pair.
const LevelTableRow& LevelRow(int episode, int level);

// Captions of the episode page (episodes 1 to 3; episode 4 is reached only
// through the console, but has a name for the kit and the docs).
extern const char* const episodeCaptions[kEpisodeCount];
// Captions of the skill page, skills 1 to 4.
extern const char* const skillCaptions[4];

// The nineteen preloaded sound entries, by sound slot. Slots 15 to 18 repeat
// the entries of slots 4, 7, 1 and 3, so they share those samples.
constexpr int kSoundSlotCount = 19;
extern const char* const soundEntryNames[kSoundSlotCount];

// What plays each slot: Ctrl+F1 .. Ctrl+F10 play slots 0 to 9; then the
// intro's two sounds, the three menu sounds and the four skill choices.
constexpr int kFirstKeySound = 0;
constexpr int kIntroSwellSound = 10;    // intro frame 1
constexpr int kShimmerSound = 11;       // intro frame 18 and the logo pieces
constexpr int kMenuCursorSound = 12;
constexpr int kMenuSelectSound = 13;    // also opens the in-game menu
constexpr int kMenuBackSound = 14;      // also closes it
constexpr int kFirstSkillSound = 15;    // skill s plays kFirstSkillSound + s - 1

// Voice archive entries 1 to 10 are loaded at start-up.
constexpr int kVoiceClipCount = 10;

// Played from the title picture to the end of the menus.
constexpr const char* kTitleMusic = "GRABBAG.MID";

// The menu cursor turns through kCursorFrames tiles from kCursorTile, one
// every 50 ms, a quarter turn in all. The tile after them holds the quarter
// turn itself (the picture of the first again): it is made a texture at
// start with the others but never shown.
constexpr int kCursorTile = 2813;
constexpr int kCursorFrames = 7;

// Fixed entries of the front end.
constexpr const char* kPaletteEntry = "PALETTE.DAT";
constexpr const char* kLookupEntry = "LOOKUP.DAT";
constexpr int kLookupTitlePaletteOffset = 7962;
constexpr const char* kIntroAnimation = "LOGO.ANM";
constexpr const char* kConsoleAnimation = kConsolePanelFilm;

// The front end's overlay tiles (palette slot 1): the status bar, the menu
// banners, the large digits, the small digits followed by ':' and '/', and
// the large font: digits, capitals, then its punctuation.
constexpr int kStatusBarTile = 2462;
constexpr int kMainBannerTile = 2499;  // main and in-game menu
constexpr int kPageBannerTile = 2457;  // the other pages
constexpr int kLargeDigitTile = 2472;  // '0' .. '9'
constexpr int kSmallDigitTile = 3010;  // '0' .. '9', ':', '/'
constexpr int kFontDigitTile = 2930, kFontLetterTile = 2940;
constexpr int kFontPeriod = 3002, kFontComma = 3003, kFontBang = 3004, kFontQuestion = 3005, kFontSemicolon = 3006,
              kFontColon = 3007, kFontSlash = 3008, kFontPercent = 3009;

// The title picture and its two logo pieces (title palette).
constexpr int kTitleTile = 2493, kFirstPieceTile = 2497, kSecondPieceTile = 2498;

// The vertex colour of normal brightness (0x80 a channel) the front end
// draws its pictures, films and overlay tiles with, outside fades.
constexpr uint32_t kNeutralColour = 0xff808080;
