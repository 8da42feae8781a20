// The software renderer presenting through each of its modes on a real
// window; the screen is read back with a screenshot of the X display.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <array>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <string>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "map/Map.h"
#include "platform/Font.h"
#include "platform/Png.h"
#include "render/MapStart.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/FrontRenderer.h"
#include "shell/GameData.h"
#include "support/ConsoleCapture.h"
#include "support/SoftFixture.h"
#include "support/XScreen.h"

namespace {

using Rgb = std::array<int, 3>;
const Rgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255};

// Quadrants of the 320 x 200 virtual screen: red, green / blue, white.
struct Quadrants {
    TestTexture texture{512, 256, [](int c, int r) { return static_cast<uint8_t>(1 + (c >= 160) + 2 * (r >= 100)); }};
    static void Palette(SoftRender& render) {
        uint16_t colours[256] = {};
        colours[1] = 31 << 10;
        colours[2] = 31 << 5;
        colours[3] = 31;
        colours[4] = 0x7FFF;
        render.SetPalette(0, colours);
    }
    void Draw(SoftRender& render) { render.DrawImage(0, 0, 0xFF808080, 200, 320, &texture.texture); }
};

struct Window {
    SDL_Window* window = nullptr;
    Window(int x, int y, int w, int h) {
        window = SDL_CreateWindow("soft present", x, y, w, h, SDL_WINDOW_OPENGL | SDL_WINDOW_SHOWN);
    }
    ~Window() {
        if (window) SDL_DestroyWindow(window);
    }
};

class SoftPresent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError(); }
    static void TearDownTestSuite() { SDL_QuitSubSystem(SDL_INIT_VIDEO); }

    // Screenshots of the whole X screen until the probes show the expected
    // colours (the server may not have drawn the last request yet).
    bool ScreenShows(const std::vector<std::pair<std::array<int, 2>, Rgb>>& probes, std::string* seen) {
        PngImage last;
        return ScreenUntil(last, [&](const PngImage& shot) {
            bool all = true;
            seen->clear();
            for (const auto& [at, want] : probes) {
                if (at[0] >= shot.width || at[1] >= shot.height) return false;
                const uint8_t* p = &shot.pixels[(static_cast<size_t>(at[1]) * shot.width + at[0]) * shot.channels];
                for (int i = 0; i < 3; ++i) all &= std::abs(p[i] - want[i]) <= 8;
                char probe[64];
                snprintf(probe, sizeof probe, "(%d,%d)=%d,%d,%d ", at[0], at[1], p[0], p[1], p[2]);
                *seen += probe;
            }
            return all;
        });
    }
};

// GL_RENDERER of the context current on this thread, or empty.
std::string CurrentGLRenderer() {
    using GetString = const unsigned char* (*)(unsigned);
    auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = SDL_GL_GetCurrentContext() && getString ? getString(0x1F01) : nullptr;
    return name ? reinterpret_cast<const char*>(name) : std::string();
}

// The window shows the back surface pixel for pixel: every screen pixel,
// taken back to 5:6:5, is the frame's (a screenshot of the X display, retried
// until the server has drawn the frame).
int PixelsUnlike(const SoftRender& render, int wx, int wy) {
    return ScreenAreaUnlike(wx, wy, render.viewportWidth, render.viewportHeight, [&](int x, int y, const uint8_t* p) {
        return ((p[0] >> 3) << 11 | (p[1] >> 2) << 5 | p[2] >> 3) == PixelAt(render, x, y);
    });
}

