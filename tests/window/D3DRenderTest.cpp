// The device renderer on a real window (Xvfb, Mesa): pixels read back from
// its back buffer for the texture stages, the mip levels and long fans; the
// camera's way to the device; the state after a failed resolution change;
// list statistics, full-screen images and text.
#include <SDL.h>
#include <epoxy/gl.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <random>
#include <span>
#include <vector>

#include "common/MessageError.h"
#include "data/Texture.h"
#include "map/Poly.h"
#include "platform/Font.h"
#include "platform/GLContext.h"
#include "render/FrameCapture.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/Direct3D.h"
#include "render/dx/DirectDraw.h"
#include "render/dx/DxDevice.h"
#include "render/dx/DxTextureHeap.h"
#include "support/BmpBytes.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace {

constexpr int kSide = 64;

uint8_t Expand5(int v) { return uint8_t(v << 3 | v >> 2); }

// A 1-5-5-5 texture record of random opaque texels (or as given).
std::unique_ptr<Texture> MakeTexture(int w, int h, uint32_t seed) {
    auto t = std::make_unique<Texture>();
    t->width = w;
    t->height = h;
    t->pixels.resize(size_t(w) * h);
    std::mt19937 random(seed);
    for (uint16_t& p : t->pixels) p = uint16_t(0x8000 | (random() & 0x7FFF));
    return t;
}

// The reference mip level: each texel the box of four above it.
std::vector<uint16_t> Halve(const std::vector<uint16_t>& src, int w, int h) {
    std::vector<uint16_t> out(size_t(w / 2) * (h / 2));
    for (int y = 0; y < h / 2; ++y)
        for (int x = 0; x < w / 2; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int k = 0; k < 4; ++k) {
                uint16_t t = src[size_t(2 * y + k / 2) * w + 2 * x + k % 2];
                a += t >> 15, r += t >> 10 & 31, g += t >> 5 & 31, b += t & 31;
            }
            out[size_t(y) * (w / 2) + x] = uint16_t((a + 2) / 4 << 15 | r / 4 << 10 | g / 4 << 5 | b / 4);
        }
    return out;
}

PolyVertex Vertex(float x, float y, float z, uint32_t colour, float u, float v, float u2 = 0, float v2 = 0) {
    PolyVertex p;
    p.x = x, p.y = y, p.z = z, p.colour = colour, p.u = u, p.v = v, p.secondU = u2, p.secondV = v2;
    return p;
}

// A camera-space square at z = 1 from (x0, y0) to (x1, y1), texture from
// (0, 0) at its top-left to (1, 1).
Poly Square(float x0, float y0, float x1, float y1, uint32_t colour, Texture* texture, float u2Right = 0) {
    Poly p;
    p.AddVertex(Vertex(x0, y1, 1, colour, 0, 0, 0, 0));
    p.AddVertex(Vertex(x1, y1, 1, colour, 1, 0, u2Right, 0));
    p.AddVertex(Vertex(x1, y0, 1, colour, 1, 1, u2Right, 1));
    p.AddVertex(Vertex(x0, y0, 1, colour, 0, 1, 0, 1));
    p.flags = PolyTwoSided;
    p.texture = texture;
    return p;
}

