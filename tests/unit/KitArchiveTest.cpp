// The demo archives as the program reads them: every entry the front end
// asks for, the art at its sizes, and the same bytes from every run.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/DemoArt.h"
#include "kit/DemoTiles.h"
#include "shell/GameData.h"
#include "support/RecordingRender.h"
#include "support/RunProgram.h"
#include "support/TempDir.h"

namespace {
const std::string kGrp = std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp";
const std::string kRts = std::string(ZANDREL_BUILD_DATA_DIR) + "/brom.rts";

// A missing entry (size -1), an empty one and a failed read all come back as an empty vector, so a
// caller has one case to test for.
std::vector<uint8_t> Entry(GroupFile& g, const char* name) {
    int32_t size = g.EntrySize(name);
    std::vector<uint8_t> bytes(size > 0 ? static_cast<size_t>(size) : 0);
    if (size > 0 && !g.ReadWholeEntry(name, bytes.data())) bytes.clear();
    return bytes;
}

bool StartsWith(const std::vector<uint8_t>& bytes, const char* magic) {
    size_t n = strlen(magic);
    // The length is compared first so that memcmp never reads past the end of a short or empty
    // entry.
    return bytes.size() >= n && memcmp(bytes.data(), magic, n) == 0;
}

struct LoadedArt {
    RecordingRender render;
    GroupFile grp;
    std::unique_ptr<Art> art = std::make_unique<Art>();
    LoadedArt() {
        // EXPECT and not ASSERT: the fatal form returns from the function, which a constructor
        // does not allow. If the open fails, the loads below still run.
        EXPECT_TRUE(grp.Open(kGrp.c_str()));
        art->LoadPalette(0, &grp, kPaletteEntry);
        art->LoadAllArt(&grp);
    }
    // The tile's 8-bit texels after its first texture in the given mode.
    std::vector<uint8_t> Texels(int tile, int mode) {
        // The call is made for its effect on art: the texture sizes and the pixel pointer are read
        // only after it. A tile without pixels gives an empty vector.
        art->GetTexture(tile, 0, mode);
        size_t n = static_cast<size_t>(art->texSizeX[tile]) * art->texSizeY[tile];
        const uint8_t* p = art->tilePixels[tile].get();
        return p ? std::vector<uint8_t>(p, p + n) : std::vector<uint8_t>{};
    }
};
}  // namespace

TEST(KitArchive, HoldsEveryEntryTheFrontEndAndTheLevelsAskFor) {
    GroupFile g;
    ASSERT_TRUE(g.Open(kGrp.c_str()));
    EXPECT_EQ(g.EntrySize(kPaletteEntry), 768);
    // The title palette is 256 colours of 3 bytes, 768 in all, starting at the offset, so the
    // entry must reach at least that far.
    EXPECT_GE(g.EntrySize(kLookupEntry), kLookupTitlePaletteOffset + 768);
    struct Expect {
        std::string name;
        const char* magic;
    };
    std::vector<Expect> expected = {{kIntroAnimation, "LPF "}, {kConsoleAnimation, "LPF "}, {kTitleMusic, "MThd"}};
    for (const char* s : soundEntryNames) expected.push_back({s, "Creative Voice File\x1A"});
    for (int i = 0; i < kLevelCount; ++i) expected.push_back({levelTable[i].music, "MThd"});
    // A missing entry is empty and fails the magic check too, so presence and format are tested
    // together. EXPECT lets one run name every bad entry.
    for (const Expect& e : expected) EXPECT_TRUE(StartsWith(Entry(g, e.name.c_str()), e.magic)) << e.name;
    // The level maps that exist are the ones the table names.
    for (const char* map : {"e1l1.map", "e2l1.map", "e3l1.map", "e4l1.map"})
        EXPECT_GT(g.EntrySize(map), 0) << map;
}

