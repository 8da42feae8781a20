/*
 * Holds the constant tables of the demo world: the levels with their titles and music, the menu
 * captions and the sound entry names. The levels lie in one flat array, episode after episode, and
 * LevelRow turns an episode and level into an index. A row of zero bytes closes the array; it
 * stops LevelOf's scan and is also LevelRow's answer for numbers out of range, so its callers get
 * a valid reference with empty texts.
 */
#include "shell/GameData.h"

// LevelRow finds rows by position alone, so each episode must keep exactly eleven rows in level
// order. Map names must be lower case, because LevelOf lowers the name it is given before
// comparing.
const LevelTableRow levelTable[kLevelCount + 1] = {
    // The Lantern Coast: a harbour town of quays, lofts and lighthouses.
    {"e1l1.map", "SALTWIND QUAY", "HARBOUR.MID"},
    {"e1l2.map", "THE ROPEWALK", "TIDES.MID"},
    {"e1l3.map", "LAMPLIGHTER'S ROW", "HARBOUR.MID"},
    {"e1l4.map", "CUSTOMS VAULT", "TIDES.MID"},
    {"e1l5.map", "TIDEMILL", "HARBOUR.MID"},
    {"e1l6.map", "GULL TOWER", "TIDES.MID"},
    {"e1l7.map", "THE NET LOFTS", "HARBOUR.MID"},
    {"e1l8.map", "HARBOURMASTER'S GARDEN", "TIDES.MID"},
    {"e1l9.map", "BRINE CELLARS", "HARBOUR.MID"},
    {"e1l10.map", "BEACON POINT", "TIDES.MID"},
    {"e1l11.map", "OYSTER GROTTO", "HARBOUR.MID"},
    // Mossback Hills: terraces, orchards and old stones.
    {"e2l1.map", "FERN TERRACES", "MEADOW.MID"},
    {"e2l2.map", "THE SLATE STAIR", "HILLTOP.MID"},
    {"e2l3.map", "ORCHARD OF BELLS", "MEADOW.MID"},
    {"e2l4.map", "SHEPHERD'S RING", "HILLTOP.MID"},
    {"e2l5.map", "MILLPOND", "MEADOW.MID"},
    {"e2l6.map", "THE HOLLOW OAK", "HILLTOP.MID"},
    {"e2l7.map", "CHALK QUARRY", "MEADOW.MID"},
    {"e2l8.map", "WEAVERS' YARD", "HILLTOP.MID"},
    {"e2l9.map", "HEDGE MAZE", "MEADOW.MID"},
    {"e2l10.map", "CAIRN RIDGE", "HILLTOP.MID"},
    {"e2l11.map", "FOXGLOVE DELL", "MEADOW.MID"},
    // The Glass Citadel: halls of lenses, clocks and mosaics.
    {"e3l1.map", "ATRIUM OF PRISMS", "PRISM.MID"},
    {"e3l2.map", "THE COPPER ARCADE", "GEARS.MID"},
    {"e3l3.map", "CLOCKWORK HALL", "GEARS.MID"},
    {"e3l4.map", "SUNDIAL COURT", "PRISM.MID"},
    {"e3l5.map", "LIBRARY OF KNOTS", "PRISM.MID"},
    {"e3l6.map", "THE LENS GALLERY", "GEARS.MID"},
    {"e3l7.map", "CISTERN WALK", "PRISM.MID"},
    {"e3l8.map", "MOSAIC BATHS", "GEARS.MID"},
    {"e3l9.map", "ASTROLABE DOME", "PRISM.MID"},
    {"e3l10.map", "VERDIGRIS SPIRE", "GEARS.MID"},
    {"e3l11.map", "THE QUIET ARCHIVE", "PRISM.MID"},
    // The Ember Deeps: forges and lava under the mountain.
    {"e4l1.map", "BASALT GATE", "EMBERS.MID"},
    {"e4l2.map", "CINDER MARKET", "FORGE.MID"},
    {"e4l3.map", "THE SMELTERY", "FORGE.MID"},
    {"e4l4.map", "OBSIDIAN BRIDGE", "EMBERS.MID"},
    {"e4l5.map", "SULPHUR SPRINGS", "EMBERS.MID"},
    {"e4l6.map", "FURNACE ROW", "FORGE.MID"},
    {"e4l7.map", "THE ASH GARDENS", "EMBERS.MID"},
    {"e4l8.map", "MAGMA LOCKS", "FORGE.MID"},
    {"e4l9.map", "PUMICE CAVERNS", "EMBERS.MID"},
    {"e4l10.map", "FORGE OF ECHOES", "FORGE.MID"},
    {"e4l11.map", "THE LAST KILN", "EMBERS.MID"},
    {},
};

const LevelTableRow& LevelRow(int episode, int level) {
    // The range test comes first because a wrong level could still land inside the table: episode
    // 1, level 12 would give index 11, the first row of episode 2. A good pair such as episode 2,
    // level 3 gives 1 * 11 + 2 = 13, "ORCHARD OF BELLS".
    if (episode < 1 || episode > kEpisodeCount || level < 1 || level > kLevelsPerEpisode) return levelTable[kLevelCount];
    return levelTable[(episode - 1) * kLevelsPerEpisode + (level - 1)];
}

const char* const episodeCaptions[kEpisodeCount] = {
    "THE LANTERN COAST",
    "MOSSBACK HILLS",
    "THE GLASS CITADEL",
    "THE EMBER DEEPS",
};

const char* const skillCaptions[4] = {
    "GENTLE BREEZE",
    "STEADY WIND",
    "HIGH GALE",
    "STORM FRONT",
};

// The position is the slot number passed to PlaySlot, so entries cannot be reordered freely.
// FormKeyDown uses slots 0 to 9 for the Ctrl keys and 13 and 14 for opening and leaving the
// in-game menu, while StartNewGame plays 14 + skill, slots 15 to 18.
const char* const soundEntryNames[kSoundSlotCount] = {
    // Ctrl+F1 .. Ctrl+F10
    "CHIME.VOC", "BELL.VOC", "WHOOSH.VOC", "GONG.VOC", "DRIP.VOC",
    "CHIRP.VOC", "THUNK.VOC", "HARP.VOC", "RATTLE.VOC", "ZAP.VOC",
    // intro frame 1, intro frame 18 and the logo pieces
    "SWELL.VOC", "SHIMMER.VOC",
    // menu cursor, menu select, menu back
    "TICK.VOC", "SELECT.VOC", "BACK.VOC",
    // skills 1 to 4: the samples of slots 4, 7, 1 and 3
    "DRIP.VOC", "HARP.VOC", "BELL.VOC", "GONG.VOC",
};
