// The software renderer's 2D side: virtual-screen images, tiles, clipping,
// narrow outputs, text, brackets and resolution changes.
#include <gtest/gtest.h>

#include "common/MessageError.h"
#include "data/Art.h"
#include "platform/Font.h"
#include "render/soft/SoftRaster.h"
#include "support/SoftFixture.h"

namespace {

struct Screen {
    SoftRender render;
    Screen(int w, int h) : render(nullptr, nullptr, w, h, 0) {
        SetIndexPalette(render, 0);
        SetIndexPalette(render, 1);
        render.BeginFrame();
        render.Begin2D();
    }
    void Finish() {
        render.End2D();
        render.EndFrame();
    }
    int W() const { return render.viewportWidth; }
    int H() const { return render.viewportHeight; }
};

// Texel (c, r) = 10 * r + c + 1 for images up to 10 x 25: distinct, never 255.
uint8_t Numbered(int c, int r) { return static_cast<uint8_t>(10 * r + c + 1); }

TEST(SoftImage, CoverageAt640x480) {
    Screen s(640, 480);
    TestTexture tex(16, 16, [](int c, int r) { return c < 10 && r < 10 ? Numbered(c, r) : 250; });
    s.render.DrawImage(0, 0, 0xFF808080, 10, 10, &tex.texture);
    s.Finish();
    int rowsPerSource[10] = {};
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 640; ++x) {
            uint16_t p = PixelAt(s.render, x, y);
            if (x < 20 && y < 24) {
                int index = IndexOf(p);
                ASSERT_GE(index, 1) << x << "," << y;
                EXPECT_EQ((index - 1) % 10, x / 2) << x << "," << y;  // two columns per texel
                if (x == 0) ++rowsPerSource[(index - 1) / 10];
            } else {
                ASSERT_EQ(p, 0) << x << "," << y;
            }
        }
    // yStep = (10 << 16) / 24 = 27306: every source row covers 2 or 3 rows,
    // in order.
    int total = 0;
    for (int n : rowsPerSource) {
        EXPECT_TRUE(n == 2 || n == 3) << n;
        total += n;
    }
    EXPECT_EQ(total, 24);
    EXPECT_EQ(IndexOf(PixelAt(s.render, 0, 0)), 1);
    EXPECT_EQ(IndexOf(PixelAt(s.render, 0, 23)), 91);
}

TEST(SoftImage, BorderModeOneStartsOneTexelInAndColourPicksTheLevel) {
    for (int width : {320, 640}) {
        Screen s(width, 200);
        TestTexture tex(16, 16, [](int c, int r) { return static_cast<uint8_t>(16 * r + c); }, 0, 1);
        s.render.DrawImage(0, 0, 0xFF808080, 4, 4, &tex.texture);
        // The shade level comes from the colour: grey 0x40 is level 8.
        s.render.DrawImage(100, 100, 0x00404040, 4, 4, &tex.texture);
        s.Finish();
        int scale = width / 320;
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4 * scale; ++j) {
                int expected = 16 * (i + 1) + (j / scale + 1);
                EXPECT_EQ(IndexOf(PixelAt(s.render, j, i)), expected) << width << ": " << j << "," << i;
                // Half brightness of palette colour = index: each 5-bit field halved.
                uint16_t half = static_cast<uint16_t>(((expected >> 5) * 8 >> 4) << 6 | ((expected & 31) * 8 >> 4));
                EXPECT_EQ(PixelAt(s.render, 100 * scale + j, 100 + i), half);
            }
    }
}

TEST(SoftImage, ClippedAtEveryEdgeAndNarrowOutputsStepTexels) {
    // Partly outside on each side: what is inside is the right part of the
    // image, and nothing lands outside the frame (the sanitizer build checks
    // the writes themselves).
    struct Case { int x, y; } cases[] = {{-5, -3}, {315, 195}, {-400, 50}, {100, 190}, {310, -7}};
    for (const Case& c : cases) {
        Screen s(640, 400);
        TestTexture tex(16, 16, [](int col, int r) { return col < 10 && r < 10 ? Numbered(col, r) : 250; });
        s.render.DrawImage(c.x, c.y, 0xFF808080, 10, 10, &tex.texture);
        s.Finish();
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 640; ++x) {
                int vx = x - 2 * c.x, vy = y - 2 * c.y;  // output offset into the 20 x 20 image
                bool inside = vx >= 0 && vx < 20 && vy >= 0 && vy < 20;
                int index = IndexOf(PixelAt(s.render, x, y));
                int expected = inside ? Numbered(vx / 2, vy / 2) : 0;
                ASSERT_EQ(index, expected) << c.x << "," << c.y << " at " << x << "," << y;
            }
    }
    // 160 pixels wide: every second texel (the centres of each pair), and the
    // whole 10-texel image still covers exactly its 5 columns and rows.
    Screen s(160, 100);
    TestTexture tex(16, 16, [](int col, int r) { return col < 10 && r < 10 ? Numbered(col, r) : 250; });
    s.render.DrawImage(2, 2, 0xFF808080, 10, 10, &tex.texture);
    s.Finish();
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 160; ++x) {
            int index = IndexOf(PixelAt(s.render, x, y));
            bool inside = x >= 1 && x < 6 && y >= 1 && y < 6;
            EXPECT_EQ(index, inside ? Numbered(2 * (x - 1) + 1, 2 * (y - 1) + 1) : 0) << x << "," << y;
        }
}

