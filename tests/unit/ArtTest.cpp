/*
 * Checks how tiles get from art files in a group archive to textures: loading the size tables,
 * converting pixels to rows with one of three border modes, colouring them through a palette slot,
 * and handing them to the renderer. Each test builds a small archive in a Fixture, loads the art
 * files and then asks for textures, an order that matters because a tile without a loaded file
 * yields none. A tile's index pixels are shared by its textures in all palette slots, while every
 * texture has its own colours. Later tests swap renderers, or replace a tile that is already in
 * use.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/ArtWriter.h"
#include "kit/GrpWriter.h"
#include "map/Map.h"
#include "render/soft/SoftRender.h"
#include "support/ConsoleCapture.h"
#include "support/MapFixtures.h"
#include "support/RecordingRender.h"
#include "support/TempDir.h"

namespace {
// A tile whose pixel (x, y) is f(x, y).
ArtTile MakeTile(int w, int h, const std::function<int(int, int)>& f) {
    // Pixels are pushed row by row and cut to a byte. With a zero width or height f is never
    // called, so it may then be null.
    ArtTile t;
    t.width = w;
    t.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.pixels.push_back(static_cast<uint8_t>(f(x, y)));
    return t;
}

// 5 x 3 with every pixel different: 10 * y + x + 1.
ArtTile FiveByThree() {
    // The values run from 1 at the top left to 25 at the bottom right and miss both 0 and 255, so
    // a border texel of 255 cannot be mistaken for a tile pixel.
    return MakeTile(5, 3, [](int x, int y) { return 10 * y + x + 1; });
}

// A palette in which every index has its own colour.
std::vector<uint8_t> DistinctPalette(int shift = 0) {
    // Red takes the low five bits of the index and green the high three: index 209 gives red 17 *
    // 2 = 34 and green 6 * 2 = 12. Doubling leaves the lowest bit clear, so dropping that bit
    // merges no two colours. Blue is the same in all entries and tells one shift from another.
    std::vector<uint8_t> p(768);
    for (int i = 0; i < 256; ++i) {
        p[3 * i] = static_cast<uint8_t>((i & 31) << 1);
        p[3 * i + 1] = static_cast<uint8_t>(((i >> 5) & 7) << 1);
        p[3 * i + 2] = static_cast<uint8_t>(shift << 1);
    }
    return p;
}

// Little-endian store. Going through the unsigned type gives -1 as four FF bytes without shifting
// a negative number.
void SetI32(std::vector<uint8_t>& b, size_t at, int32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i));
}

// Stores the low byte first: -5 becomes FB FF.
void SetI16(std::vector<uint8_t>& b, size_t at, int16_t v) {
    b[at] = static_cast<uint8_t>(v & 0xFF);
    b[at + 1] = static_cast<uint8_t>((static_cast<uint16_t>(v) >> 8) & 0xFF);
}

// An archive on disk, opened, with an Art to load it into. Members are destroyed in reverse order,
// so the Art goes before the archive it refers to, and the directory goes last. Loading is left to
// the test, so that it can choose which files go in and when.
struct Fixture {
    TempDir dir;
    std::string path;
    GroupFile grp;
    std::unique_ptr<Art> art = std::make_unique<Art>();
    explicit Fixture(const std::vector<KitEntry>& entries) {
        auto bytes = WriteGrp(entries);
        path = dir.Write("a.grp", std::string(bytes.begin(), bytes.end()));
        // The fatal assertions of the test library return from the function, which a constructor
        // does not allow, so the failure is only recorded here.
        if (!grp.Open(path.c_str())) ADD_FAILURE() << "archive did not open";
        auto pal = DistinctPalette();
        // Slots 0 to 2 get the same colours; textures in different slots differ in their slot and
        // not in their look.
        for (int slot = 0; slot < 3; ++slot) art->StorePalette(slot, pal.data());
    }
    // The row length is the texture's width, not the tile's: for the 5 x 3 tile in an 8 x 4
    // texture, pixel (1, 1) is byte 9. The tile must have been converted by GetTexture first.
    uint8_t Index(int tile, int x, int y) const {
        return art->tilePixels[tile][static_cast<size_t>(y) * art->texSizeX[tile] + x];
    }
};
}  // namespace

TEST(Art, A64By64TileIsTransposedIntoRows) {
    // The remainder by 255 keeps the transparent index 255 out. The factors differ, so swapped
    // axes show at once: (1, 0) is 3 and (0, 1) is 7.
    auto pattern = [](int x, int y) { return (x * 3 + y * 7) % 255; };
    Fixture f({{"tiles000.art", WriteArtFile(20, {MakeTile(64, 64, pattern)})}});
    f.art->LoadAllArt(&f.grp);
    // Mind the argument order: GetTexture takes tile, slot and mode, while TextureAt takes slot
    // and then tile.
    f.art->GetTexture(20, 0, 0);
    const Texture* t = f.art->TextureAt(0, 20);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width, 64);
    EXPECT_EQ(t->height, 64);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            ASSERT_EQ(f.Index(20, x, y), pattern(x, y)) << x << "," << y;
            ASSERT_EQ(t->pixels[y * 64 + x], f.art->palettes[0][pattern(x, y)]) << x << "," << y;
        }
}

TEST(Art, BorderModesLayTheFiveByThreeTile) {
    auto p = [](int x, int y) { return 10 * y + x + 1; };
    auto clamp = [](int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); };
    struct Case {
        int mode, w, h;
        std::function<int(int, int)> texel;
    };
    // Mode 0 rounds 5 x 3 up to 8 x 4 and repeats the tile, so (6, 3) shows tile pixel (1, 0),
    // value 2. Modes 1 and 2 put the tile at (1, 1) with a border around it; 7 x 5 then rounds up
    // to 8 x 8. Outside the tile, mode 1 repeats the nearest edge pixel, giving 25 at (7, 7), and
    // mode 2 writes 255.
    const Case cases[] = {
        {0, 8, 4, [&](int x, int y) { return p(x % 5, y % 3); }},
        {1, 8, 8, [&](int x, int y) { return p(clamp(x - 1, 0, 4), clamp(y - 1, 0, 2)); }},
        {2, 8, 8, [&](int x, int y) { return x >= 1 && x <= 5 && y >= 1 && y <= 3 ? p(x - 1, y - 1) : 255; }},
    };
    for (const Case& c : cases) {
        Fixture f({{"tiles000.art", WriteArtFile(7, {FiveByThree()})}});
        f.art->LoadAllArt(&f.grp);
        f.art->GetTexture(7, 0, c.mode);
        const Texture* t = f.art->TextureAt(0, 7);
        ASSERT_NE(t, nullptr) << c.mode;
        EXPECT_EQ(t->width, c.w);
        EXPECT_EQ(t->height, c.h);
        EXPECT_EQ(t->borderMode, c.mode);
        EXPECT_EQ(t->kind, 0);
        EXPECT_EQ(t->palette, 0);
        EXPECT_EQ(t->deviceHandle, f.art->tilePixels[7].get());
        // texSizeX is the rounded texture width; the tile sizes below stay those of the art file.
        EXPECT_EQ(f.art->texSizeX[7], c.w);
        EXPECT_EQ(f.art->tileSizeX[7], 5);
        EXPECT_EQ(f.art->tileSizeY[7], 3);
        for (int y = 0; y < c.h; ++y)
            for (int x = 0; x < c.w; ++x) {
                EXPECT_EQ(f.Index(7, x, y), c.texel(x, y)) << "mode " << c.mode << " at " << x << "," << y;
                EXPECT_EQ(t->pixels[y * c.w + x], f.art->palettes[0][c.texel(x, y)]);
            }
    }
    // Transparent border texels carry colour 0 (bit 15 clear).
    Fixture f({{"tiles000.art", WriteArtFile(7, {FiveByThree()})}});
    f.art->LoadAllArt(&f.grp);
    f.art->GetTexture(7, 1, 2);
    // Pixels 0 and 63 are the corners (0, 0) and (7, 7) of the 8 x 8 texture, both outside the
    // tile.
    EXPECT_EQ(f.art->TextureAt(1, 7)->pixels[0], 0);
    EXPECT_EQ(f.art->TextureAt(1, 7)->pixels[63], 0);
}

TEST(Art, APaletteMoreReusesTheConvertedPixels) {
    Fixture f({{"tiles000.art", WriteArtFile(7, {FiveByThree()})}});
    RecordingRender r;
    f.art->LoadAllArt(&f.grp);
    f.art->GetTexture(7, 0, 0);
    const uint8_t* pixels = f.art->tilePixels[7].get();
    // Change the tile in the archive file: a second read would see 99s.
    {
        FILE* file = fopen(f.path.c_str(), "r+b");
        ASSERT_NE(file, nullptr);
        // The archive has one entry and the art file ends with its pixels, so the last 5 * 3 = 15
        // bytes are the tile.
        fseek(file, -15, SEEK_END);
        for (int i = 0; i < 15; ++i) fputc(99, file);
        fclose(file);
    }
    f.art->GetTexture(7, 1, 0);
    f.art->GetTexture(7, 2, 2);  // a later mode shares the first layout, and says so
    f.art->GetTexture(7, 1, 0);  // already made: nothing
    EXPECT_EQ(f.art->tilePixels[7].get(), pixels);
    // A fresh read of the file would give 99 here.
    EXPECT_EQ(f.Index(7, 1, 0), 2);
    EXPECT_EQ(f.art->texSizeX[7], 8);
    EXPECT_EQ(f.art->texSizeY[7], 4);
    const Texture* t2 = f.art->TextureAt(2, 7);
    ASSERT_NE(t2, nullptr);
    EXPECT_EQ(t2->width, 8);
    EXPECT_EQ(t2->height, 4);
    EXPECT_EQ(t2->borderMode, 0);
    // Each log line gives size, slot and mode. The third says mode 0, the layout the pixels really
    // have, though mode 2 was asked for; the repeated request adds no fourth line.
    EXPECT_EQ(r.Log("CreateTexture"),
              (std::vector<std::string>{"CreateTexture 8x4 0 0", "CreateTexture 8x4 1 0", "CreateTexture 8x4 2 0"}));
    for (const auto* call : r.Of("CreateTexture")) EXPECT_EQ(call->handle, pixels);
    EXPECT_EQ(f.art->TextureCount(), 3);
    EXPECT_EQ(f.art->TextureCountForPalette(1), 1);
    EXPECT_EQ(f.art->TextureCountForPalette(5), 0);
}

TEST(Art, ColoursAreTakenWhenTheTextureIsMade) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree(), FiveByThree()})}});
    f.art->LoadAllArt(&f.grp);
    f.art->GetTexture(0, 0, 0);
    uint16_t before = f.art->TextureAt(0, 0)->pixels[0];
    // Blue changes from 0 to 18 in all entries, so index 1, which is pixel 0 of both tiles, gets a
    // new colour. The texture made earlier keeps the colours it copied.
    auto other = DistinctPalette(9);
    f.art->StorePalette(0, other.data());
    f.art->GetTexture(1, 0, 0);
    EXPECT_EQ(f.art->TextureAt(0, 0)->pixels[0], before);
    EXPECT_EQ(f.art->TextureAt(0, 1)->pixels[0], f.art->palettes[0][1]);
    EXPECT_NE(f.art->TextureAt(0, 1)->pixels[0], before);
}

TEST(Art, DamagedArtFilesAreRefusedAndEarlierFilesStay) {
    const auto good = WriteArtFile(0, {FiveByThree(), FiveByThree()});
    const auto base = WriteArtFile(5, {FiveByThree(), FiveByThree()});  // 2 tiles: tables at 16..31
    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* message;
    };
    // The first tile number is at byte 8 and the last at 12. With two tiles the widths start at
    // 16, the heights at 20 and a 4-byte field per tile at 24; the 30 pixel bytes follow from 32.
    // So byte 18 is the second width. The huge range would count 2147483648 tiles, one more than a
    // signed 32-bit number holds, and a last tile of 30000 asks for 29996 * 8 = 239968 bytes of
    // tables in a 62-byte file.
    const Case cases[] = {
        {"first tile below 0", [](auto& b) { SetI32(b, 8, -1); SetI32(b, 12, 0); }, "tile range -1 to 0"},
        {"last tile above 32767", [](auto& b) { SetI32(b, 8, 32767); SetI32(b, 12, 32768); }, "tile range"},
        {"last before first", [](auto& b) { SetI32(b, 8, 6); SetI32(b, 12, 4); }, "tile range"},
        {"huge range", [](auto& b) { SetI32(b, 8, 0); SetI32(b, 12, 0x7FFFFFFF); }, "tile range"},
        {"negative width", [](auto& b) { SetI16(b, 18, -5); }, "negative size"},
        {"negative height", [](auto& b) { SetI16(b, 20, -1); }, "negative size"},
        {"size tables past the end", [](auto& b) { SetI32(b, 12, 30000); }, "size tables run past the end"},
        {"pixels past the end", [](auto& b) { b.pop_back(); }, "pixels run past the end"},
        {"sizes claim more pixels", [](auto& b) { SetI16(b, 16, 32767); SetI16(b, 20, 32767); },
         "pixels run past the end"},
        {"header cut short", [](auto& b) { b.resize(10); }, "too short"},
    };
    for (const Case& c : cases) {
        auto bad = base;
        c.damage(bad);
        Fixture f({{"tiles000.art", good}, {"tiles001.art", bad}});
        ConsoleCapture console;
        f.art->LoadAllArt(&f.grp);
        EXPECT_EQ(f.art->artFileCount, 1) << c.what;
        EXPECT_EQ(f.art->artFileName[0], "tiles000.art");
        EXPECT_EQ(f.art->tileSizeX[1], 5) << c.what;
        // Nothing of a refused file may be taken over, not even the sizes of tiles read before the
        // damage was met.
        for (int t : {5, 6}) EXPECT_EQ(f.art->tileSizeX[t], 0) << c.what;
        EXPECT_TRUE(console.Contains("tiles001.art")) << c.what << ": " << console.Text();
        EXPECT_TRUE(console.Contains(c.message)) << c.what << ": " << console.Text();
        f.art->GetTexture(1, 0, 0);
        EXPECT_NE(f.art->TextureAt(0, 1), nullptr) << c.what;
    }
}

TEST(Art, WrongVersionStopsLoadingWithAnException) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree()})},
               {"tiles001.art", WriteArtFile(5, {FiveByThree()}, 2)}});
    try {
        f.art->LoadAllArt(&f.grp);
        ADD_FAILURE() << "no exception";
    } catch (const MessageError& e) {
        EXPECT_STREQ(e.what(), "Incorrect art version");
    }
    // The first file was loaded before the exception and stays usable; the second leaves neither a
    // count nor a size.
    EXPECT_EQ(f.art->artFileCount, 1);
    EXPECT_EQ(f.art->tileSizeX[0], 5);
    EXPECT_EQ(f.art->tileSizeX[5], 0);
}

TEST(Art, ASixtyFifthArtFileIsRefused) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree()})},
               {"tiles001.art", WriteArtFile(9, {FiveByThree()})}});
    ConsoleCapture console;
    // Loading one entry again takes a new place each time, so 64 rounds fill the table without a
    // message. The file after that is the first one refused.
    for (int i = 0; i < 64; ++i) f.art->LoadArtFile(&f.grp, "tiles000.art");
    EXPECT_FALSE(console.Contains("64"));
    f.art->LoadArtFile(&f.grp, "tiles001.art");
    EXPECT_EQ(f.art->artFileCount, 64);
    EXPECT_EQ(f.art->tileSizeX[9], 0);
    EXPECT_EQ(f.art->tileArtFile[0], 63);  // the last file loaded holds the tile
    EXPECT_TRUE(console.Contains("more than 64 art files")) << console.Text();
}

TEST(Art, OnlyEntriesNamedLikeArtFilesAreLoaded) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree()})},
               {"tilesxyz.art", WriteArtFile(1, {FiveByThree()})},
               {"TILES002.ART", WriteArtFile(2, {FiveByThree()})},
               {"tiles00.art", WriteArtFile(3, {FiveByThree()})},
               {"tiles003.dat", WriteArtFile(4, {FiveByThree()})},
               {"files004.art", WriteArtFile(5, {FiveByThree()})}});
    f.art->LoadAllArt(&f.grp);
    ASSERT_EQ(f.art->artFileCount, 3);
    // Names are kept in lower case and ordered by name: tiles002.art comes second although the
    // archive lists tilesxyz.art before it. The three characters after "tiles" need not be digits,
    // but there must be three.
    EXPECT_EQ(f.art->artFileName[0], "tiles000.art");
    EXPECT_EQ(f.art->artFileName[1], "tiles002.art");
    EXPECT_EQ(f.art->artFileName[2], "tilesxyz.art");
    EXPECT_EQ(f.art->artFileArchive[2], &f.grp);
    for (int t = 0; t < 6; ++t) EXPECT_EQ(f.art->tileSizeX[t], t < 3 ? 5 : 0) << t;
    // File numbers follow the sorted names, so tile 2 belongs to file 1.
    EXPECT_EQ(f.art->tileArtFile[2], 1);
    // Pixels start after the 16-byte header and 8 bytes of tables for the single tile: 2 for
    // width, 2 for height and 4 more.
    EXPECT_EQ(f.art->tileDataOffset[2], 16 + 8);
}

TEST(Art, RequestsThatCanMakeNothingMakeNothing) {
    Fixture f({{"tiles000.art",
                WriteArtFile(0, {FiveByThree(), MakeTile(0, 4, nullptr), MakeTile(9000, 1, [](int, int) { return 1; })})}});
    ConsoleCapture console;
    RecordingRender r;
    f.art->LoadAllArt(&f.grp);
    struct Case {
        int tile, slot, mode;
    };
    // Valid tiles are 0 to 32767, slots 0 to 15 and modes 0 to 2; the rows step just outside these
    // limits. TextureAt is asked with the same bad numbers and must answer null too.
    for (Case c : {Case{-1, 0, 0}, {32768, 0, 0}, {0, -1, 0}, {0, 16, 0}, {0, 0, 3}, {0, 0, -1},
                   {1, 0, 0} /* zero width */, {40, 0, 0} /* no file holds it */, {32767, 0, 1}}) {
        f.art->GetTexture(c.tile, c.slot, c.mode);
        EXPECT_EQ(f.art->TextureAt(c.slot, c.tile), nullptr) << c.tile << " " << c.slot << " " << c.mode;
    }
    // Tile 0 itself is good, but its requests had a bad slot or mode, and those are turned down
    // before any pixels are converted.
    EXPECT_EQ(f.art->tilePixels[0], nullptr);
    // A tile too large for a texture side is refused with a message.
    f.art->GetTexture(2, 0, 0);
    EXPECT_EQ(f.art->TextureAt(0, 2), nullptr);
    EXPECT_TRUE(console.Contains("Tile 2 is too large")) << console.Text();
    EXPECT_EQ(f.art->TextureCount(), 0);
    EXPECT_EQ(r.Count("CreateTexture"), 0);
}