TEST(KitArchive, GameDataIsConsistent) {
    // Slots 15 to 18 share the samples of slots 4, 7, 1 and 3.
    EXPECT_STREQ(soundEntryNames[15], soundEntryNames[4]);
    EXPECT_STREQ(soundEntryNames[16], soundEntryNames[7]);
    EXPECT_STREQ(soundEntryNames[17], soundEntryNames[1]);
    EXPECT_STREQ(soundEntryNames[18], soundEntryNames[3]);
    for (int i = 0; i < kLevelCount; ++i) {
        char expected[16];
        // Rows run episode by episode and both numbers count from 1: row 0 is e1l1.map, and row
        // kLevelsPerEpisode is e2l1.map.
        snprintf(expected, sizeof expected, "e%dl%d.map", i / kLevelsPerEpisode + 1, i % kLevelsPerEpisode + 1);
        EXPECT_STREQ(levelTable[i].mapName, expected);
        EXPECT_EQ(&LevelRow(i / kLevelsPerEpisode + 1, i % kLevelsPerEpisode + 1), &levelTable[i]);
        EXPECT_LT(strlen(levelTable[i].music), 13u) << "archive names hold 12 characters";
        EXPECT_LT(strlen(levelTable[i].title), 32u);
    }
    // The table has one row more than kLevelCount, with empty strings, and LevelRow hands it out
    // for numbers out of range.
    const LevelTableRow& end = levelTable[kLevelCount];
    // The OR of the three first characters is 0 only when all three strings are empty.
    EXPECT_EQ(end.mapName[0] | end.title[0] | end.music[0], 0);
    // One pair for each way of being out of range: episode too low, episode too high, level too
    // low, level too high. Compared by address, so an equal copy of the end row would not do.
    for (auto [episode, level] : {std::pair{0, 1}, {5, 1}, {1, 0}, {1, 12}}) EXPECT_EQ(&LevelRow(episode, level), &end);
}

// Every title and caption can be set in the large font: each character has
// a tile (or is a blank), and the centred text fits the 320-pixel screen.
TEST(KitArchive, TitlesAndCaptionsFitTheLargeFont) {
    LoadedArt a;
    std::vector<std::string> texts = {"ENTERING"};
    for (int i = 0; i < kLevelCount; ++i) texts.push_back(levelTable[i].title);
    for (const char* c : episodeCaptions) texts.push_back(c);
    for (const char* c : skillCaptions) texts.push_back(c);
    // Maps a character to its tile: '0' is 48, giving 2930, and 'A' is 65, giving 2940.
    // Punctuation counts from 3002 by its place in punct, so '%' gets 3009, and the apostrophe
    // shares the comma's 3003. Anything else, lower case included, gives -1.
    auto tileOf = [](char c) -> int {
        const char* punct = ".,!?;:/%";
        if (c >= '0' && c <= '9') return c + 2882;
        if (c >= 'A' && c <= 'Z') return c + 2875;
        if (c == '\'') return 3003;
        const char* p = strchr(punct, c);
        // strchr also finds the terminating zero, so without the test of c a zero character would
        // give tile 3010 instead of -1.
        return p && c ? 3002 + static_cast<int>(p - punct) : -1;
    };
    for (const std::string& text : texts) {
        int width = 0;
        for (char c : text) {
            if (c == ' ') {
                width += 8;
                continue;
            }
            int tile = tileOf(c);
            // Fatal, because a tile of -1 would index tileSizeX out of bounds on the next line.
            ASSERT_GE(tile, 0) << "no glyph for '" << c << "' in " << text;
            ASSERT_GT(a.art->tileSizeX[tile], 0) << "tile " << tile << " for '" << c << "'";
            // One pixel of space follows each glyph, the last one too: a glyph 7 wide advances the
            // text by 8.
            width += a.art->tileSizeX[tile] + 1;
        }
        // A limit of 300 leaves at least 10 pixels free on each side of a centred line.
        EXPECT_LE(width, 300) << text;
    }
}

TEST(KitArchive, ArtReadsBackWithEveryTileAtItsSize) {
    LoadedArt a;
    EXPECT_GE(a.art->artFileCount, 2);
    struct Size {
        int tile, width, height;
    };
    std::vector<Size> sizes = {{kStatusBarTile, 320, 34}, {kTitleTile, 320, 200},
                               {kFirstPieceTile, 176, 39}, {kSecondPieceTile, 62, 24}};
    // The demo tiles bring their own sizes, so a tile added to kAll is checked here without
    // further change.
    for (const DemoTile::Size& s : DemoTile::kAll) sizes.push_back({s.tile, s.width, s.height});
    for (const Size& s : sizes) {
        EXPECT_EQ(a.art->tileSizeX[s.tile], s.width) << "tile " << s.tile;
        EXPECT_EQ(a.art->tileSizeY[s.tile], s.height) << "tile " << s.tile;
    }
    // Digits, fonts, banners and cursor frames are there (their sizes are ours).
    std::vector<int> present = {kMainBannerTile, kPageBannerTile};
    for (int t = 2472; t <= 2481; ++t) present.push_back(t);
    for (int t = 3010; t <= 3021; ++t) present.push_back(t);
    // The large font's digits and capitals as tileOf above numbers them: '0' is 48 + 2882 = 2930,
    // 'Z' is 90 + 2875 = 2965.
    for (int t = 2930; t <= 2965; ++t) present.push_back(t);
    // The same font's punctuation, from '.' at 3002 to '%' at 3009.
    for (int t = 3002; t <= 3009; ++t) present.push_back(t);
    for (int t = 2813; t <= 2820; ++t) present.push_back(t);
    for (int t : present) EXPECT_GT(a.art->tileSizeX[t] * a.art->tileSizeY[t], 0) << "tile " << t;
    // The status bar fills the screen from row 166 down.
    EXPECT_EQ(166 + a.art->tileSizeY[kStatusBarTile], 200);
}