struct TileArt {
    std::unique_ptr<Art> art = std::make_unique<Art>();
    std::vector<uint8_t> image;
    // Tile 5: 6 x 4 texels inside an 8 x 4 texture, palette 1, texel 10 * r + c + 1.
    TileArt() : image(8 * 4, 255) {
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 6; ++c) image[r * 8 + c] = Numbered(c, r);
        auto t = std::make_unique<Texture>();
        t->width = 8, t->height = 4, t->palette = 1;
        t->deviceHandle = image.data();
        art->textures[1][5] = std::move(t);
        art->tileSizeX[5] = 6, art->tileSizeY[5] = 4, art->texSizeX[5] = 8, art->texSizeY[5] = 4;
    }
};

// An image's shade level is its colour's brightest channel: a grey draws
// at the level of its blue byte (the 3D path's rule), and a coloured
// colour such as the status bar's labels is not darkened to its blue.
TEST(SoftImage, TheBrightestChannelPicksTheShadeLevel) {
    struct Case {
        uint32_t colour;
        int level;
    };
    const Case cases[] = {
        {0xFF808080, 16}, {0xFF404040, 8}, {0xFFC0C0C0, 24}, {0xFF6C6C6C, 13}, {0xFF909090, 18}, {0xFF000000, 0},
        {0xFFFFFFFF, 31},
        {0xFF786420, 15},  // status bar labels: red 0x78 (blue alone gave level 4)
        {0xFF4B4B6C, 13},  // status bar counts: blue is their brightest
        {0x00FFFF40, 31}, {0xFF2040C0, 24}, {0xFF10F810, 31},
    };
    uint16_t colours[256];
    for (int i = 0; i < 256; ++i) colours[i] = static_cast<uint16_t>(0x8000 | i);
    std::vector<uint16_t> tables(32 * 256);
    BuildShadeTables(colours, tables.data());
    TestTexture tex(16, 16, [](int col, int row) { return static_cast<uint8_t>(16 * row + col); });
    TileArt tiles;
    // The scaled tile at level 16 shows which texel lands on each pixel.
    Screen plain(320, 200);
    plain.render.DrawTileScaled(20, 0, 0xFF808080, 5, tiles.art.get(), 8, 12);
    plain.Finish();
    for (const Case& c : cases) {
        Screen s(320, 200);
        s.render.DrawImage(0, 0, c.colour, 15, 16, &tex.texture);  // texels 0 to 239
        s.render.DrawTileScaled(20, 0, c.colour, 5, tiles.art.get(), 8, 12);
        s.Finish();
        for (int y = 0; y < 15; ++y)
            for (int x = 0; x < 16; ++x)
                ASSERT_EQ(PixelAt(s.render, x, y), tables[c.level * 256 + 16 * y + x]) << std::hex << c.colour;
        for (int y = 0; y < 8; ++y)
            for (int x = 20; x < 32; ++x) {
                uint16_t texel = PixelAt(plain.render, x, y);
                ASSERT_NE(texel, 0) << x << "," << y;
                ASSERT_EQ(PixelAt(s.render, x, y), tables[c.level * 256 + IndexOf(texel)]) << std::hex << c.colour;
            }
    }
}

TEST(SoftImage, TilesFlippedAndScaled) {
    TileArt tiles;
    Screen s(320, 200);
    s.render.DrawTile(0, 0, 0xFF808080, 5, tiles.art.get());
    s.render.DrawTileFlipped(20, 0, 0xFF808080, 5, tiles.art.get());
    s.render.DrawTileScaled(40, 0, 0xFF808080, 5, tiles.art.get(), 8, 12);
    s.render.DrawTile(60, 0, 0xFF808080, 6, tiles.art.get());          // no such tile
    s.render.DrawTilePal(80, 0, 0xFF808080, 2, 5, tiles.art.get());    // no texture in slot 2
    s.Finish();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 6; ++c) {
            EXPECT_EQ(IndexOf(PixelAt(s.render, c, r)), Numbered(c, r));
            // Flipped: the top source row lands on the lowest output row.
            EXPECT_EQ(IndexOf(PixelAt(s.render, 20 + c, 3 - r)), Numbered(c, r));
        }
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 12; ++c) EXPECT_EQ(IndexOf(PixelAt(s.render, 40 + c, r)), Numbered(c / 2, r / 2));
    for (int x : {6, 26, 52}) EXPECT_EQ(PixelAt(s.render, x, 0), 0) << "column " << x;
    for (int x = 60; x < 100; ++x) EXPECT_EQ(PixelAt(s.render, x, 0), 0);
}