TEST(Art, RendererSwitchReleasesAndRecreatesEveryTexture) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree(), FiveByThree()})}});
    f.art->LoadAllArt(&f.grp);
    f.art->GetTexture(0, 0, 0);  // made without a renderer
    // Held by pointer so that it can be destroyed halfway through. It starts after the first
    // texture was made, so that texture has never been given to a renderer.
    auto first = std::make_unique<RecordingRender>();
    first->replaceHandles = true;
    f.art->GetTexture(1, 1, 1);
    f.art->GetTexture(0, 2, 0);
    EXPECT_NE(f.art->TextureAt(1, 1)->deviceHandle, f.art->tilePixels[1].get());  // the device's own

    f.art->RestoreAllTextures();
    // All three are passed on, including the one made before this renderer existed.
    EXPECT_EQ(first->Count("RestoreTexture"), 3);
    f.art->ReleaseAllTextures();
    EXPECT_EQ(first->Count("FreeTexture"), 3);
    EXPECT_EQ(f.art->TextureCount(), 3);  // the records stay
    first.reset();
    f.art->ReleaseAllTextures();  // no renderer: nothing to call

    RecordingRender second;
    f.art->RecreateAllTextures();
    auto created = second.Of("CreateTexture");
    ASSERT_EQ(created.size(), 3u);
    for (const auto* call : created) {
        const Texture* t = static_cast<const Texture*>(call->object);
        int tile = t == f.art->TextureAt(1, 1) ? 1 : 0;
        // The second renderer must receive the tile's index pixels again, not the handle the first
        // one put in their place. Two of the textures belong to tile 0 and one to tile 1.
        EXPECT_EQ(call->handle, f.art->tilePixels[tile].get());
    }
}