class D3DRenderTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = CreateGLWindow("d3d test", 0, 0, kSide, kSide, SDL_WINDOW_HIDDEN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        render = std::make_unique<D3DRender>(nullptr, window, kSide, kSide, 0);
        ASSERT_TRUE(render->IsReady());
        activeRender = render.get();
    }
    void TearDown() override {
        for (auto& t : textures) render->FreeTexture(t.get());
        activeRender = nullptr;
        render.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    Texture* Upload(std::unique_ptr<Texture> t) {
        render->CreateTexture(t.get());
        textures.push_back(std::move(t));
        return textures.back().get();
    }

    // One frame of overlay polygons (camera space), read back.
    RgbFrame Draw(std::vector<Poly*> polys) {
        render->CaptureNextFrame();
        render->BeginFrame();
        render->BeginOverlay();
        render->BeginScene();
        for (Poly* p : polys) render->DrawPoly(p);
        render->EndScene();
        render->EndOverlay();
        render->EndFrame();
        RgbFrame frame;
        EXPECT_TRUE(render->TakeCapturedFrame(frame));
        return frame;
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<D3DRender> render;
    std::vector<std::unique_ptr<Texture>> textures;
};

int Channel(const RgbFrame& f, int x, int y, int c) { return f.rgb[(size_t(y) * f.width + x) * 3 + c]; }

// A 128-texel texture drawn onto 64 pixels shows level 1 texel for pixel,
// onto 32 pixels level 2: both as the box filter makes them, unchanged under
// a normal-brightness vertex and doubled under 0xFF.
TEST_F(D3DRenderTest, StagesMultiplyAndDoubleTheBoxFilteredLevels) {
    Texture* texture = Upload(MakeTexture(128, 128, 3));
    std::vector<uint16_t> level1 = Halve(texture->pixels, 128, 128);
    std::vector<uint16_t> level2 = Halve(level1, 64, 64);
    struct Case {
        float half;       // the square's half side at z = 1
        const std::vector<uint16_t>* level;
        int levelSide;
        uint32_t colour;
        double scale;     // what the stage does to a texel
    } cases[] = {
        {1.0f, &level1, 64, 0xFF808080, 1.0},
        {0.5f, &level2, 32, 0xFF808080, 1.0},
        {1.0f, &level1, 64, 0xFFFFFFFF, 255.0 / 128.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "side " << c.levelSide << " colour " << std::hex << c.colour);
        Poly square = Square(-c.half, -c.half, c.half, c.half, c.colour, texture);
        RgbFrame f = Draw({&square});
        ASSERT_EQ(f.width, kSide);
        const int first = (kSide - c.levelSide) / 2;
        int wrong = 0;
        for (int y = 0; y < c.levelSide; ++y)
            for (int x = 0; x < c.levelSide; ++x) {
                uint16_t t = (*c.level)[size_t(y) * c.levelSide + x];
                const int want[3] = {Expand5(t >> 10 & 31), Expand5(t >> 5 & 31), Expand5(t & 31)};
                for (int ch = 0; ch < 3; ++ch) {
                    double expected = std::min(255.0, want[ch] * c.scale);
                    wrong += std::abs(Channel(f, first + x, first + y, ch) - expected) > 1.5;
                }
            }
        EXPECT_EQ(wrong, 0);
    }
}

// The nearest level changes where the texels a pixel spans pass the square
// root of 2 (level 1) and twice that (level 2): just either side of each,
// a checkerboard of single texels (grey from level 1 on) and one of 2 x 2
// texel cells (grey from level 2 on) show whether the level was a finer one.
TEST_F(D3DRenderTest, NearestLevelChangesAtHalfAndOneAndAHalfSteps) {
    auto checker = [&](int cell) {
        auto t = MakeTexture(64, 64, 0);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) t->pixels[size_t(y) * 64 + x] = ((x / cell + y / cell) & 1) ? 0xFFFF : 0x8000;
        return Upload(std::move(t));
    };
    Texture* fine = checker(1);
    Texture* coarse = checker(2);
    struct Case {
        Texture* texture;
        float texelsPerPixel;
        bool grey;  // sampled from a level the checkerboard has averaged out in
    } cases[] = {
        {fine, 1.35f, false}, {fine, 1.48f, true}, {coarse, 2.75f, false}, {coarse, 2.9f, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.texture == fine ? "single texels" : "2 x 2 cells") << ", "
                                        << c.texelsPerPixel << " texels a pixel");
        const float side = 64 / c.texelsPerPixel;  // in pixels, 32 a unit
        Poly square = Square(-side / 64, -side / 64, side / 64, side / 64, 0xFF808080, c.texture);
        RgbFrame f = Draw({&square});
        ASSERT_EQ(f.width, kSide);
        const int first = int(std::ceil((kSide - side) / 2)) + 2, last = int((kSide + side) / 2) - 3;
        int low = 255, high = 0;
        for (int y = first; y <= last; ++y)
            for (int x = first; x <= last; ++x) {
                low = std::min(low, Channel(f, x, y, 0));
                high = std::max(high, Channel(f, x, y, 0));
            }
        if (c.grey)
            EXPECT_LE(high - low, 4);
        else
            EXPECT_GT(high - low, 100);
    }
}

