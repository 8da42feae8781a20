// The OpenGL renderer on a real window: pixels read back from the frame.
#include <GL/gl.h>
#include <SDL.h>
#include <fenv.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/MessageError.h"
#include "data/Art.h"
#include "data/Texture.h"
#include "map/Poly.h"
#include "platform/Font.h"
#include "platform/Png.h"
#include "platform/GLContext.h"
#include "platform/WindowMode.h"
#include "render/gl/OpenGLRender.h"
#include "support/BmpBytes.h"
#include "support/FrameCompare.h"
#include "support/ConsoleCapture.h"
#include "support/TempDir.h"

namespace {

// Halving 640 x 400 gives the 320 x 200 virtual screen that the 2D calls are placed in, so one
// virtual pixel covers 2 x 2 output pixels. The probe positions in the tests are worked out from
// these two numbers and have to be recomputed if either changes.
constexpr int kW = 640, kH = 400;
using Rgb = std::array<int, 3>;

// The frame as RGB, rows top down.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
    Rgb At(int x, int y) const {
        // Rows are packed without padding: in a 640-wide frame pixel (320, 200) starts at byte
        // (200 * 640 + 320) * 3 = 384960. The coordinates are not checked here, so callers must
        // stay inside the frame.
        const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
    // A pixel is unlit only when all three channels are exactly 0, so the tests that use this rely
    // on a black background.
    bool Lit(int x, int y) const {
        Rgb c = At(x, y);
        return c[0] + c[1] + c[2] > 0;
    }
};

// Within tol of each channel of want.
::testing::AssertionResult Near(const Rgb& got, const Rgb& want, int tol = 2) {
    // Stops at the first channel out of range but reports both whole colours. The default
    // tolerance absorbs rounding: 200 x 144 / 128 is 225, which still passes against a wanted 226.
    for (int i = 0; i < 3; ++i)
        if (std::abs(got[i] - want[i]) > tol)
            return ::testing::AssertionFailure()
                   << "got (" << got[0] << "," << got[1] << "," << got[2] << ") want (" << want[0]
                   << "," << want[1] << "," << want[2] << ")";
    return ::testing::AssertionSuccess();
}

// A1R5G5B5 opaque texel from 8-bit channels (multiples of 8 survive exactly).
uint16_t Texel(int r, int g, int b) {
    // The low three bits of each channel are dropped. Texel(96, 48, 200) packs 12, 6 and 25 under
    // the opaque bit and gives 0xB0D9.
    return static_cast<uint16_t>(0x8000 | (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3));
}

// Fills row by row, so texel (x, y) ends up at index y * w + x. The device copy is made from these
// pixels by CreateTexture; later changes to them need UpdateTexture to show.
Texture MakeTexture(int w, int h, uint16_t (*texel)(int x, int y)) {
    Texture t;
    t.width = w;
    t.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t.pixels.push_back(texel(x, y));
    return t;
}

// A plain aggregate, so that tests can write vertices as brace lists in the order x, y, z, colour,
// u, v. MakePoly copies it into the renderer's own vertex type.
struct V {
    float x, y, z;
    uint32_t colour;
    float u, v;
};

// Vertices are added in the order given, and that order matters: it sets the winding that culling
// tests and the diagonal of the fan. The polygon keeps only a pointer to the texture, which must
// therefore outlive the drawing.
Poly MakePoly(std::initializer_list<V> vertices, Texture* texture, uint32_t flags) {
    Poly p;
    for (const V& v : vertices) {
        PolyVertex pv;
        pv.x = v.x;
        pv.y = v.y;
        pv.z = v.z;
        pv.colour = v.colour;
        pv.u = v.u;
        pv.v = v.v;
        p.AddVertex(pv);
    }
    p.texture = texture;
    p.flags = flags;
    return p;
}

// A square of half-size s at depth z in front of a camera at the origin,
// corners clockwise on screen (top-left, top-right, bottom-right, bottom-left),
// one colour per corner.
Poly Square(float s, float z, std::array<uint32_t, 4> colours, Texture* texture = nullptr,
            uint32_t flags = 0, float cx = 0, float cy = 0) {
    // With the camera at the origin a point projects 320 * x / z pixels from the centre, so s = 2
    // at z = 5 spans 128 pixels each way: columns 192 to 448, rows 72 to 328. Texture row 0 is at
    // the top edge.
    return MakePoly({{cx - s, cy + s, z, colours[0], 0, 0},
                     {cx + s, cy + s, z, colours[1], 1, 0},
                     {cx + s, cy - s, z, colours[2], 1, 1},
                     {cx - s, cy - s, z, colours[3], 0, 1}},
                    texture, flags);
}

// One colour for all four corners, so nothing is interpolated. This form takes no centre offset;
// the square is centred on the view axis.
Poly Square(float s, float z, uint32_t colour, Texture* texture = nullptr, uint32_t flags = 0) {
    return Square(s, z, {colour, colour, colour, colour}, texture, flags);
}

class GLRender : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed ASSERT leaves SetUp at once and the test body is skipped, but googletest still
        // runs TearDown. That is why the members start as null and TearDown checks the window.
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
        window = CreateGLWindow("gl test", 0, 0, kW, kH, SDL_WINDOW_SHOWN);
        ASSERT_NE(window, nullptr) << SDL_GetError();
        render = std::make_unique<OpenGLRender>(nullptr, window, kW, kH, 32);
        ASSERT_EQ(render->IsReady(), 1);
    }
    void TearDown() override {
        // The renderer goes first because its GL context belongs to the window; destroying the
        // window earlier would leave the renderer cleaning up without one. A test may already have
        // reset the renderer, which makes this a no-op.
        render.reset();
        if (window) SDL_DestroyWindow(window);
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }

    // The back buffer of the open frame, before EndFrame presents it. With
    // ZANDREL_TEST_SHOTS set the frame is also written there as a PNG.
    Frame Read(const char* shot = nullptr) {
        // Must run between BeginFrame and EndFrame, since the back buffer's contents are undefined
        // once it has been presented. It does not close the frame, so a test can read several
        // times as it draws. The checks are EXPECT because ASSERT only compiles in functions
        // returning void.
        Frame f;
        EXPECT_TRUE(render->glContext->ReadBackBuffer(f.rgb, f.width, f.height));
        EXPECT_EQ(f.width, kW);
        EXPECT_EQ(f.height, kH);
        if (const char* dir = std::getenv("ZANDREL_TEST_SHOTS"); dir && shot)
            WritePng(std::string(dir) + "/" + shot + ".png", kW, kH, 3, f.rgb.data());
        return f;
    }

    // One frame with one scene around draw(); returns what it drew.
    template <class F>
    Frame DrawFrame(F draw, const char* shot = nullptr) {
        // The read comes after EndScene, when all drawing is submitted, and before EndFrame, which
        // presents the buffer. Anything draw() refers to has to stay alive only until this
        // returns.
        render->BeginFrame();
        render->BeginScene();
        draw();
        render->EndScene();
        Frame f = Read(shot);
        render->EndFrame();
        return f;
    }

    // The list drawn in one scene, held back and grouped by texture or each
    // polygon at once in call order; the shot is named name-grouped or name-each.
    Frame DrawList(PolyList& list, bool grouped, const std::string& name) {
        render->groupByTexture = grouped;
        render->glState.skipUnchanged = grouped;
        const std::string shot = name + (grouped ? "-grouped" : "-each");
        return DrawFrame([&] { render->DrawPolyList(&list); }, shot.c_str());
    }

    SDL_Window* window = nullptr;
    std::unique_ptr<OpenGLRender> render;
};

