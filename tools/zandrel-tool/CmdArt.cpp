// art list | art tile TILE OUT.png | art sheet FIRST LAST OUT.png
// [--palette game|title]: how a person looks at the tile art of an archive,
// through the same store the program uses.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "common/Numbers.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "platform/Png.h"
#include "shell/GameData.h"
#include "zandrel-tool/Tool.h"
#include "zandrel-tool/ToolArt.h"

namespace {

// With a margin of 4 pixels on each side and the label row, a whole cell is 104 wide and 118 high.
constexpr int kSheetCell = 96;      // thumbnail area of one sheet cell
constexpr int kLabelHeight = 14;    // room for one scaled digit row
constexpr int kSheetColumns = 8;
// Bounds the picture: 1024 tiles in 8 columns are 128 rows, so at most 832 by 15104 pixels.
constexpr int kMaxSheetTiles = 1024;

// 3 x 5 digit glyphs, one row per byte (bit 2 = left column).
const uint8_t kDigits[10][5] = {
    {7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 7, 1, 7}, {5, 5, 7, 1, 1},
    {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 1, 1}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7},
};

struct Rgb {
    uint8_t r, g, b;
};

// An RGB image of three bytes per pixel, rows from the top down without padding, which is the
// layout handed to WritePng with 3 channels.
class Picture {
public:
    // The fill goes through Set, which needs the size and the buffer; both are ready because
    // members are initialised before the body runs.
    Picture(int w, int h, Rgb fill) : width(w), height(h), pixels(static_cast<size_t>(w) * h * 3) {
        for (int i = 0; i < w * h; ++i) Set(i % w, i / w, fill);
    }
    void Set(int x, int y, Rgb c) {
        // Points outside the picture are dropped, so the drawing code does no clipping of its own.
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        uint8_t* p = &pixels[(static_cast<size_t>(y) * width + x) * 3];
        p[0] = c.r;
        p[1] = c.g;
        p[2] = c.b;
    }
    // A decimal number in the digit font, each font pixel scale x scale.
    void Number(int x, int y, int value, int scale, Rgb c) {
        // The value must not be negative: a minus sign has no glyph and would index outside
        // kDigits. The caller passes tile numbers, which start at 0.
        std::string text = std::to_string(value);
        for (char ch : text) {
            const uint8_t* glyph = kDigits[ch - '0'];
            // 4 >> col picks the bits from left to right: a row of 6 (binary 110) lights the left
            // and middle columns. The innermost loop then paints one font pixel as a square, i %
            // scale giving the column and i / scale the row.
            for (int row = 0; row < 5; ++row)
                for (int col = 0; col < 3; ++col)
                    if (glyph[row] & (4 >> col))
                        for (int i = 0; i < scale * scale; ++i)
                            Set(x + col * scale + i % scale, y + row * scale + i / scale, c);
            // Three columns and a blank one: at scale 2 the next digit starts 8 pixels further on.
            x += 4 * scale;
        }
    }
    int width, height;
    std::vector<uint8_t> pixels;
};

// The backdrop for holes, in squares of 4 by 4 pixels. RunSheet passes coordinates within the
// thumbnail, so the pattern starts the same way on every tile.
Rgb Checker(int x, int y) {
    return ((x / 4 + y / 4) & 1) ? Rgb{96, 96, 104} : Rgb{64, 64, 72};
}

// words[0] is the subcommand, so the counts checked later include it.
struct Options {
    std::vector<std::string> words;  // the arguments that are not options
    bool title = false;
};

// Splits the arguments so that the palette option may stand anywhere. Any other argument becomes a
// word, even one that begins with dashes.
bool ParseOptions(std::vector<std::string>& args, Options& options, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] == "--palette") {
            if (i + 1 >= args.size()) {
                error = "--palette needs game or title";
                return false;
            }
            // Stepping i here consumes the value, which would otherwise be taken for a word on the
            // next pass.
            const std::string& which = args[++i];
            if (which == "title") options.title = true;
            else if (which != "game") {
                error = "unknown palette '" + which + "' (game or title)";
                return false;
            }
        } else {
            options.words.push_back(args[i]);
        }
    }
    return true;
}

bool ParseTile(const std::string& text, int& tile) {
    long long v = 0;
    // The upper limit is the last valid index of the tile tables, so an accepted number can index
    // them directly. On failure the caller's tile is left alone.
    if (!ParseInteger(text, 0, Art::kTiles - 1, v)) return false;
    tile = static_cast<int>(v);
    return true;
}

const std::string kTileRange = "a tile number from 0 to " + std::to_string(Art::kTiles - 1);