TEST(Art, ALaterFileTakesOverATileAndDropsItsTextures) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree()})},
               {"tiles001.art", WriteArtFile(0, {MakeTile(2, 2, [](int, int) { return 3; })})}});
    RecordingRender r;
    f.art->LoadArtFile(&f.grp, "tiles000.art");
    f.art->GetTexture(0, 0, 0);
    const Texture* old = f.art->TextureAt(0, 0);
    f.art->LoadArtFile(&f.grp, "tiles001.art");
    ASSERT_EQ(r.Of("FreeTexture").size(), 1u);
    EXPECT_EQ(r.Of("FreeTexture")[0]->object, old);
    EXPECT_EQ(f.art->TextureAt(0, 0), nullptr);
    EXPECT_EQ(f.art->tileSizeX[0], 2);
    // Loading already resets the texture size, before any new texture is asked for.
    EXPECT_EQ(f.art->texSizeX[0], 2);
    f.art->GetTexture(0, 0, 0);
    EXPECT_EQ(f.Index(0, 1, 1), 3);
}

// Polygons made before a later file takes their tile over keep a live
// texture: the old record with its own picture, drawn as before, while new
// requests get the new tile.
TEST(Art, AMapConvertedBeforeATileIsTakenOverStillDraws) {
    Fixture f({{"tiles000.art", WriteArtFile(0, {FiveByThree()})},
               {"tiles001.art", WriteArtFile(0, {MakeTile(2, 2, [](int, int) { return 3; })})}});
    SoftRender soft(nullptr, nullptr, 64, 48, 0);
    activeRender = &soft;
    // The fixture stored its palettes before this renderer was active, so they have to be sent
    // again.
    f.art->ResendPalettes();
    f.art->LoadArtFile(&f.grp, "tiles000.art");
    KitMap file = RoomRow(1);
    file.sectors[0].floorTile = file.sectors[0].ceilingTile = 0;
    // Floor, ceiling and walls all use tile 0, so the whole room depends on the tile that is about
    // to be replaced.
    for (Wall& w : file.walls) w.tile = 0, w.repeatX = w.repeatY = 8;
    auto map = LoadMap(file, f.art.get());
    // A reference into the map, valid as long as map lives; its texture pointer is what has to
    // survive the second load.
    const Poly& floor = map->solidPolys[0].last->poly;
    ASSERT_EQ(floor.texture, f.art->TextureAt(0, 0));

    f.art->LoadArtFile(&f.grp, "tiles001.art");
    f.art->GetTexture(0, 0, 0);
    ASSERT_NE(f.art->TextureAt(0, 0), nullptr);
    EXPECT_NE(floor.texture, f.art->TextureAt(0, 0));
    EXPECT_EQ(f.art->TextureAt(0, 0)->width, 2);
    // The old record still describes the 5 x 3 tile's 8 x 4 texture.
    EXPECT_EQ(floor.texture->width, 8);
    EXPECT_EQ(floor.texture->height, 4);
    ASSERT_EQ(floor.texture->pixels.size(), 32u);
    EXPECT_EQ(floor.texture->pixels[1], f.art->palettes[0][2]);  // texel (1, 0) is index 2

    soft.SetPosX(8);
    soft.SetPosY(4);
    soft.SetPosZ(-8);
    soft.BeginFrame();
    EXPECT_EQ(soft.DrawScene(map.get(), 0), 1);
    soft.EndFrame();
    const Bitmap16* frame = soft.FrameSurface();
    int drawn = 0;
    // Counts the pixels that are not black. More than half of the picture must be drawn, which the
    // old textures have to supply.
    for (int i = 0; i < frame->Width() * frame->Height(); ++i) drawn += frame->Pixels()[i] != 0;
    EXPECT_GT(drawn, frame->Width() * frame->Height() / 2);

    // A renderer switch gives the old record a device copy again.
    f.art->ReleaseAllTextures();
    RecordingRender next;
    f.art->RecreateAllTextures();
    int recreatedOld = 0;
    // The replaced record is no longer reachable through TextureAt, so it is recognised by its
    // address. It must be recreated once, not skipped and not sent twice.
    for (const auto* call : next.Of("CreateTexture")) recreatedOld += call->object == floor.texture;
    EXPECT_EQ(recreatedOld, 1);
    // Both renderers are local and end with this test, so the global pointer must not keep
    // pointing at one of them.
    activeRender = nullptr;
}