// A single colour makes the result independent of where the texture is sampled. Doubling takes red
// and green to 192 and 96 but pushes blue past 255, so blue is the channel that tells the two
// texture paths apart.
uint16_t PlainTexel(int, int) { return Texel(96, 48, 200); }

// Textured polygons show texel x colour / 128, clamped, through the texture
// environment's combine mode; without it the doubled copy stands in, which
// loses brightness and hue wherever doubling clamps a texel.
TEST_F(GLRender, VertexColoursScaleTheTexelsOnBothPaths) {
    EXPECT_TRUE(render->combineTextures) << "Mesa has had the combine mode for twenty years";
    // 0x80 is the neutral level: a texel times 128 / 128 is unchanged. Bright is 144 / 128, or
    // 1.125 times, and dark is half.
    const uint32_t n = 0xFF808080, dark = 0xFF404040, bright = 0xFF909090;
    // The centre of the fan lies on the diagonal of vertices 0 and 2, so a
    // bright vertex 3 changes the copy but not the interpolated colour.
    struct Case {
        const char* what;
        // In Square's corner order, so the last entry is the bottom-left vertex.
        std::array<uint32_t, 4> colours;
        bool textured;
        uint32_t flags;
        Rgb combined, copied;  // the centre with combine and on the copy path
    } cases[] = {
        {"normal brightness shows the texel", {n, n, n, n}, true, 0, {96, 48, 200}, {96, 48, 200}},
        {"red 0x81 on the last vertex switches the copy path to the doubled texels",
         {n, n, n, 0xFF818080}, true, 0, {96, 48, 200}, {96, 48, 128}},
        {"blue 0x81 alone also switches", {n, n, n, 0xFF808081}, true, 0, {96, 48, 200}, {96, 48, 128}},
        {"brighter vertices brighten every texel, the bright blue one too",
         {bright, bright, bright, bright}, true, 0, {108, 54, 226}, {108, 54, 144}},
        {"full brightness doubles the texel", {~0u, ~0u, ~0u, ~0u}, true, 0, {192, 96, 255}, {192, 96, 255}},
        {"dark vertices darken proportionally", {dark, dark, dark, dark}, true, 0, {48, 24, 100}, {48, 24, 100}},
        {"untextured 0x404040 draws 128", {dark, dark, dark, dark}, false, 0, {128, 128, 128}, {128, 128, 128}},
        {"untextured 0x808080 clamps at 255", {n, n, n, n}, false, 0, {255, 255, 255}, {255, 255, 255}},
        {"the untextured flag ignores the texture", {dark, dark, dark, dark}, true, PolyUntextured,
         {128, 128, 128}, {128, 128, 128}},
        {"per-channel colours", {0xFF102040, 0xFF102040, 0xFF102040, 0xFF102040}, false, 0, {32, 64, 128},
         {32, 64, 128}},
    };
    // Both paths run on the same context by switching the flag. It has to be set before
    // CreateTexture, because that call decides whether the doubled copy is made, as the
    // OverbrightName check shows.
    for (bool combine : {true, false}) {
        render->combineTextures = combine;
        Texture texture = MakeTexture(8, 8, PlainTexel);
        render->CreateTexture(&texture);
        ASSERT_NE(texture.deviceHandle, nullptr);
        EXPECT_EQ(OpenGLRender::OverbrightName(&texture) != 0, !combine);  // the copy only where needed
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(combine ? "combine: " : "copies: ") + c.what);
            // With colour 0x90 the combine path gives blue 200 x 144 / 128 = 225. The copy path
            // starts from the doubled texel, clamped at 255, and gives 255 x 144 / 255 = 144,
            // while red comes to 108 on both.
            Poly p = Square(2, 5, c.colours, c.textured ? &texture : nullptr, c.flags);
            Frame f = DrawFrame([&] { render->DrawPoly(&p); });
            EXPECT_TRUE(Near(f.At(kW / 2, kH / 2), combine ? c.combined : c.copied));
        }
        // Freed before the texture leaves scope and before the flag flips, so the next pass
        // creates its own device copies under the other mode.
        render->FreeTexture(&texture);
        EXPECT_EQ(texture.deviceHandle, nullptr);
    }
}

TEST_F(GLRender, CullingFollowsTheWindingAndFlags) {
    // Untextured colours come out doubled, so 0x80 draws as full 255 and the centre pixel is
    // plainly lit or unlit.
    const uint32_t white = 0xFF808080;
    auto clockwise = [&](uint32_t flags) { return Square(2, 5, white, nullptr, flags); };
    auto counter = [&](uint32_t flags) {
        // Starts at the bottom left and goes on to the bottom right, top right and top left. This
        // covers the same area as the clockwise square, so only the winding can make the two
        // differ.
        return MakePoly({{-2, -2, 5, white, 0, 0}, {2, -2, 5, white, 0, 0}, {2, 2, 5, white, 0, 0},
                         {-2, 2, 5, white, 0, 0}},
                        nullptr, flags);
    };
    // Reversing swaps which winding is visible and two-sided shows both. The hidden case also sets
    // the two-sided flag, so culling cannot be what keeps it off the screen.
    struct Case {
        const char* what;
        Poly poly;
        bool visible;
    } cases[] = {
        {"clockwise one-sided", clockwise(0), true},
        {"counter-clockwise one-sided", counter(0), false},
        {"clockwise reversed", clockwise(PolyCullReverse), false},
        {"counter-clockwise reversed", counter(PolyCullReverse), true},
        {"clockwise two-sided", clockwise(PolyTwoSided), true},
        {"counter-clockwise two-sided", counter(PolyTwoSided), true},
        {"hidden", clockwise(PolyHidden | PolyTwoSided), false},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f = DrawFrame([&] { render->DrawPoly(&c.poly); });
        EXPECT_EQ(f.Lit(kW / 2, kH / 2), c.visible);
    }
}

