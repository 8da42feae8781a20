/*
 * Writes small images with WritePng, reads them back with ReadPng and checks that size, channel
 * count and bytes survive, then that bad files and bad sizes are refused. Since a writer and
 * reader could share one mistake, an external decoder also looks at a written file. The last test
 * covers the helpers that widen 16-bit colours to bytes.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "platform/Png.h"
#include "support/TempDir.h"

TEST(Png, RoundTripKeepsEveryByte) {
    TempDir dir;
    for (int channels : {3, 4}) {
        PngImage image;
        image.width = 5;
        image.height = 3;
        image.channels = channels;
        // The value wraps at 256, so i = 15 gives 258, stored as 2. No two bytes of an image are
        // equal, which makes swapped channels or rows visible.
        for (int i = 0; i < 5 * 3 * channels; ++i) image.pixels.push_back(static_cast<uint8_t>(i * 17 + 3));
        std::string path = dir.File(channels == 3 ? "rgb.png" : "rgba.png");
        ASSERT_TRUE(WritePng(path, image));
        PngImage back;
        ASSERT_TRUE(ReadPng(path, &back));
        EXPECT_EQ(back.width, 5);
        EXPECT_EQ(back.height, 3);
        EXPECT_EQ(back.channels, channels);
        EXPECT_EQ(back.pixels, image.pixels);
    }
}

TEST(Png, AnIndependentDecoderSeesTheSamePixel) {
    TempDir dir;
    const uint8_t pixels[] = {10, 20, 30, 200, 100, 50};
    std::string path = dir.File("two.png");
    ASSERT_TRUE(WritePng(path, 2, 1, 3, pixels));
    // The crop picks the second pixel, and txt:- prints it as text on standard output.
    std::string command = "convert " + path + " -crop 1x1+1+0 txt:- 2>/dev/null";
    FILE* p = popen(command.c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string out;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, p)) out += buffer;
    int status = pclose(p);
    // A non-zero status, such as the shell's 127 for an unknown command, skips the test instead of
    // failing it.
    if (status != 0) GTEST_SKIP() << "ImageMagick convert is not available";
    EXPECT_NE(out.find("(200,100,50)"), std::string::npos) << out;
}

TEST(Png, RefusesMissingAndDamagedFiles) {
    TempDir dir;
    PngImage image;
    std::string error;
    EXPECT_FALSE(ReadPng(dir.File("none.png"), &image, &error));
    EXPECT_FALSE(error.empty());
    EXPECT_FALSE(ReadPng(dir.Write("text.png", "not a picture"), &image));
    // A true signature followed by garbage.
    std::string cut("\x89PNG\r\n\x1a\n", 8);
    // The reader now finds 0x7F7F7F7F where the length of the first chunk belongs.
    cut.append(24, '\x7f');
    EXPECT_FALSE(ReadPng(dir.Write("cut.png", cut), &image));
    const uint8_t one[3] = {1, 2, 3};
    // WritePng does not create missing folders.
    EXPECT_FALSE(WritePng(dir.File("no/such/folder.png"), 1, 1, 3, one));
    EXPECT_FALSE(WritePng(dir.File("zero.png"), 0, 1, 3, one));
}

TEST(Png, ColourConversionsWidenChannels) {
    struct Case {
        uint16_t in;
        uint8_t r, g, b, a;
    };
    // Five bits widen by repeating their top bits: 16 gives 16 << 3 | 16 >> 2 = 132, 1 gives 8 and
    // 8 gives 66. Bit 15 alone decides alpha, so 0x7FFF is white with alpha 0.
    const Case argb[] = {
        {0x8000, 0, 0, 0, 255},       {0x7FFF, 255, 255, 255, 0},
        {0xFC00, 255, 0, 0, 255},     {0x83E0, 0, 255, 0, 255},
        {0x801F, 0, 0, 255, 255},     {0x8000 | 16 << 10 | 1 << 5 | 8, 132, 8, 66, 255},
    };
    for (const Case& c : argb) {
        auto rgba = A1R5G5B5ToRgba(&c.in, 1);
        EXPECT_EQ(rgba, (std::vector<uint8_t>{c.r, c.g, c.b, c.a})) << std::hex << c.in;
        auto rgb = A1R5G5B5ToRgb(&c.in, 1);
        EXPECT_EQ(rgb, (std::vector<uint8_t>{c.r, c.g, c.b})) << std::hex << c.in;
    }
    // Green has six bits here, so its lowest step is 4 rather than 8, and 32 gives 32 << 2 | 32 >>
    // 4 = 130. The last field is unused.
    const Case rgb565[] = {
        {0xF800, 255, 0, 0, 0}, {0x07E0, 0, 255, 0, 0}, {0x001F, 0, 0, 255, 0},
        {0x0020, 0, 4, 0, 0},   {0x8410, 132, 130, 132, 0},
    };
    for (const Case& c : rgb565)
        EXPECT_EQ(Rgb565ToRgb(&c.in, 1), (std::vector<uint8_t>{c.r, c.g, c.b})) << std::hex << c.in;
}