TEST(SoftImage, ImagesNeedAnOpenFrameAndScene) {
    TileArt tiles;
    SoftRender r(nullptr, nullptr, 320, 200, 0);
    SetIndexPalette(r, 1);
    r.BeginFrame();
    r.DrawTile(0, 0, 0xFF808080, 5, tiles.art.get());   // no scene
    r.DrawTileFlipped(0, 0, 0xFF808080, 5, tiles.art.get());
    r.DrawTileScaled(0, 0, 0xFF808080, 5, tiles.art.get(), 4, 6);
    r.EndFrame();
    for (int x = 0; x < 8; ++x) EXPECT_EQ(PixelAt(r, x, 0), 0);
}

TEST(SoftText, DrawsInsideTheBracketInTheCurrentFont) {
    FontHandle font = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(font, nullptr);
    Screen s(320, 200);
    RenderFont* entry = s.render.AddFont(font);
    s.render.SelectFont(entry);
    s.render.DrawText(0, 0, 0xFFFFFF, "outside");  // no text bracket yet
    s.render.BeginText();
    s.render.DrawText(100, 50, 0x00FF00, "Zz");     // green, 0x00BBGGRR
    s.render.EndText();
    s.Finish();
    int green = 0, other = 0;
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 320; ++x) {
            uint16_t p = PixelAt(s.render, x, y);
            if (!p) continue;
            bool inCell = x >= 100 && x < 100 + 2 * font->blankWidth && y >= 50 && y < 66;
            EXPECT_TRUE(inCell) << x << "," << y;
            if (p == 0x07E0) ++green;
            else if (p & 0xF81F) ++other;  // red or blue in a green text
        }
    EXPECT_GT(green, 8);
    EXPECT_EQ(other, 0);
}

TEST(SoftRender, ChangeResolutionKeepsTheCameraAndFrameRules) {
    SoftRender r(nullptr, nullptr, 640, 480, 0);
    ASSERT_EQ(r.IsReady(), 1);
    EXPECT_EQ(r.directDraw, nullptr);  // no window: the bitmap
    r.SetPosX(1.5f), r.SetPosY(-2), r.SetPosZ(3), r.SetPitch(0.25f), r.SetYaw(1), r.SetRoll(-0.5f);
    float before[16];
    std::copy(r.viewMatrix, r.viewMatrix + 16, before);
    r.ChangeResolution(800, 600, 0);
    EXPECT_EQ(r.GetWidth(), 800);
    EXPECT_EQ(r.GetHeight(), 600);
    EXPECT_FLOAT_EQ(r.yScale, 0.6666667f);
    EXPECT_EQ(r.GetPosX(), 1.5f);
    EXPECT_EQ(r.GetPosY(), -2.0f);
    EXPECT_EQ(r.GetPosZ(), 3.0f);
    EXPECT_EQ(r.GetPitch(), 0.25f);
    EXPECT_EQ(r.GetYaw(), 1.0f);
    EXPECT_EQ(r.GetRoll(), -0.5f);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(r.viewMatrix[i], before[i]);
    EXPECT_EQ(r.FrameSurface()->Width(), 800);
    EXPECT_EQ(r.FrameSurface()->Height(), 600);
    // Forward at yaw pi/2 is -X, sideways +Z.
    r.SetPosX(0), r.SetPosY(0), r.SetPosZ(0), r.SetPitch(0.7f), r.SetRoll(0), r.SetYaw(1.5707963f);
    r.MoveForward(2);
    EXPECT_NEAR(r.GetPosX(), -2, 1e-5);
    EXPECT_NEAR(r.GetPosZ(), 0, 1e-5);
    r.MoveSideways(3);
    EXPECT_NEAR(r.GetPosZ(), 3, 1e-5);
    EXPECT_NEAR(r.GetPosY(), 0, 1e-6);
    // A frame at the new size clears and draws everywhere without trouble.
    TestTexture tex(4, 4, [](int, int) { return 1; });
    SetIndexPalette(r, 0);
    r.BeginFrame();
    r.Begin2D();
    r.DrawImage(316, 196, 0xFF808080, 4, 4, &tex.texture);  // the bottom-right corner
    r.End2D();
    int32_t stats[3] = {9, 9, 9};
    r.GetStats(stats);
    EXPECT_EQ(stats[0], 0);
    EXPECT_EQ(stats[1], 0);
    EXPECT_EQ(stats[2], 0);
    r.EndFrame();
    EXPECT_EQ(IndexOf(PixelAt(r, 799, 599)), 1);
    EXPECT_EQ(r.LoadTextureFile("x.bmp"), nullptr);

    // Sizes without pixels are refused and change nothing.
    for (auto [w, h] : {std::pair{0, 600}, std::pair{800, -1}, std::pair{100000, 600}}) {
        EXPECT_THROW(r.ChangeResolution(w, h, 0), MessageError);
        EXPECT_EQ(r.GetWidth(), 800);
        EXPECT_EQ(r.GetHeight(), 600);
    }
    SoftRender tiny(nullptr, nullptr, 0, -5, 0);
    EXPECT_EQ(tiny.GetWidth(), 1);
    EXPECT_EQ(tiny.GetHeight(), 1);
    tiny.BeginFrame();
    tiny.EndFrame();
}

}  // namespace