TEST_F(GLRender, DepthRules) {
    // One channel each at 0x80, which untextured drawing doubles to 255. The colour at the centre
    // therefore names the polygon that won.
    const uint32_t red = 0xFF800000, green = 0xFF008000, blue = 0xFF000080;
    struct Case {
        const char* what;
        std::vector<Poly> polys;  // drawn in order
        Rgb centre;
    };
    std::vector<Case> cases;
    // The fold pushes from left to right, so the arguments keep their order, which is the drawing
    // order. Polygons are moved in, where a braced vector initialiser would copy them.
    auto list = [](auto... p) {
        std::vector<Poly> v;
        (v.push_back(std::move(p)), ...);
        return v;
    };
    cases.push_back({"a farther polygon stays behind", list(Square(2, 3, red), Square(2, 6, green)),
                     {255, 0, 0}});
    cases.push_back({"without depth it lands on top",
                     list(Square(2, 3, red), Square(2, 6, green, nullptr, PolyNoDepth)), {0, 255, 0}});
    // Blue is at depth 8, behind both others. If the no-depth polygon left the test switched off,
    // blue would be drawn last and show instead of green.
    cases.push_back({"the depth test comes back after it",
                     list(Square(2, 3, red), Square(2, 6, green, nullptr, PolyNoDepth),
                          Square(2, 8, blue)),
                     {0, 255, 0}});
    cases.push_back({"a second polygon at equal depth loses", list(Square(2, 5, red), Square(2, 5, green)),
                     {255, 0, 0}});
    // Same depth as the case before, where the later polygon lost; the sprite flag alone turns the
    // result round.
    cases.push_back({"a sprite is pulled in front of the wall it stands at",
                     list(Square(2, 5, red), Square(2, 5, green, nullptr, PolySprite)), {0, 255, 0}});
    // This case and the next bracket the near plane between depths 0.45 and 0.55. The small
    // half-size still covers the centre: 0.2 / 0.55 x 320 is about 116 pixels each way.
    cases.push_back({"in front of the near plane nothing is drawn", list(Square(0.2f, 0.45f, red)),
                     {0, 0, 0}});
    cases.push_back({"just behind the near plane it is", list(Square(0.2f, 0.55f, red)), {255, 0, 0}});
    for (Case& c : cases) {
        SCOPED_TRACE(c.what);
        Frame f = DrawFrame([&] {
            for (Poly& p : c.polys) render->DrawPoly(&p);
        });
        EXPECT_TRUE(Near(f.At(kW / 2, kH / 2), c.centre));
    }
}

uint16_t ClearTexel(int, int) { return 0; }  // opaque bit clear: alpha 0

TEST_F(GLRender, TransparentTexelsBlendAwayButStillWriteDepth) {
    Texture clear = MakeTexture(8, 8, ClearTexel);
    render->CreateTexture(&clear);
    const uint32_t n = 0xFF808080, red = 0xFF800000;
    // At depth 3 a half-size of 2 reaches 213 pixels from the centre, so the clear square spans
    // columns 107 to 533. The red one, 8 at depth 6, reaches about 427 and fills the whole width.
    Poly glass = Square(2, 3, n, &clear);
    Poly behind = Square(8, 6, red);  // larger on screen than the clear one
    // Drawn over the red polygon, the clear one leaves it showing.
    Frame over = DrawFrame([&] {
        render->DrawPoly(&behind);
        render->DrawPoly(&glass);
    });
    EXPECT_TRUE(Near(over.At(320, 200), {255, 0, 0}));
    // Drawn first, it still hides what comes later behind it (no alpha test).
    Frame first = DrawFrame([&] {
        // The clear square leaves the background black but stores its depth of 3, so red at depth
        // 6 fails the depth test wherever the two overlap. Transparent polygons thus have to be
        // drawn after what should show through them.
        render->DrawPoly(&glass);
        render->DrawPoly(&behind);
    });
    EXPECT_TRUE(Near(first.At(320, 200), {0, 0, 0}));
    // Column 50 lies left of the clear square's edge at 107, so no nearer depth was written there
    // and red passes.
    EXPECT_TRUE(Near(first.At(50, 200), {255, 0, 0}));  // beside the clear square
}

TEST_F(GLRender, PolygonsOutsideAFrameAndSceneAreIgnoredAndCounted) {
    Poly p = Square(2, 5, 0xFF808080);
    Poly hidden = Square(2, 5, 0xFF808080, nullptr, PolyHidden);
    PolyList list;
    for (int i = 0; i < 3; ++i) Append(list, p);
    // Starting at -1 shows that GetStats writes all three slots, since zeros are expected right
    // after BeginFrame.
    int32_t stats[3] = {-1, -1, -1};

    render->BeginFrame();
    render->GetStats(stats);
    EXPECT_EQ((std::array<int, 3>{stats[0], stats[1], stats[2]}), (std::array<int, 3>{0, 0, 0}));
    // Drawing needs both an open frame and an open scene; with the scene closed the call leaves no
    // pixels and does not count either.
    render->DrawPoly(&p);  // frame open, scene not
    EXPECT_FALSE(Read().Lit(kW / 2, kH / 2));
    render->BeginScene();
    render->DrawPoly(&hidden);
    render->DrawPolyList(&list);
    render->DrawPoly(&p);
    render->EndScene();
    EXPECT_TRUE(Read().Lit(kW / 2, kH / 2));
    render->GetStats(stats);
    // The first number is 4: three from the list and one drawn singly. The hidden polygon and the
    // one sent before BeginScene add nothing.
    EXPECT_EQ((std::array<int, 3>{stats[0], stats[1], stats[2]}), (std::array<int, 3>{4, 3, 0}));
    render->EndFrame();

    // The reverse case: BeginScene without a frame does not enable drawing. The count stays at 4,
    // which also shows that the numbers remain readable after EndFrame.
    render->BeginScene();  // scene open, frame closed
    render->DrawPoly(&p);
    render->EndScene();
    render->GetStats(stats);
    EXPECT_EQ(stats[0], 4);
}

