// Bitmap files for file textures: row padding, alpha files and refusals.
#include <gtest/gtest.h>

#include "data/BmpFile.h"
#include "support/BmpBytes.h"
#include "support/TempDir.h"

namespace {

// Texel (x, y) of a picture whose colour encodes its place.
std::array<int, 3> Texel(int x, int y) { return {10 + x, 100 + y, 200 - x - y}; }

// Lists the texels row by row from y = 0, the same order in which the tests expect them back from
// the reader.
std::vector<std::array<int, 3>> Picture(int width, int height) {
    std::vector<std::array<int, 3>> rgb;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rgb.push_back(Texel(x, y));
    return rgb;
}

TEST(BmpFile, ColourRowsHonourTheirPaddingForEveryWidth) {
    TempDir dir;
    // Row lengths 3, 6, 9, 12, 15 and 21 bytes: padded by 1, 2, 3, 0, 1 and 3.
    for (int width : {1, 2, 3, 4, 5, 7}) {
        SCOPED_TRACE(width);
        // With several rows, a reader that ignores the padding drifts further with each one: at
        // width 1 it would be a byte off after the first row and two after the second.
        const int height = 3;
        std::string path = dir.Write("c.bmp", Bmp24Bytes(width, height, Picture(width, height)));
        BmpPixels image;
        ASSERT_TRUE(ReadBmpColour(path.c_str(), image));
        ASSERT_EQ(image.width, width);
        ASSERT_EQ(image.height, height);
        ASSERT_EQ(image.rgba.size(), size_t(width * height * 4));
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // The result has four bytes per texel and no row padding, unlike the file. A
                // colour file carries no alpha, so 255 is expected.
                const uint8_t* t = &image.rgba[size_t(y * width + x) * 4];
                auto want = Texel(x, y);
                EXPECT_EQ((std::array<int, 4>{t[0], t[1], t[2], t[3]}),
                          (std::array<int, 4>{want[0], want[1], want[2], 255}))
                    << x << "," << y;
            }
    }
}

TEST(BmpFile, AlphaFileFillsTheAlphaOfAnImageOfItsSize) {
    TempDir dir;
    const int width = 3, height = 2;  // 8-bit rows of 3 bytes padded to 4
    std::string colour = dir.Write("c.bmp", Bmp24Bytes(width, height, Picture(width, height)));
    std::string alpha = dir.Write("a.bmp", Bmp8Bytes(width, height, {0, 50, 100, 150, 200, 250}));
    BmpPixels image;
    ASSERT_TRUE(ReadBmpColour(colour.c_str(), image));
    // The colour file has to be read first, because the alpha file is checked against the size the
    // image already has.
    ASSERT_TRUE(ReadBmpAlpha(alpha.c_str(), image));
    for (int i = 0; i < width * height; ++i) EXPECT_EQ(image.rgba[size_t(i) * 4 + 3], i * 50) << i;
    EXPECT_EQ(image.rgba[0], Texel(0, 0)[0]);  // colour untouched

    // An alpha file of another size is refused and leaves the image alone.
    std::string wide = dir.Write("w.bmp", Bmp8Bytes(4, 2, std::vector<int>(8, 7)));
    BmpPixels before = image;
    EXPECT_FALSE(ReadBmpAlpha(wide.c_str(), image));
    EXPECT_EQ(image.rgba, before.rgba);
}

TEST(BmpFile, DamagedOrMissingFilesAreRefused) {
    TempDir dir;
    const std::string good = Bmp24Bytes(3, 4, Picture(3, 4));
    // Overwrites bytes in a copy of the good file and keeps its length, so each patched case
    // differs from a loadable file in one header field.
    auto patched = [&](size_t at, std::initializer_list<uint8_t> bytes) {
        std::string s = good;
        for (uint8_t b : bytes) s[at++] = static_cast<char>(b);
        return s;
    };
    // The patches hit the signature at 0, the pixel offset at 10, the width at 18, the height at
    // 22, the bits per texel at 28 and the compression at 30. The huge height is 0x40000000, which
    // at 12 bytes a row overflows 32 bits. The pixel offset becomes 65536 in a file of 102 bytes.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {
        {"empty file", ""},
        {"header only", good.substr(0, 54)},
        {"last row short by one byte", good.substr(0, good.size() - 1)},
        {"not a bitmap", patched(0, {'X', 'Y'})},
        {"8 bits per texel", patched(28, {8, 0})},
        {"compressed", patched(30, {1, 0, 0, 0})},
        {"zero width", patched(18, {0, 0, 0, 0})},
        {"huge height", patched(22, {0, 0, 0, 0x40})},
        {"pixel offset beyond the end", patched(10, {0, 0, 1, 0})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string path = dir.Write("bad.bmp", c.bytes);
        BmpPixels image;
        // A marker value: it must survive the refusal, which shows that the image is not touched
        // before the file has passed its checks.
        image.width = 99;
        EXPECT_FALSE(ReadBmpColour(path.c_str(), image));
        EXPECT_EQ(image.width, 99);
    }
    BmpPixels image;
    EXPECT_FALSE(ReadBmpColour(dir.File("absent.bmp").c_str(), image));
    // On some systems a folder can be opened like a file and fails only when read, so a successful
    // open is not enough.
    EXPECT_FALSE(ReadBmpColour(dir.Path().c_str(), image));  // a folder
    EXPECT_FALSE(ReadBmpColour(nullptr, image));
    // The unchanged file does load: the refusals above are the patches' doing.
    EXPECT_TRUE(ReadBmpColour(dir.Write("good.bmp", good).c_str(), image));
}

}  // namespace