TEST(FrontRenderer, SoftwareRasterisersAreKnownByName) {
    struct Case { const char* name; bool software; } cases[] = {
        {"llvmpipe (LLVM 15.0.6, 256 bits)", true}, {"softpipe", true}, {"Software Rasterizer", true},
        {"Mesa DRI swrast", true}, {"AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49)", false},
        {"Mesa Intel(R) UHD Graphics 620 (KBL GT2)", false}, {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsSoftwareGLRenderer(c.name), c.software) << c.name;
}

// The window image's conversion against SDL's own blit, colour for
// colour, in the formats X servers give windows and one with red and blue
// swapped; rows start off the 16-byte boundary and end off the 8-pixel
// step, so that every part of a row is met.
TEST(FrontRenderer, ConvertedRowsMatchSdlsBlitForEveryColour) {
    std::vector<uint16_t> every(65536);
    for (int i = 0; i < 65536; ++i) every[i] = static_cast<uint16_t>(i);
    for (Uint32 format : {SDL_PIXELFORMAT_RGB888, SDL_PIXELFORMAT_ARGB8888, SDL_PIXELFORMAT_ABGR8888}) {
        SDL_Surface* from = SDL_CreateRGBSurfaceWithFormatFrom(every.data(), 256, 256, 16, 512, SDL_PIXELFORMAT_RGB565);
        SDL_Surface* want = SDL_CreateRGBSurfaceWithFormat(0, 256, 256, 32, format);
        ASSERT_TRUE(from && want && SDL_BlitSurface(from, nullptr, want, nullptr) == 0) << SDL_GetError();
        ASSERT_EQ(want->pitch, 256 * 4);
        // Rows of each length laid end to end from 12 bytes into a 16-byte
        // boundary, so that they start at every alignment.
        for (int count : {1, 7, 8, 13, 1001, 65536}) {
            std::vector<uint32_t> got(65536 + 8, 0);
            uint32_t* out = got.data() + (4 - (reinterpret_cast<uintptr_t>(got.data()) & 15) / 4) % 4 + 3;
            for (int at = 0; at < 65536; at += count)
                ASSERT_TRUE(ConvertRgb565(every.data() + at, out + at, std::min(count, 65536 - at), want->format));
            EXPECT_EQ(std::memcmp(out, want->pixels, 65536 * 4), 0)
                << SDL_GetPixelFormatName(format) << ", rows of " << count;
        }
        SDL_FreeSurface(from);
        SDL_FreeSurface(want);
    }
}

TEST_F(SoftPresent, DemoFramesShowTheSamePixelsThroughEitherPath) {
    GroupFile archive;
    ASSERT_TRUE(archive.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    std::string glRenderer;
    // SDL's OpenGL renderer first, as hardware drivers keep it; then the path
    // the stand-in chooses for itself.
    for (bool forceGL : {true, false}) {
        if (forceGL) SDL_SetHint(SDL_HINT_RENDER_DRIVER, "opengl");
        Window w(0, 0, 640, 480);
        ASSERT_NE(w.window, nullptr) << SDL_GetError();
        SoftRender render(nullptr, w.window, 640, 480, 0);
        if (forceGL) {
            glRenderer = CurrentGLRenderer();
            SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
        }
        ASSERT_NE(render.directDraw, nullptr);
        EXPECT_EQ(render.directDraw->PresentsInSoftware(), !forceGL && IsSoftwareGLRenderer(glRenderer))
            << glRenderer;
        activeRender = &render;
        auto art = std::make_unique<Art>();
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        Map map(&archive, "e3l1.map", art.get());
        PlaceAtMapStart(render, map);
        render.TurnYaw(0.7f);
        render.BeginFrame();
        render.DrawScene(&map, map.startSector);
        render.EndFrame();
        int wx = 0, wy = 0;
        SDL_GetWindowPosition(w.window, &wx, &wy);
        EXPECT_EQ(PixelsUnlike(render, wx, wy), 0) << (forceGL ? "through OpenGL" : "chosen path");
        art.reset();
        activeRender = nullptr;
    }
}

TEST_F(SoftPresent, DirectDrawModeWindowedWithTextBracketAndFullScreen) {
    ConsoleCapture console;
    Window w(0, 0, 320, 200);
    ASSERT_NE(w.window, nullptr) << SDL_GetError();
    SoftRender render(nullptr, w.window, 320, 200, 0);
    EXPECT_TRUE(console.Contains("Attempting to initialize DirectDraw..."));
    EXPECT_TRUE(console.Contains("Initialization OK, using DirectDraw"));
    ASSERT_NE(render.directDraw, nullptr);
    EXPECT_EQ(render.directDraw->Depth(), 32);  // the desktop's depth when windowed
    Quadrants q;
    Quadrants::Palette(render);
    FontHandle font = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(font, nullptr);
    render.SelectFont(render.AddFont(font));

    render.BeginFrame();
    render.Begin2D();
    q.Draw(render);
    render.BeginText();
    render.DrawText(10, 10, 0xFFFFFF, "text");
    render.EndText();
    // After the text bracket the rows point at the surface again.
    TestTexture blue(8, 8, [](int, int) { return 3; });
    render.DrawImage(300, 180, 0xFF808080, 8, 8, &blue.texture);
    render.End2D();
    render.EndFrame();

    // The text went into the back surface through its device context.
    int white = 0;
    for (int y = 10; y < 26; ++y)
        for (int x = 10; x < 10 + 4 * font->blankWidth; ++x) white += PixelAt(render, x, y) == 0xFFFF;
    EXPECT_GT(white, 10);

    int wx = 0, wy = 0;
    SDL_GetWindowPosition(w.window, &wx, &wy);
    std::string seen;
    EXPECT_TRUE(ScreenShows({{{wx + 80, wy + 150}, kBlue},
                             {{wx + 80, wy + 50}, kRed},
                             {{wx + 240, wy + 50}, kGreen},
                             {{wx + 240, wy + 150}, kWhite},
                             {{wx + 304, wy + 184}, kBlue}},
                            &seen))
        << seen;

    // Full screen in a mode of the display's own list.
    VideoModeList m16{}, m32{};
    render.GetVideoModes(&m16, &m32);
    ASSERT_GT(m16.count + m32.count, 0);
    bool use32 = m32.count > 0;
    int fw = use32 ? m32.modes[0][0] : m16.modes[0][0];
    int fh = use32 ? m32.modes[0][1] : m16.modes[0][1];
    console.Clear();
    render.ChangeResolution(fw, fh, use32 ? 32 : 16);
    EXPECT_TRUE(console.Contains("Resolution change successful"));
    EXPECT_EQ(render.GetWidth(), fw);
    render.BeginFrame();
    render.Begin2D();
    q.Draw(render);
    render.End2D();
    render.EndFrame();
    EXPECT_TRUE(ScreenShows({{{fw / 4, fh / 4}, kRed},
                             {{3 * fw / 4, fh / 4}, kGreen},
                             {{fw / 4, 3 * fh / 4}, kBlue},
                             {{3 * fw / 4, 3 * fh / 4}, kWhite}},
                            &seen))
        << seen;

    // A mode the display does not have: the texts, and the caller's revert works.
    console.Clear();
    try {
        render.ChangeResolution(77, 33, 16);
        ADD_FAILURE() << "no exception";
    } catch (const MessageError& e) {
        EXPECT_STREQ(e.what(), "Could not change video settings\n");
    }
    EXPECT_TRUE(console.Contains("Invalid resolution"));
    render.ChangeResolution(320, 200, 0);
    EXPECT_EQ(render.directDraw->ready, 1);
}

TEST_F(SoftPresent, BitmapModeWhenDirectDrawIsMissing) {
    ConsoleCapture console;
    setenv("ZANDREL_NO_DIRECTDRAW", "1", 1);
    Window w(400, 300, 320, 200);
    ASSERT_NE(w.window, nullptr) << SDL_GetError();
    SoftRender render(nullptr, w.window, 320, 200, 0);
    // Without DirectDraw there is no mode list either.
    VideoModeList m16{}, m32{};
    m16.count = m32.count = 7;
    render.GetVideoModes(&m16, &m32);
    EXPECT_EQ(m16.count, 0);
    EXPECT_EQ(m32.count, 0);
    unsetenv("ZANDREL_NO_DIRECTDRAW");
    EXPECT_TRUE(console.Contains("DirectDraw error: DirectDraw not installed"));
    EXPECT_TRUE(console.Contains("DirectDraw failed"));
    EXPECT_TRUE(console.Contains("Initializing GDI renderer"));
    EXPECT_EQ(render.directDraw, nullptr);
    ASSERT_NE(render.bitmap, nullptr);
    EXPECT_EQ(render.IsReady(), 1);
    Quadrants q;
    Quadrants::Palette(render);
    render.BeginFrame();
    render.Begin2D();
    q.Draw(render);
    render.End2D();
    render.EndFrame();
    int wx = 0, wy = 0;
    SDL_GetWindowPosition(w.window, &wx, &wy);
    std::string seen;
    EXPECT_TRUE(ScreenShows({{{wx + 80, wy + 50}, kRed},
                             {{wx + 240, wy + 50}, kGreen},
                             {{wx + 80, wy + 150}, kBlue},
                             {{wx + 240, wy + 150}, kWhite}},
                            &seen))
        << seen;
}

}  // namespace