// The second stage's coordinates run from 0 to 2 across the screen: clamped,
// the right half shows the texture's right edge (blue), not its left (red).
// So it does where the second texture lies on a heap page of its own (8192
// texels wide), apart from the first.
TEST_F(D3DRenderTest, SecondStageClampsItsCoordinates) {
    auto white = MakeTexture(16, 16, 0);
    std::fill(white->pixels.begin(), white->pixels.end(), 0xFFFF);
    Texture* first = Upload(std::move(white));
    for (int w : {16, 8192}) {
        SCOPED_TRACE(testing::Message() << "second texture " << w << " wide");
        auto halves = MakeTexture(w, 16, 0);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < w; ++x) halves->pixels[size_t(y) * w + x] = x < w / 2 ? 0xFC00 : 0x801F;
        Texture* second = Upload(std::move(halves));
        Poly square = Square(-1, -1, 1, 1, 0xFF808080, first, 2.0f);
        square.secondTexture = second;
        RgbFrame f = Draw({&square});
        for (int x : {4, 10}) {  // second u 0.125 and 0.31: red
            EXPECT_GT(Channel(f, x, 32, 0), 200) << x;
            EXPECT_LT(Channel(f, x, 32, 2), 50) << x;
        }
        for (int x : {40, 48, 60}) {  // second u 1.25 to 1.9: clamped to blue
            EXPECT_LT(Channel(f, x, 32, 0), 50) << x;
            EXPECT_GT(Channel(f, x, 32, 2), 200) << x;
        }
    }
}

// A fan of 70000 vertices goes out in two pieces; the disc it draws has no
// gap where the second piece starts.
TEST_F(D3DRenderTest, FansBeyondTheVertexLimitLoseNothingAtTheSeams) {
    Poly fan;
    const int rim = 70000;
    const float radius = 0.8f;
    fan.AddVertex(Vertex(0, 0, 1, 0xFFFFFFFF, 0, 0));
    for (int i = 0; i < rim; ++i) {
        double a = -2 * M_PI * i / (rim - 1);
        fan.AddVertex(Vertex(float(radius * std::cos(a)), float(radius * std::sin(a)), 1, 0xFFFFFFFF, 0, 0));
    }
    fan.flags = PolyTwoSided;
    RgbFrame f = Draw({&fan});
    int inside = 0, unlit = 0;
    const double pixels = radius * kSide / 2 - 1.5;
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            double dx = x + 0.5 - kSide / 2.0, dy = y + 0.5 - kSide / 2.0;
            if (dx * dx + dy * dy > pixels * pixels) continue;
            ++inside;
            unlit += Channel(f, x, y, 1) < 200;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(unlit, 0);
}

// One-sided polygons show the side whose vertices run clockwise on screen.
// Large squares are culled by the processor's plane test already; the
// small ones (plane value 0.25) are left to the device's cull mode.
TEST_F(D3DRenderTest, OneSidedPolygonsShowTheirClockwiseSide) {
    render->SetPosX(0), render->SetPosY(0), render->SetPosZ(0);
    struct Case {
        float half;
        bool clockwise;
        uint32_t flags;
        bool shown;
    } cases[] = {
        {0.8f, true, 0, true},           {0.8f, false, 0, false},
        {0.25f, true, 0, true},          {0.25f, false, 0, false},
        {0.25f, true, PolyCullReverse, false}, {0.25f, false, PolyCullReverse, true},
        {0.8f, false, PolyCullReverse, true},  {0.25f, false, PolyTwoSided, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.half << (c.clockwise ? " clockwise" : " counter-clockwise") << " flags "
                                        << c.flags);
        Poly square = Square(-c.half, -c.half, c.half, c.half, 0xFFFFFFFF, nullptr);
        if (!c.clockwise) std::swap(square.vertices[1], square.vertices[3]);
        square.flags = c.flags;
        RgbFrame f = Draw({&square});
        EXPECT_EQ(Channel(f, 32, 32, 0) > 200, c.shown);
    }
}