// Where a world point lands when drawn through the GL camera, compared with
// the shared view transform and projection, and with the facing directions
// worked out by hand.
TEST_F(GLRender, CameraPlacesPointsWhereTheViewTransformSays) {
    const float pi = 3.14159265f;
    struct Case {
        const char* what;
        float pos[3], pitch, yaw;
        float point[3];
        // The hand values follow from 320 pixels per unit of x / z. One unit to the right at
        // distance 5 is 320 + 64 = 384, one unit up is 200 - 64 = 136. Pitching up by 0.3 moves a
        // level point down by 320 * tan(0.3), about 99 rows.
        float handColumn, handRow;  // < 0: not worked out by hand
    } cases[] = {
        {"straight ahead", {0, 0, 0}, 0, 0, {0, 0, 5}, 320, 200},
        {"yaw a quarter turn looks along -X", {1, 2, 3}, 0, pi / 2, {-4, 2, 3}, 320, 200},
        {"its right is +Z", {1, 2, 3}, 0, pi / 2, {-4, 2, 4}, 384, 200},
        {"up is up", {0, 0, 0}, 0, 0, {0, 1, 5}, 320, 136},
        {"positive pitch looks up", {0, 0, 0}, 0.3f, 0, {0, 0, 5}, 320, 200 + 320 * std::tan(0.3f)},
        {"pitch and yaw together", {-3, 1, 2}, -0.4f, 2.5f, {-5, 0.5f, -1}, -1, -1},
        {"from behind", {0, 0, 10}, 0.1f, pi, {0.7f, -0.3f, 4}, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Position, pitch and yaw are set for every case because the renderer keeps its camera
        // between frames; a value left out would carry over from the previous case.
        render->SetPosX(c.pos[0]);
        render->SetPosY(c.pos[1]);
        render->SetPosZ(c.pos[2]);
        render->SetPitch(c.pitch);
        render->SetYaw(c.yaw);
        // TransformPoint works in place, so it gets a copy and the world point in the table stays
        // available for building the marker.
        float p[3] = {c.point[0], c.point[1], c.point[2]};
        render->TransformPoint(p);
        // The point must lie well in front of the camera: the projection divides by this depth,
        // and a marker crossing the near plane would be clipped and lose its symmetry.
        ASSERT_GT(p[2], 1);
        float column, row;
        ProjectToScreen(p, kW, kH, &column, &row);
        if (c.handColumn >= 0) {
            EXPECT_NEAR(column, c.handColumn, 0.5f);
            EXPECT_NEAR(row, c.handRow, 0.5f);
        }
        // A small marker around the point in all three axis planes, so that
        // one of them faces the camera.
        const float s = 0.04f * p[2];
        const float x = c.point[0], y = c.point[1], z = c.point[2];
        const uint32_t w = 0xFF808080;
        std::vector<Poly> marker;
        marker.push_back(MakePoly({{x - s, y - s, z, w, 0, 0}, {x + s, y - s, z, w, 0, 0},
                                   {x + s, y + s, z, w, 0, 0}, {x - s, y + s, z, w, 0, 0}},
                                  nullptr, PolyTwoSided));
        marker.push_back(MakePoly({{x, y - s, z - s, w, 0, 0}, {x, y - s, z + s, w, 0, 0},
                                   {x, y + s, z + s, w, 0, 0}, {x, y + s, z - s, w, 0, 0}},
                                  nullptr, PolyTwoSided));
        marker.push_back(MakePoly({{x - s, y, z - s, w, 0, 0}, {x + s, y, z - s, w, 0, 0},
                                   {x + s, y, z + s, w, 0, 0}, {x - s, y, z + s, w, 0, 0}},
                                  nullptr, PolyTwoSided));
        Frame f = DrawFrame([&] {
            for (Poly& m : marker) render->DrawPoly(&m);
        });
        // The marker is symmetric about the point, so the mean position of its lit pixels
        // estimates where GL put the point. The 0.5 measures from pixel centres, and the tolerance
        // of 2 pixels allows for perspective skewing the shape slightly.
        double sx = 0, sy = 0;
        int count = 0;
        for (int py = 0; py < kH; ++py)
            for (int px = 0; px < kW; ++px)
                if (f.Lit(px, py)) sx += px + 0.5, sy += py + 0.5, ++count;
        // Guards the divisions below against a count of zero and rejects a marker reduced to a few
        // stray pixels.
        ASSERT_GT(count, 20);
        EXPECT_NEAR(sx / count, column, 2.0);
        EXPECT_NEAR(sy / count, row, 2.0);
    }
}

TEST_F(GLRender, CameraAnglesReadBackInRadiansAndSurviveAResize) {
    render->SetYaw(1.0f);
    render->SetPitch(-0.25f);
    render->TurnPitch(0.5f);
    render->SetRoll(0.125f);
    EXPECT_NEAR(render->GetYaw(), 1.0f, 1e-6f);
    EXPECT_NEAR(render->GetPitch(), 0.25f, 1e-6f);
    EXPECT_NEAR(render->yawDeg, 57.2957795f, 1e-4f);  // kept in degrees

    render->SetRoll(0);
    render->SetYaw(3.14159265f / 2);
    render->SetPosX(0);
    render->SetPosY(0);
    render->SetPosZ(0);
    render->MoveForward(2);
    render->MoveSideways(3);
    EXPECT_NEAR(render->GetPosX(), -2, 1e-5f);
    EXPECT_NEAR(render->GetPosZ(), 3, 1e-5f);
    EXPECT_NEAR(render->GetPosY(), 0, 1e-6f);

    const float before[6] = {render->GetPosX(), render->GetPosY(), render->GetPosZ(),
                             render->GetPitch(), render->GetYaw(), render->GetRoll()};
    render->ChangeResolution(800, 600, 0);
    EXPECT_EQ(render->GetWidth(), 800);
    EXPECT_EQ(render->GetHeight(), 600);
    // A full screen the display has no mode for fails as in the other
    // renderers, and changes nothing.
    EXPECT_THROW(render->ChangeResolution(1024, 768, 16), MessageError);
    EXPECT_EQ(render->GetWidth(), 800);
    const float after[6] = {render->GetPosX(), render->GetPosY(), render->GetPosZ(),
                            render->GetPitch(), render->GetYaw(), render->GetRoll()};
    for (int i = 0; i < 6; ++i) EXPECT_FLOAT_EQ(after[i], before[i]) << i;
}

// Full screen in the desktop's own mode covers the display; windowed again
// gives the window its size back.
TEST_F(GLRender, FullScreenCoversTheDisplayAndWindowedComesBack) {
    SDL_DisplayMode desktop;
    ASSERT_EQ(SDL_GetDesktopDisplayMode(0, &desktop), 0);
    int w = 0, h = 0;
    SDL_GetWindowSize(window, &w, &h);
    render->ChangeResolution(desktop.w, desktop.h, 32);
    EXPECT_TRUE(WindowIsFullScreen(window));
    EXPECT_EQ(render->GetWidth(), desktop.w);
    render->ChangeResolution(w, h, 0);
    EXPECT_FALSE(WindowIsFullScreen(window));
    int w2 = 0, h2 = 0;
    SDL_GetWindowSize(window, &w2, &h2);
    EXPECT_EQ(w2, w);
    EXPECT_EQ(h2, h);
}

TEST_F(GLRender, FrameMasksFloatingPointTrapsAndRestoresThem) {
    // Clearing all traps first gives a known starting mask, so the exact comparison after EndFrame
    // holds whatever the process had enabled.
    fedisableexcept(FE_ALL_EXCEPT);
    feenableexcept(FE_DIVBYZERO | FE_INVALID);
    render->BeginFrame();
    EXPECT_EQ(fegetexcept(), 0);
    // Volatile keeps the compiler from folding the division away; it has to happen at run time to
    // raise the divide-by-zero flag.
    volatile float zero = 0;
    volatile float inf = 1.0f / zero;  // would trap outside the frame
    (void)inf;
    render->EndFrame();
    EXPECT_EQ(fegetexcept(), FE_DIVBYZERO | FE_INVALID);
    // Exception flags are sticky and would otherwise stay set after the division, so EndFrame has
    // to clear them as well as restore the mask.
    EXPECT_EQ(fetestexcept(FE_DIVBYZERO), 0);  // the frame's flag was cleared
    // Traps are process-wide enough to outlast this test on its thread, so they are switched off
    // again before teardown and later tests.
    fedisableexcept(FE_ALL_EXCEPT);
}

TEST_F(GLRender, ModesAndLifecycleMessages) {
    VideoModeList m16{}, m32{};
    render->GetVideoModes(&m16, &m32);
    const int want[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
    for (const VideoModeList* list : {&m16, &m32}) {
        ASSERT_EQ(list->count, 5);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(list->modes[i][0], want[i][0]);
            EXPECT_EQ(list->modes[i][1], want[i][1]);
        }
    }

    ConsoleCapture console;
    render.reset();
    {
        // No display mode of this size: the window stays as it is.
        OpenGLRender second(nullptr, window, kW, kH, 32);
        EXPECT_EQ(second.IsReady(), 1);
        EXPECT_FALSE(WindowIsFullScreen(window));
        second.ChangeResolution(kW, kH, 0);
    }
    EXPECT_EQ(console.Lines(),
              (std::vector<std::string>{"Deinitializing OpenGL...", "OpenGL deinitialized successfully",
                                        "Attempting to initialize OpenGL...",
                                        "Initialization OK, using OpenGL", "Could not change display mode",
                                        "OpenGL setup complete", "Attempting OpenGL resolution change...",
                                        "Resolution change successful", "Deinitializing OpenGL...",
                                        "OpenGL deinitialized successfully"}));
}

// Does not use the fixture, which insists on a ready renderer, and so has to start and stop SDL's
// video part itself.
TEST(GLRenderNoContext, AWindowWithoutOpenGLIsNotReady) {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    SDL_Window* plain = SDL_CreateWindow("no gl", 0, 0, 64, 64, SDL_WINDOW_HIDDEN);
    ASSERT_NE(plain, nullptr);
    // Covers a window created without the OpenGL flag and no window at all. The cast is needed
    // because a braced list of a pointer and a bare nullptr has no common type to deduce.
    for (SDL_Window* w : {plain, static_cast<SDL_Window*>(nullptr)}) {
        ConsoleCapture console;
        auto render = std::make_unique<OpenGLRender>(nullptr, w, 64, 64, 32);
        EXPECT_EQ(render->IsReady(), 0);
        // Nothing of the frame or texture side may touch GL now.
        render->BeginFrame();
        Texture t = MakeTexture(2, 2, PlainTexel);
        render->CreateTexture(&t);
        // Returns null without the usual "could not be read" message, as the two expected console
        // lines show: the renderer gives up before it reports on the file.
        EXPECT_EQ(render->LoadTextureFile("/nonexistent.bmp"), nullptr);
        render->EndFrame();
        EXPECT_EQ(console.Lines(), (std::vector<std::string>{"Attempting to initialize OpenGL...",
                                                              "OpenGL initialization failed"}));
    }
    SDL_DestroyWindow(plain);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

// Left half red, right half green; top rows blue-ish for the flip test.
uint16_t HalvesTexel(int x, int y) {
    // The row test comes first, so the blue band runs across both halves. 248 is the largest 5-bit
    // value, 31, shifted back to 8 bits.
    if (y < 8) return Texel(0, 0, 248);
    return x < 32 ? Texel(248, 0, 0) : Texel(0, 248, 0);
}

TEST_F(GLRender, DrawImageCoversItsShareOfTheVirtualScreen) {
    Texture texture = MakeTexture(64, 64, PlainTexel);
    render->CreateTexture(&texture);
    struct Case {
        uint32_t colour;
        Rgb inside;
    } cases[] = {{0xFF808080, {96, 48, 200}}, {0xFF404040, {48, 24, 100}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.colour);
        render->BeginFrame();
        render->Begin2D();
        // Height comes before width in this call: 32 virtual rows by 64 virtual columns, which is
        // 64 rows by 128 columns of output. Swapping the two would light (10, 66) and leave (126,
        // 0) dark.
        render->DrawImage(0, 0, c.colour, 32, 64, &texture);
        render->End2D();
        Frame f = Read("draw-image");
        render->EndFrame();
        // 64 of 320 is the left fifth (128 of 640 columns); 32 of 200 is the
        // top 16 % (64 of 400 rows).
        for (auto [x, y] : {std::pair{0, 0}, {126, 0}, {0, 62}, {126, 62}, {64, 32}})
            EXPECT_TRUE(Near(f.At(x, y), c.inside)) << x << "," << y;
        for (auto [x, y] : {std::pair{130, 10}, {10, 66}, {130, 66}, {320, 200}})
            EXPECT_FALSE(f.Lit(x, y)) << x << "," << y;
    }

    // Only the top-left width x height texels are shown: a 32-texel-wide
    // image of a texture whose right half is green shows no green.
    Texture halves = MakeTexture(64, 64, HalvesTexel);
    render->CreateTexture(&halves);
    render->BeginFrame();
    render->Begin2D();
    // 64 rows by 32 columns, so the image fills output columns 0 to 63 and rows 0 to 127. The blue
    // band's 8 texel rows take output rows 0 to 15, and row 100 is in the red part.
    render->DrawImage(0, 0, 0xFF808080, 64, 32, &halves);
    render->End2D();
    Frame f = Read();
    render->EndFrame();
    EXPECT_TRUE(Near(f.At(30, 100), {248, 0, 0}, 3));
    EXPECT_TRUE(Near(f.At(30, 5), {0, 0, 248}, 3));
    // Green below 8 is less than one 5-bit step. The scan stops a few columns short of the image's
    // edge at 64.
    for (int x = 0; x < 60; ++x) EXPECT_LT(f.At(x, 100)[1], 8) << x;
    // Outside a scene image operations do nothing.
    render->BeginFrame();
    render->DrawImage(0, 0, 0xFF808080, 64, 32, &halves);
    EXPECT_FALSE(Read().Lit(10, 30));
    render->EndFrame();
}

TEST_F(GLRender, TileImageOperations) {
    // Tiles are looked up by palette first, then tile number. Only tile 7 gets textures, under
    // palettes 1 and 2; tile 8 is left empty for the last case.
    auto art = std::make_unique<Art>();
    const int tile = 7;
    art->tileSizeX[tile] = 48;  // enlarged to 64 x 64 in its texture
    art->tileSizeY[tile] = 40;
    art->texSizeX[tile] = 64;
    art->texSizeY[tile] = 64;
    art->textures[1][tile] = std::make_unique<Texture>(MakeTexture(64, 64, HalvesTexel));
    art->textures[2][tile] = std::make_unique<Texture>(MakeTexture(64, 64, PlainTexel));
    render->CreateTexture(art->textures[1][tile].get());
    render->CreateTexture(art->textures[2][tile].get());
    struct Case {
        const char* what;
        // A plain function pointer, so the lambdas capture nothing and repeat the tile number 7
        // literally; it must stay equal to the constant above.
        void (*draw)(OpenGLRender&, Art*);
        std::vector<std::pair<std::array<int, 2>, Rgb>> probes;  // pixel, colour
    } cases[] = {
        {"DrawTile: the tile's own size",
         [](OpenGLRender& r, Art* a) { r.DrawTile(10, 10, 0xFF808080, 7, a); },
         // Texel rows 0-7 are blue: virtual rows 10-17, output rows 20-35.
         {{{22, 22}, {0, 0, 248}}, {{30, 33}, {0, 0, 248}}, {{30, 39}, {248, 0, 0}},
          {{30, 60}, {248, 0, 0}}, {{100, 60}, {0, 248, 0}},
          {{120, 60}, {0, 0, 0}}, {{40, 102}, {0, 0, 0}}}},
        {"DrawTilePal: another palette's texture",
         [](OpenGLRender& r, Art* a) { r.DrawTilePal(10, 10, 0xFF808080, 2, 7, a); },
         {{{30, 60}, {96, 48, 200}}}},
        {"DrawTileFlipped: upside down",
         [](OpenGLRender& r, Art* a) { r.DrawTileFlipped(10, 10, 0xFF808080, 7, a); },
         {{{30, 22}, {248, 0, 0}}, {{30, 97}, {0, 0, 248}}}},
        {"DrawTileScaled: the whole tile stretched",
         [](OpenGLRender& r, Art* a) { r.DrawTileScaled(0, 0, 0xFF808080, 7, a, 200, 320); },
         // 48 texels over 640 columns: the red/green seam at texel 32 is column 427.
         {{{400, 300}, {248, 0, 0}}, {{460, 300}, {0, 248, 0}}, {{630, 390}, {0, 248, 0}},
          {{10, 30}, {0, 0, 248}}}},
        {"a tile without a texture draws nothing",
         [](OpenGLRender& r, Art* a) { r.DrawTile(10, 10, 0xFF808080, 8, a); },
         {{{30, 60}, {0, 0, 0}}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        render->BeginFrame();
        render->Begin2D();
        c.draw(*render, art.get());
        render->End2D();
        // The index of the case makes the shot's name unique. The subtraction works only because c
        // is a reference into the array; a copy would have an unrelated address.
        Frame f = Read(("tiles-" + std::to_string(&c - cases)).c_str());
        render->EndFrame();
        for (const auto& [at, want] : c.probes)
            EXPECT_TRUE(Near(f.At(at[0], at[1]), want, 3)) << at[0] << "," << at[1];
    }
}

TEST_F(GLRender, UpdateTextureRefreshesWhatNormalPolygonsShow) {
    const uint32_t n = 0xFF808080;
    // With combine there is one texture object; the copy path refreshes only
    // the normal copy.
    for (bool combine : {true, false}) {
        SCOPED_TRACE(combine ? "combine" : "copies");
        render->combineTextures = combine;
        // Created after the flag is set and then overwritten, so the old colour can appear only if
        // a device copy was not refreshed.
        Texture texture = MakeTexture(8, 8, PlainTexel);
        render->CreateTexture(&texture);
        for (uint16_t& t : texture.pixels) t = Texel(40, 160, 80);
        render->UpdateTexture(&texture);
        Poly normal = Square(2, 5, n, &texture);
        // The bright last vertex selects the doubled copy without changing the colour at the
        // centre. On the copy path that still holds the old texel: (192, 96, 255) at half
        // brightness is (96, 48, 128).
        Poly bright = Square(2, 5, {n, n, n, 0xFF818181}, &texture);
        EXPECT_TRUE(Near(DrawFrame([&] { render->DrawPoly(&normal); }).At(320, 200), {40, 160, 80}));
        EXPECT_TRUE(Near(DrawFrame([&] { render->DrawPoly(&bright); }).At(320, 200),
                         combine ? Rgb{40, 160, 80} : Rgb{96, 48, 128}));
        render->FreeTexture(&texture);
        // Freeing cleared the handle, and updating must not quietly create a new one.
        render->UpdateTexture(&texture);  // no device copy any more: nothing happens
        EXPECT_EQ(texture.deviceHandle, nullptr);
    }
}

uint16_t CheckedTexel(int x, int y) { return (x + y) % 2 ? Texel(200, 64, 32) : Texel(32, 160, 240); }
uint16_t StripedTexel(int x, int) { return x % 4 < 2 ? Texel(248, 248, 96) : Texel(16, 96, 40); }

// Specks from a twentieth of a pixel to two pixels across, scattered over
// the frame in three textures and none, one-sided either way round and
// two-sided, at depths that cross: held back, those near no pixel centre
// are left out, and the frame is exactly the one drawing each at once makes.
TEST_F(GLRender, SpecksBetweenPixelCentresAreLeftOutWithoutChangingAPixel) {
    Texture textures[3] = {MakeTexture(8, 8, PlainTexel), MakeTexture(8, 8, CheckedTexel),
                           MakeTexture(8, 8, StripedTexel)};
    for (Texture& t : textures) render->CreateTexture(&t);
    const double a = double(kW) / kH;  // the projection's aspect
    std::mt19937 random(26);
    std::uniform_real_distribution<double> unit(0, 1);
    PolyList list;
    constexpr int kSpecks = 4000;
    for (int i = 0; i < kSpecks; ++i) {
        const double cx = unit(random) * kW, cy = unit(random) * kH;
        const double radius = 0.03 + 1.5 * unit(random) * unit(random);
        const double turn = unit(random) * 6.2831853, z = 4 + 4 * unit(random);
        const int corners = 3 + i % 2;
        const double way = i % 3 == 0 ? 1 : -1;
        Poly p;
        for (int k = 0; k < corners; ++k) {
            const double angle = turn + way * k * 6.2831853 / corners;
            const double px = cx + radius * std::cos(angle), py = cy + radius * std::sin(angle);
            PolyVertex v;
            v.x = float((2 * px / kW - 1) * z);  // drawn at window (px, py)
            v.y = float((2 * py / kH - 1) * z / a);
            v.z = float(z);
            v.colour = 0xFF000000 | uint32_t(0x60 + (i * 37) % 0x40) * 0x010101;
            v.u = float(std::cos(angle) + 1) * 0.5f, v.v = float(std::sin(angle) + 1) * 0.5f;
            p.AddVertex(v);
        }
        p.texture = i % 4 == 3 ? nullptr : &textures[i % 4];
        p.flags = i % 5 == 0 ? uint32_t(PolyTwoSided) : i % 5 == 1 ? uint32_t(PolyCullReverse) : 0u;
        Append(list, std::move(p));
    }
    const Frame each = DrawList(list, false, "specks");
    const Frame grouped = DrawList(list, true, "specks");
    const int leftOut = render->polysLeftOut;
    size_t lit = 0;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) lit += each.Lit(x, y);
    EXPECT_EQ(DifferingPixels(grouped.rgb, each.rgb, 0), 0u) << "pixels differ";
    // Many specks are left out, and many of the rest drew.
    EXPECT_GT(leftOut, kSpecks / 4);
    EXPECT_LT(leftOut, kSpecks * 3 / 4);
    EXPECT_GT(lit, size_t(kSpecks / 4)) << leftOut << " left out";
    for (Texture& t : textures) render->FreeTexture(&t);
}

// A floor that runs from behind the camera covers the frame below the
// horizon, beyond the corners in front of the camera: a clear square over
// its near part, in the texture of a polygon drawn before the floor, must
// still come after the floor.
TEST_F(GLRender, GroupingKeepsWhatCoversTheFrameFromBehindTheCamera) {
    Texture textures[2] = {MakeTexture(8, 8, PlainTexel), MakeTexture(8, 8, CheckedTexel)};
    for (Texture& t : textures) render->CreateTexture(&t);
    const uint32_t grey = 0xFF808080, clear = 0x80C0C0C0;
    PolyList list;
    Append(list, Square(1, 10, {grey, grey, grey, grey}, &textures[0], PolyTwoSided, 7, 5));  // far up to the right
    Append(list, MakePoly({{-10, -1, -5, grey, 0, 0},
                           {10, -1, -5, grey, 8, 0},
                           {10, -1, 20, grey, 8, 8},
                           {-10, -1, 20, grey, 0, 8}},
                          &textures[1], PolyTwoSided));
    // In front of the floor's near part, low in the frame.
    Append(list, Square(0.2f, 1.5f, {clear, clear, clear, clear}, &textures[0], PolyTwoSided, 0, -0.7f));
    const Frame each = DrawList(list, false, "behind");
    const Frame grouped = DrawList(list, true, "behind");
    EXPECT_EQ(DifferingPixels(grouped.rgb, each.rgb, 0), 0u) << "pixels differ";
    for (Texture& t : textures) render->FreeTexture(&t);
}

TEST_F(GLRender, FontsAndText) {
    FontHandle face = CreatePlatformFont("Courier New", 16);
    ASSERT_NE(face, nullptr);
    // Each font takes 256 display lists, one per character code, starting at 1000. Adding the same
    // face again reserves a new range instead of reusing the first, so the bases go 1000, 1256,
    // 1512.
    auto* first = static_cast<GLFontEntry*>(render->AddFont(face));
    auto* second = static_cast<GLFontEntry*>(render->AddFont(CreatePlatformFont("Courier New", 24)));
    auto* third = static_cast<GLFontEntry*>(render->AddFont(face));
    EXPECT_EQ(first->listBase, 1000);
    EXPECT_EQ(second->listBase, 1256);
    EXPECT_EQ(third->listBase, 1512);
    EXPECT_EQ(first->ascent, face->ascent);
    EXPECT_EQ(first->blankWidth, face->blankWidth);
    EXPECT_TRUE(glIsList(1000 + 'A') && glIsList(1512 + 255));
    render->SelectFont(first);

    // Blanks leave no pixels, so where the pen ends up (the raster position
    // after the call) tells how many characters were drawn. The call starts
    // from a raster position at the window's centre.
    float pen[4] = {};
    auto text = [&](const char* s, const char* shot = nullptr) {
        render->BeginFrame();
        render->BeginOverlay();
        render->BeginText();
        // Set explicitly so that a call drawing nothing can be recognised: the pen then still
        // stands at the centre.
        glRasterPos3f(0, 0, 1);
        render->DrawText(100, 50, 0x0000FF, s);  // red in the low byte
        // Queried before EndText and EndOverlay, while the position DrawText left behind is still
        // the current one.
        glGetFloatv(GL_CURRENT_RASTER_POSITION, pen);
        render->EndText();
        render->EndOverlay();
        Frame f = Read(shot);
        render->EndFrame();
        return f;
    };
    // GL counts rows from the bottom, so a baseline at 50 + ascent from the top is at 400 - 50 -
    // ascent here.
    const float baseline = kH - 50.0f - face->ascent;  // in GL's bottom-up rows
    Frame abc = text("Abg", "text");
    // The bounds start inverted, so the first lit pixel sets all four. If nothing is lit, right
    // stays -1 and the assertion after the loop catches it.
    int left = kW, right = -1, top = kH, bottom = -1;
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x)
            if (abc.Lit(x, y)) {
                // A tolerance of 0 demands pure red at every lit pixel, so glyph edges blended
                // with the background would fail.
                EXPECT_TRUE(Near(abc.At(x, y), {255, 0, 0}, 0)) << x << "," << y;
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
    ASSERT_GE(right, 0) << "no text drawn";
    // The cell's top-left is (100, 50): the tallest glyph starts ascent - top
    // rows below it, the descender of g stays inside the 16-pixel cell.
    int tallest = std::max({face->glyphs['A'].top, face->glyphs['b'].top, face->glyphs['g'].top});
    EXPECT_NEAR(top, 50 + face->ascent - tallest, 1);
    EXPECT_LT(bottom, 50 + 16);
    // Pixels below the baseline prove that the descender of g was not cut off.
    EXPECT_GT(bottom, 50 + face->ascent);
    EXPECT_GE(left, 100 + face->glyphs['A'].left - 1);
    EXPECT_LT(right, 100 + 3 * face->blankWidth + 1);
    EXPECT_GT(right, 100 + 2 * face->blankWidth);  // three characters, not fewer

    // The face is fixed-width, so three characters move the pen by three blank widths.
    EXPECT_FLOAT_EQ(pen[0], 100.0f + 3 * face->blankWidth);
    EXPECT_FLOAT_EQ(pen[1], baseline);

    EXPECT_EQ(text("Abg  ").rgb, abc.rgb);  // trailing blanks are dropped
    EXPECT_FLOAT_EQ(pen[0], 100.0f + 3 * face->blankWidth);
    for (const char* nothing : {"", "   "}) {
        SCOPED_TRACE(nothing);
        Frame f = text(nothing);
        // Counting zero bytes against the buffer's size shows that the whole frame is black, not
        // just the place where text would go.
        EXPECT_EQ(std::count(f.rgb.begin(), f.rgb.end(), 0), ptrdiff_t(f.rgb.size()));
        EXPECT_FLOAT_EQ(pen[0], kW / 2.0f);  // not even placed
        EXPECT_FLOAT_EQ(pen[1], kH / 2.0f);
    }
    // A blank in the middle is kept and moves the pen.
    Frame spaced = text("A g  ");
    // The pen ends where it did for three letters, so only the pixels can show that the middle
    // character was a blank.
    EXPECT_NE(spaced.rgb, abc.rgb);
    EXPECT_FLOAT_EQ(pen[0], 100.0f + 3 * face->blankWidth);
}

TEST_F(GLRender, FileTexturesLoadWithRowPaddingAndAlpha) {
    TempDir dir;
    // 2 x 8: rows of 6 bytes padded to 8. Rows 0-3 red, 4-7 green.
    std::vector<std::array<int, 3>> rgb;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x) rgb.push_back(y < 4 ? std::array{248, 0, 0} : std::array{0, 248, 0});
    std::string colour = dir.Write("c.bmp", Bmp24Bytes(2, 8, rgb));
    std::vector<int> alpha;
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 2; ++x) alpha.push_back(y < 4 ? 0 : 255);
    std::string alphaFile = dir.Write("a.bmp", Bmp8Bytes(2, 8, alpha));

    Texture* plain = render->LoadTextureFile(colour.c_str());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->kind, 1);
    EXPECT_EQ(plain->fileName, colour);
    EXPECT_EQ(plain->width, 2);
    EXPECT_EQ(plain->height, 8);
    // The same colour file with alpha 0 in rows 0 to 3, so a difference between the two textures
    // can come only from the alpha file.
    Texture* masked = render->LoadTextureFileAlpha(colour.c_str(), alphaFile.c_str());
    ASSERT_NE(masked, nullptr);
    EXPECT_EQ(masked->alphaFileName, alphaFile);

    const uint32_t n = 0xFF808080;
    struct Case {
        Texture* texture;
        Rgb top, bottom;  // texture rows 0-3 at the top of the quad
    } cases[] = {{plain, {248, 0, 0}, {0, 248, 0}}, {masked, {0, 0, 255}, {0, 248, 0}}};
    for (const Case& c : cases) {
        // Blending needs the backdrop in the frame first. It lies farther away but reaches 160
        // pixels from the centre against the textured square's 128, so it is behind all of it. Its
        // 0x80 blue draws as 255, the colour wanted where the masked texture is clear.
        Poly backdrop = Square(3, 6, 0xFF000080);
        Poly p = Square(2, 5, n, c.texture);
        Frame f = DrawFrame([&] {
            render->DrawPoly(&backdrop);
            render->DrawPoly(&p);
        });
        // The textured square spans rows 72 to 328 with 32 rows per texel. Rows 104 and 296 lie
        // one texel in from its edges, well away from the change of colour at row 200.
        EXPECT_TRUE(Near(f.At(320, 200 - 96), c.top, 3));
        EXPECT_TRUE(Near(f.At(320, 200 + 96), c.bottom, 3));
    }

    // Starts after the successful loads, so the list below holds the failures only, in the order
    // of the calls.
    ConsoleCapture console;
    std::string bytes = Bmp24Bytes(2, 8, rgb);
    // Row padding is 2 bytes, so removing 5 also takes real pixel data. A truncated file is
    // refused as a whole and gives no partly filled texture.
    std::string shortFile = dir.Write("short.bmp", bytes.substr(0, bytes.size() - 5));
    EXPECT_EQ(render->LoadTextureFile(shortFile.c_str()), nullptr);
    EXPECT_EQ(render->LoadTextureFile(dir.File("missing.bmp").c_str()), nullptr);
    std::string shortAlpha = dir.Write("sa.bmp", Bmp8Bytes(2, 8, alpha).substr(0, 1090));
    // The colour file is good here; a bad alpha file alone makes the load fail, and the message
    // names the alpha file.
    EXPECT_EQ(render->LoadTextureFileAlpha(colour.c_str(), shortAlpha.c_str()), nullptr);
    EXPECT_EQ(console.Lines(), (std::vector<std::string>{
                                   "Texture file " + shortFile + " could not be read",
                                   "Texture file " + dir.File("missing.bmp") + " could not be read",
                                   "Alpha file " + shortAlpha + " could not be read"}));
}

}  // namespace