// Loads the palette asked for into its slot and indexes every art file.
// Returns the slot, or -1 after saying why not; *missing (when given) is
// the number of art files that did not load.
int PrepareArt(GroupFile* archive, Art& art, bool title, int* missing = nullptr) {
    // The title palette lies inside the lookup entry, hence the extra offset; the game palette has
    // an entry of its own.
    const int slot = title ? 2 : 0;
    const bool loaded = title ? LoadToolPalette(archive, art, slot, kLookupEntry, kLookupTitlePaletteOffset)
                              : LoadToolPalette(archive, art, slot, kPaletteEntry);
    if (!loaded) return -1;
    // A missing palette ends the command, but art files that fail are only counted, so the tiles
    // that did load can still be shown.
    const int notLoaded = LoadToolArt(archive, art);
    if (missing) *missing = notLoaded;
    return slot;
}

// The tile's own picture (before power-of-two enlargement) read from its
// texture, or null when the tile has no pixels.
const Texture* TileTexture(Art& art, int tile, int slot) {
    // Called for its effect, the result being ignored: it prepares the texture that TextureAt then
    // returns. Mind the arguments: the two calls take tile and slot in opposite order.
    art.GetTexture(tile, slot, 0);
    return art.TextureAt(slot, tile);
}

int RunList(ToolContext& context, Art& art) {
    GroupFile* archive = context.Archive();
    if (!archive) return 1;
    int missing = 0;
    if (PrepareArt(archive, art, false, &missing) < 0) return 1;
    // Only an archive with neither loaded nor failed art files counts as having none. If all of
    // them failed, the listing goes ahead and the exit status reports it.
    if (art.artFileCount == 0 && missing == 0) return ToolFail("the archive holds no art files");
    printf("tile  width height art file\n");
    for (int t = 0; t < Art::kTiles; ++t) {
        // Both sizes must be zero to skip a number; a tile with just one zero size is still
        // listed.
        if (art.tileSizeX[t] == 0 && art.tileSizeY[t] == 0) continue;
        printf("%5d %6d %6d %s\n", t, art.tileSizeX[t], art.tileSizeY[t],
               art.artFileName[art.tileArtFile[t]].c_str());
    }
    // The listing lacks the tiles of the art files that did not load.
    return missing > 0 ? 1 : 0;
}

int RunTile(ToolContext& context, Art& art, const Options& o) {
    int tile;
    // Arguments are checked before the archive is opened, so a typing mistake is reported without
    // loading any art.
    if (o.words.size() != 3) return ToolUsage("usage: art tile TILE OUT.png");
    if (!ParseTile(o.words[1], tile)) return ToolUsage("TILE must be " + kTileRange + ": " + o.words[1]);
    GroupFile* archive = context.Archive();
    if (!archive) return 1;
    int slot = PrepareArt(archive, art, o.title);
    if (slot < 0) return 1;
    const Texture* t = TileTexture(art, tile, slot);
    if (!t) return ToolFail("tile " + o.words[1] + " has no pixels");
    const int w = art.tileSizeX[tile], h = art.tileSizeY[tile];
    std::vector<uint8_t> rgba;
    rgba.reserve(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        // Rows in the texture are t->width apart, which need not be the tile's width, so each row
        // is converted by itself and only its first w pixels are taken.
        auto row = A1R5G5B5ToRgba(&t->pixels[static_cast<size_t>(y) * t->width], w);
        rgba.insert(rgba.end(), row.begin(), row.end());
    }
    std::string error;
    if (!WritePng(o.words[2], w, h, 4, rgba.data(), &error)) return ToolFail(error);
    printf("tile %d (%dx%d) written to %s\n", tile, w, h, o.words[2].c_str());
    return 0;
}