// Polygons with vertex alpha below 0xFF blend over what is behind them, drawn
// alone or textured (translucent walls and sprites have alpha 0x80): over a
// blue backdrop each channel is source x a + backdrop x (1 - a).
TEST_F(D3DRenderTest, TranslucentPolygonsBlendOverWhatIsBehind) {
    auto red = MakeTexture(16, 16, 0);
    std::fill(red->pixels.begin(), red->pixels.end(), 0xFC00);
    Texture* texture = Upload(std::move(red));
    struct Case {
        const char* what;
        uint32_t colour;
        Texture* texture;
        double source[3];  // the polygon's colour drawn opaque
    } cases[] = {
        {"untextured", 0x80FFFFFF, nullptr, {255, 255, 255}},
        {"textured", 0x80808080, texture, {255, 0, 0}},
        {"textured, faint", 0x20808080, texture, {255, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const double alpha = (c.colour >> 24) / 255.0;
        Poly backdrop = Square(-1, -1, 1, 1, 0xFF0000FF, nullptr);
        Poly pane = Square(-0.5f, -0.5f, 0.5f, 0.5f, c.colour, c.texture);
        pane.flags |= PolyNoDepth;
        RgbFrame f = Draw({&backdrop, &pane});
        const double behind[3] = {0, 0, 255};
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_NEAR(Channel(f, 32, 32, ch), c.source[ch] * alpha + behind[ch] * (1 - alpha), 3) << "channel " << ch;
        EXPECT_EQ(Channel(f, 4, 4, 2), 255);  // the backdrop around the pane
    }
}

// Opaque polygons among translucent ones share the translucent ones' draw,
// blended, and a long run of them after one draws apart without blending:
// the frame is the one drawn with every opaque polygon apart from the
// translucent ones, in two draws instead of six.
TEST_F(D3DRenderTest, OpaquePolygonsJoinTheTranslucentOnesDrawsAndLongRunsDrawApart) {
    std::vector<Poly> polys;
    int placed = 0;
    auto opaque = [&](int count) {
        for (int i = 0; i < count; ++i, ++placed) {
            const float x = -1 + 0.25f * float(placed % 8), y = -1 + 0.25f * float(placed / 8);
            polys.push_back(Square(x, y, x + 0.3f, y + 0.3f, 0xFF000000 | (uint32_t(placed) * 0x0B1F37u & 0xFFFFFF), nullptr));
        }
    };
    polys.push_back(Square(-1, -1, 1, 1, 0x80FF0000, nullptr));
    opaque(3);
    polys.push_back(Square(-0.8f, -0.8f, 0.6f, 0.6f, 0x8000FF00, nullptr));
    opaque(3);
    polys.push_back(Square(-0.6f, -0.6f, 0.8f, 0.8f, 0x800000FF, nullptr));
    opaque(20);
    std::vector<Poly*> list;
    for (Poly& p : polys) list.push_back(&p);
    DxDevice& device = *render->direct3D->device;
    device.joinOpaque = false;
    int before = device.DrawCalls();
    RgbFrame apart = Draw(list);
    const int apartDraws = device.DrawCalls() - before;
    device.joinOpaque = true;
    before = device.DrawCalls();
    RgbFrame joined = Draw(list);
    EXPECT_EQ(apartDraws, 6);
    EXPECT_EQ(device.DrawCalls() - before, 2);
    EXPECT_TRUE(joined.rgb == apart.rgb);
}

// Polygons that reach a hair's breadth into the view still draw: a strip
// from 0.982 of the way to an edge to past it lights the pixels along that
// edge (centres 0.984 of the way out), and only those.
TEST_F(D3DRenderTest, StripsJustInsideTheViewEdgesAreDrawn) {
    const float in = 0.982f, out = 1.5f;
    struct Case {
        const char* edge;
        float x0, y0, x1, y1;
        int x, y, dx, dy;  // the pixel on the edge, the step inwards
    } cases[] = {
        {"left", -out, -1, -in, 1, 0, 32, 1, 0},
        {"right", in, -1, out, 1, kSide - 1, 32, -1, 0},
        {"bottom", -1, -out, 1, -in, 32, kSide - 1, 0, -1},
        {"top", -1, in, 1, out, 32, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edge);
        Poly strip = Square(c.x0, c.y0, c.x1, c.y1, 0xFFFFFFFF, nullptr);
        RgbFrame f = Draw({&strip});
        EXPECT_GT(Channel(f, c.x, c.y, 0), 200);
        EXPECT_LT(Channel(f, c.x + c.dx, c.y + c.dy, 0), 50);
    }
}

TEST_F(D3DRenderTest, CameraReachesTheDeviceAtTheNextFrame) {
    render->SetPosX(0);
    render->BeginFrame();
    render->EndFrame();
    const float* view = render->direct3D->device->State().view;
    EXPECT_FLOAT_EQ(view[12], 0);
    render->SetPosX(5);
    render->MoveZ(2);
    EXPECT_FLOAT_EQ(render->GetPosX(), 5);
    EXPECT_FLOAT_EQ(view[12], 0);  // the device still has the old view
    render->BeginFrame();
    EXPECT_FLOAT_EQ(view[12], -5);
    EXPECT_FLOAT_EQ(view[14], -(-5.0f + 2));  // construction left z at -5
    render->EndFrame();
}

// A refused mode leaves no device: frames, polygons and getters do nothing
// until a later change succeeds, which brings the camera back.
TEST_F(D3DRenderTest, AfterAFailedResolutionChangeNothingHappensUntilTheNext) {
    ConsoleCapture console;
    render->SetPosX(2.5f);
    render->SetYaw(0.75f);
    try {
        render->ChangeResolution(12345, 678, 16);
        FAIL() << "no exception";
    } catch (const MessageError& e) {
        EXPECT_STREQ(e.what(), "Could not change video settings\n");
    }
    EXPECT_TRUE(console.Contains("Invalid resolution"));
    EXPECT_EQ(render->direct3D, nullptr);
    EXPECT_EQ(render->GetPosX(), 0);
    EXPECT_EQ(render->GetYaw(), 0);
    Poly square = Square(-1, -1, 1, 1, 0xFF808080, nullptr);
    render->BeginFrame();
    render->BeginScene();
    render->DrawPoly(&square);
    int32_t stats[3] = {};
    render->GetStats(stats);
    EXPECT_EQ(stats[0], 0);
    render->EndScene();
    render->EndFrame();

    render->ChangeResolution(kSide, kSide, 0);
    ASSERT_NE(render->direct3D, nullptr);
    EXPECT_FLOAT_EQ(render->GetPosX(), 2.5f);
    EXPECT_FLOAT_EQ(render->GetYaw(), 0.75f);
    RgbFrame f = Draw({&square});
    EXPECT_GT(Channel(f, 32, 32, 0), 100);  // drawing again
}

// A presentation whose copy fails makes the back buffer again and retries;
// the frames after it still have their depth buffer: a near red square
// stays in front of a far green one drawn after it. (A window wider than
// the mode keeps the frame in an off-screen target, the one that is copied.)
TEST_F(D3DRenderTest, TheBackBufferMadeAgainAfterAFailedCopyKeepsItsDepthBuffer) {
    SDL_SetWindowSize(window, kSide + 16, kSide);
    Poly nearSquare = Square(-0.5f, -0.5f, 0.5f, 0.5f, 0xFFFF0000, nullptr);
    Poly farSquare = Square(-2, -2, 2, 2, 0xFF00FF00, nullptr);
    for (PolyVertex& v : std::span(farSquare.vertices.get(), farSquare.vertexCount)) v.z = 2;
    EXPECT_GT(Channel(Draw({&nearSquare, &farSquare}), 32, 32, 0), 200);
    ASSERT_FALSE(render->directDraw->BackSurface7()->onWindow);
    // The target is lost: the copy at the next presentation fails.
    render->directDraw->MakeCurrent7();
    const GLuint lost = render->directDraw->BackSurface7()->framebuffer;
    glDeleteFramebuffers(1, &lost);
    render->directDraw->Present();
    EXPECT_NE(render->directDraw->BackSurface7()->framebuffer, lost);
    RgbFrame f = Draw({&nearSquare, &farSquare});
    EXPECT_GT(Channel(f, 32, 32, 0), 200);
    EXPECT_LT(Channel(f, 32, 32, 1), 50);
    EXPECT_GT(Channel(f, 4, 4, 1), 200);  // the far square around it
}

// Texture memory freed by released textures is taken again: with one heap
// page nearly full of 256 x 256 textures, half of them released make room
// for as many 128 x 256 ones, each drawn with its own colour, on the same
// page; once all are released the page is given back.
TEST_F(D3DRenderTest, ReleasedTexturesGiveTheirTextureMemoryBack) {
    DxTextureHeap& heap = *render->directDraw->TextureHeap7();
    auto solid = [](int w, int h, int i) {
        auto t = MakeTexture(w, h, 0);
        std::fill(t->pixels.begin(), t->pixels.end(), uint16_t(0x8000 | ((uint32_t(i) * 2654435761u) >> 17 & 0x7FFF)));
        return t;
    };
    auto drawsItsColour = [&](Texture* t) {
        Poly square = Square(-1, -1, 1, 1, 0xFF808080, t);
        RgbFrame f = Draw({&square});
        const uint16_t c = t->pixels[0];
        const int want[3] = {Expand5(c >> 10 & 31), Expand5(c >> 5 & 31), Expand5(c & 31)};
        bool same = true;
        for (int ch = 0; ch < 3; ++ch) same &= std::abs(Channel(f, 32, 32, ch) - want[ch]) <= 2;
        return same;
    };
    const int count = 1300;  // a page holds 1,302 of 256 x 256
    std::vector<Texture*> first, second;
    for (int i = 0; i < count; ++i) first.push_back(Upload(solid(256, 256, i)));
    ASSERT_EQ(heap.PagesInUse(), 1);
    for (int i = 0; i < count; i += 2) render->FreeTexture(first[size_t(i)]);
    for (int i = 0; i < count / 2; ++i) second.push_back(Upload(solid(128, 256, count + i)));
    EXPECT_EQ(heap.PagesInUse(), 1);
    for (Texture* t : {first[1], first[count - 1], second[0], second[count / 4], second.back()})
        EXPECT_TRUE(drawsItsColour(t)) << "texture of " << t->width << " x " << t->height;
    for (auto& t : textures) render->FreeTexture(t.get());
    EXPECT_EQ(heap.PagesInUse(), 0);
}

// Three list elements, one hidden: three entries, two polygons.
TEST_F(D3DRenderTest, ListEntriesCountHiddenPolygonsTooAndImagesCoverTheOutput) {
    PolyList list;
    for (uint32_t flags : {0u, uint32_t(PolyHidden), 0u}) {
        Poly p = Square(-1, -1, 1, 1, 0xFF808080, nullptr);
        p.flags |= flags;
        Append(list, p);
    }
    render->BeginFrame();
    render->BeginOverlay();
    render->BeginScene();
    render->DrawPolyList(&list);
    int32_t stats[3] = {};
    render->GetStats(stats);
    EXPECT_EQ(stats[0], 2);
    EXPECT_EQ(stats[1], 3);
    EXPECT_EQ(stats[2], 0);
    render->EndScene();
    render->EndOverlay();
    render->EndFrame();
    Clear(list);

    // The whole virtual screen fills the output at other aspect ratios too.
    auto white = MakeTexture(512, 256, 0);
    std::fill(white->pixels.begin(), white->pixels.end(), 0xFFFF);
    Texture* image = Upload(std::move(white));
    for (auto [w, h] : {std::pair{64, 64}, {96, 40}, {40, 90}}) {
        render->ChangeResolution(w, h, 0);
        render->CaptureNextFrame();
        render->BeginFrame();
        render->Begin2D();
        render->DrawImage(0, 0, 0xFF808080, 200, 320, image);
        render->End2D();
        render->EndFrame();
        RgbFrame f;
        ASSERT_TRUE(render->TakeCapturedFrame(f));
        ASSERT_EQ(f.width, w);
        ASSERT_EQ(f.height, h);
        int dark = 0;
        for (size_t i = 0; i < f.rgb.size(); ++i) dark += f.rgb[i] < 200;
        EXPECT_EQ(dark, 0) << w << "x" << h;
    }
}

// Images start sampling a quarter texel past the first texel's centre, one
// texel further in when the texture has a border: on a 320-pixel output the
// first pixels blend texels c and c + 1 by 0.6875 and 0.3125.
TEST_F(D3DRenderTest, ImagesStartAQuarterTexelInAndOneMoreWithABorder) {
    render->ChangeResolution(320, 200, 0);
    auto ramp = MakeTexture(16, 16, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) ramp->pixels[y * 16 + x] = uint16_t(0x8000 | (x * 2) << 10);
    Texture* image = Upload(std::move(ramp));
    for (int border = 0; border < 2; ++border) {
        image->borderMode = border;
        render->CaptureNextFrame();
        render->BeginFrame();
        render->Begin2D();
        render->DrawImage(0, 0, 0xFF808080, 8, 8, image);
        render->End2D();
        render->EndFrame();
        RgbFrame f;
        ASSERT_TRUE(render->TakeCapturedFrame(f));
        for (int x = 0; x < 6; ++x) {
            int c = x + border;
            double want = Expand5(2 * c) * 0.6875 + Expand5(2 * (c + 1)) * 0.3125;
            EXPECT_NEAR(Channel(f, x, 3, 0), want, 2.0) << "border " << border << " pixel " << x;
        }
    }
}

// File textures: 24-bit rows padded to four bytes, taken in file order, and
// an alpha file's bytes as their alpha (alpha 0 lets the backdrop through).
TEST_F(D3DRenderTest, FileTexturesLoadWithRowPaddingAndAlpha) {
    TempDir dir;
    std::vector<std::array<int, 3>> rgb;
    std::vector<int> alpha;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x) {
            rgb.push_back(y < 4 ? std::array{248, 0, 0} : std::array{0, 248, 0});
            alpha.push_back(y < 4 ? 0 : 255);
        }
    std::string colour = dir.Write("c.bmp", Bmp24Bytes(2, 8, rgb));
    std::string alphaFile = dir.Write("a.bmp", Bmp8Bytes(2, 8, alpha));
    Texture* plain = render->LoadTextureFile(colour.c_str());
    Texture* masked = render->LoadTextureFileAlpha(colour.c_str(), alphaFile.c_str());
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(plain->kind, 1);
    EXPECT_EQ(masked->alphaFileName, alphaFile);
    struct Case {
        Texture* texture;
        int top[3], bottom[3];
    } cases[] = {{plain, {248, 0, 0}, {0, 248, 0}}, {masked, {0, 0, 255}, {0, 248, 0}}};
    for (const Case& c : cases) {
        Poly backdrop = Square(-1, -1, 1, 1, 0xFF0000FF, nullptr);
        Poly image = Square(-1, -1, 1, 1, 0xFF808080, c.texture);
        image.flags |= PolyNoDepth;
        RgbFrame f = Draw({&backdrop, &image});
        for (int ch = 0; ch < 3; ++ch) {
            EXPECT_NEAR(Channel(f, 32, 6, ch), c.top[ch], 2) << "top " << ch;
            EXPECT_NEAR(Channel(f, 32, 58, ch), c.bottom[ch], 2) << "bottom " << ch;
        }
    }
    render->RestoreTexture(masked);  // read again from its files
    Poly image = Square(-1, -1, 1, 1, 0xFF808080, masked);
    EXPECT_NEAR(Channel(Draw({&image}), 32, 58, 1), 248, 2);
}

// Text lands in its cell at the place asked for, over the frame.
TEST_F(D3DRenderTest, TextIsDrawnInItsCell) {
    FontHandle font = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(font, nullptr);
    render->SelectFont(render->AddFont(font));
    const int x = 8, y = 20;
    render->CaptureNextFrame();
    render->BeginFrame();
    render->BeginOverlay();
    render->BeginScene();
    render->BeginText();
    render->DrawText(x, y, 0x0000FFFF, "WW");  // yellow
    render->EndText();
    render->EndScene();
    render->EndOverlay();
    render->EndFrame();
    RgbFrame f;
    ASSERT_TRUE(render->TakeCapturedFrame(f));
    const int right = x + TextWidth(font, "WW"), bottom = y + font->ascent + font->descent;
    int inside = 0, outside = 0;
    for (int py = 0; py < kSide; ++py)
        for (int px = 0; px < kSide; ++px) {
            bool lit = Channel(f, px, py, 0) > 128 && Channel(f, px, py, 1) > 128;
            bool cell = px >= x && px < right && py >= y && py < bottom;
            (cell ? inside : outside) += lit;
        }
    EXPECT_GT(inside, 20);
    EXPECT_EQ(outside, 0);
    EXPECT_LT(Channel(f, x + 2, y + 4, 2), 100);  // no blue in yellow text
}

}  // namespace