// Index 255 is the hole colour: opaque art never uses it, masked art and
// sprites have holes and something around them.
TEST(KitArchive, HolesOnlyWhereArtIsMeantToBeSeenThrough) {
    namespace T = DemoTile;
    LoadedArt a;
    std::set<int> masked = {T::Marker.tile, T::Grate.tile, T::Fence.tile, T::Lattice.tile, T::Lamp.tile,
                            T::Plant.tile,  T::Sign.tile,  T::Figure.tile, T::Torch.tile, T::Tree.tile,
                            T::Banner.tile, T::Rug.tile,   T::Puddle.tile, T::Poster.tile};
    // Only changes the failure message. The crate is held to the same rule of no holes as every
    // tile outside masked.
    std::set<int> opaqueSprites = {T::Crate.tile};
    for (const T::Size& s : T::kAll) {
        std::vector<uint8_t> texels = a.Texels(s.tile, 0);
        // An empty vector has no holes and would pass as opaque, so missing texels must stop the
        // test here.
        ASSERT_FALSE(texels.empty()) << "tile " << s.tile;
        size_t holes = std::count(texels.begin(), texels.end(), 255);
        if (masked.count(s.tile)) {
            EXPECT_GT(holes, 0u) << "tile " << s.tile;
            // A tile made of holes alone would be invisible, so some texels must have another
            // colour.
            EXPECT_LT(holes, texels.size()) << "tile " << s.tile;
        } else {
            EXPECT_EQ(holes, 0u) << "tile " << s.tile << (opaqueSprites.count(s.tile) ? " (opaque sprite)" : "");
        }
    }
    for (int tile : {kStatusBarTile, kTitleTile}) {
        std::vector<uint8_t> texels = a.Texels(tile, 1);
        EXPECT_EQ(std::count(texels.begin(), texels.end(), 255), 0) << "tile " << tile;
    }
}

TEST(KitArchive, CursorFramesTurn) {
    LoadedArt a;
    std::vector<std::vector<uint8_t>> frames;
    for (int t = kCursorTile; t < kCursorTile + kCursorFrames; ++t) frames.push_back(a.Texels(t, 2));
    // The modulo compares the last frame with the first as well, so the cursor also moves where
    // the animation starts over.
    for (size_t i = 0; i < frames.size(); ++i) EXPECT_NE(frames[i], frames[(i + 1) % frames.size()]) << "frame " << i;
}

TEST(KitArchive, TitlePaletteIsItsOwn) {
    GroupFile g;
    ASSERT_TRUE(g.Open(kGrp.c_str()));
    std::vector<uint8_t> game = Entry(g, kPaletteEntry), lookup = Entry(g, kLookupEntry);
    ASSERT_EQ(game.size(), 768u);
    ASSERT_GE(lookup.size(), static_cast<size_t>(kLookupTitlePaletteOffset + 768));
    std::vector<uint8_t> title(lookup.begin() + kLookupTitlePaletteOffset, lookup.begin() + kLookupTitlePaletteOffset + 768);
    // Palette components have six bits, 0 to 63, and not the 0 to 255 of usual RGB bytes.
    for (uint8_t v : game) EXPECT_LE(v, 63);
    for (uint8_t v : title) EXPECT_LE(v, 63);
    int differing = 0;
    // Stops before 255, the hole colour. Each colour counts once however many of its three bytes
    // differ.
    for (int i = 0; i < 255; ++i)
        differing += memcmp(&game[3 * i], &title[3 * i], 3) != 0;
    EXPECT_GT(differing, 200);
}

// The tool writes the same bytes on every run, and the build's data is
// what it writes.
TEST(KitArchive, SameBytesOnEveryRun) {
    // Two fresh folders, so neither run can find files left by the other.
    TempDir a, b;
    ASSERT_EQ(RunProgram({ZANDREL_TOOL_PATH, "kit", a.Path()}, "/dev/null"), 0);
    ASSERT_EQ(RunProgram({ZANDREL_TOOL_PATH, "kit", b.Path()}, "/dev/null"), 0);
    for (const char* name : {"zvelta.grp", "brom.rts"}) {
        std::vector<uint8_t> first = ReadFileBytes(a.File(name));
        // Two empty results would compare equal, so the size is checked before the bytes.
        EXPECT_GT(first.size(), 1000u) << name;
        EXPECT_EQ(first, ReadFileBytes(b.File(name))) << name;
        EXPECT_EQ(first, ReadFileBytes(std::string(ZANDREL_BUILD_DATA_DIR) + "/" + name)) << name;
    }
}