int RunSheet(ToolContext& context, Art& art, const Options& o) {
    int first, last;
    if (o.words.size() != 4) return ToolUsage("usage: art sheet FIRST LAST OUT.png");
    if (!ParseTile(o.words[1], first)) return ToolUsage("FIRST must be " + kTileRange + ": " + o.words[1]);
    if (!ParseTile(o.words[2], last)) return ToolUsage("LAST must be " + kTileRange + ": " + o.words[2]);
    // Both ends are included: from 100, a LAST of 1123 gives 1024 tiles and is accepted, 1124 is
    // refused. The message cuts its upper limit to the last tile number there is.
    if (last < first || last - first + 1 > kMaxSheetTiles)
        return ToolUsage("LAST must be from FIRST to FIRST + " + std::to_string(kMaxSheetTiles - 1) + " (" +
                         std::to_string(first) + " to " +
                         std::to_string(std::min(Art::kTiles, first + kMaxSheetTiles) - 1) + "): " + o.words[2]);
    GroupFile* archive = context.Archive();
    if (!archive) return 1;
    int slot = PrepareArt(archive, art, o.title);
    if (slot < 0) return 1;

    // Tiles with no pixels are left out; the labels say which are shown.
    std::vector<int> tiles;
    for (int t = first; t <= last; ++t)
        if (art.tileSizeX[t] > 0 && art.tileSizeY[t] > 0) tiles.push_back(t);
    // This also guarantees at least one column below, so the division for the rows cannot be by
    // zero.
    if (tiles.empty()) return ToolFail("no tile from " + o.words[1] + " to " + o.words[2] + " has pixels");

    const int columns = std::min<int>(kSheetColumns, static_cast<int>(tiles.size()));
    // Rounds up: 17 tiles in 8 columns give (17 + 7) / 8 = 3 rows. Fewer than 8 tiles make a
    // narrower sheet.
    const int rows = (static_cast<int>(tiles.size()) + columns - 1) / columns;
    const int cellW = kSheetCell + 8, cellH = kSheetCell + 8 + kLabelHeight;
    Picture sheet(columns * cellW, rows * cellH, Rgb{24, 24, 28});
    for (size_t i = 0; i < tiles.size(); ++i) {
        const int tile = tiles[i];
        // The 4 skips the cell's margin: the tile at index 9 is in column 1 and row 1, so its
        // corner is at 108, 122.
        const int cx = static_cast<int>(i % columns) * cellW + 4;
        const int cy = static_cast<int>(i / columns) * cellH + 4;
        const Texture* t = TileTexture(art, tile, slot);
        const int w = art.tileSizeX[tile], h = art.tileSizeY[tile];
        // Fit the tile into the cell, nearest texel, enlarging small tiles up to twice.
        const double scale = std::min({2.0, double(kSheetCell) / w, double(kSheetCell) / h});
        // A 32 x 32 tile doubles to 64 x 64, and one of 192 x 64 halves to 96 x 32. The minimum of
        // 1 keeps thin tiles visible: 400 x 2 scales by 0.24, and its height of 0.48 would
        // otherwise become 0.
        const int dw = std::max(1, int(w * scale)), dh = std::max(1, int(h * scale));
        const int ox = cx + (kSheetCell - dw) / 2, oy = cy + (kSheetCell - dh) / 2;
        for (int y = 0; y < dh; ++y) {
            for (int x = 0; x < dw; ++x) {
                if (!t) {
                    sheet.Set(ox + x, oy + y, Rgb{128, 0, 0});  // refused (too large)
                    continue;
                }
                // Maps each thumbnail pixel back to the tile; the limits keep rounding in the
                // division from reaching past the last texel.
                int tx = std::min(w - 1, int(x / scale)), ty = std::min(h - 1, int(y / scale));
                uint16_t c = t->pixels[static_cast<size_t>(ty) * t->width + tx];
                // The top bit is the one alpha bit of the format; when it is clear the texel is a
                // hole.
                if (!(c & 0x8000)) {
                    sheet.Set(ox + x, oy + y, Checker(x, y));
                    continue;
                }
                auto rgb = A1R5G5B5ToRgb(&c, 1);
                sheet.Set(ox + x, oy + y, Rgb{rgb[0], rgb[1], rgb[2]});
            }
        }
        // Digits at scale 2 are 10 pixels high and start 3 below the thumbnail, so they end within
        // the 14 pixels of the label row.
        sheet.Number(cx, cy + kSheetCell + 3, tile, 2, Rgb{230, 230, 120});
    }
    std::string error;
    if (!WritePng(o.words[3], sheet.width, sheet.height, 3, sheet.pixels.data(), &error)) return ToolFail(error);
    printf("%zu tiles from %d to %d written to %s\n", tiles.size(), first, last, o.words[3].c_str());
    return 0;
}

int RunArt(ToolContext& context, std::vector<std::string>& args) {
    Options options;
    std::string error;
    if (!ParseOptions(args, options, error)) return ToolUsage(error);
    if (options.words.empty()) return ToolUsage("usage: art list | art tile TILE OUT.png | art sheet FIRST LAST OUT.png");
    // Lives until the subcommand returns, and with it the textures the subcommand points to.
    auto art = std::make_unique<Art>();  // large fixed tables: on the heap
    const std::string& what = options.words[0];
    if (what == "list") return RunList(context, *art);
    if (what == "tile") return RunTile(context, *art, options);
    if (what == "sheet") return RunSheet(context, *art, options);
    return ToolUsage("unknown art command '" + what + "'");
}

ToolRegistration reg{{"art",
                      "  art list                   list every tile: number, width, height, art file\n"
                      "  art tile TILE OUT.png      write one tile as a PNG (transparent holes kept)\n"
                      "  art sheet FIRST LAST OUT.png\n"
                      "                             write a labelled contact sheet of a range of tiles\n"
                      "      [--palette title]      in the title palette instead of the game palette",
                      RunArt}};
}  // namespace
