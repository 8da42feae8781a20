// The device layer's rules that need no display: format choice, primitive
// pieces, mip level counts and the box filter, the view matrix, the face
// test, and a renderer made without a window.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>

#include "map/Poly.h"
#include "render/d3d/D3DRender.h"
#include "render/dx/DisplayMode.h"
#include "render/dx/DxDevice.h"
#include "render/dx/DxFormats.h"
#include "render/dx/DxStates.h"
#include "render/dx/DxTexture.h"
#include "render/dx/View.h"
#include "support/ConsoleCapture.h"
#include "support/RecordingRender.h"

namespace {

constexpr DxDepthFormat kZ16{DxPfZBuffer, 16, 0, 0};
constexpr DxDepthFormat kZ24{DxPfZBuffer, 24, 0, 0};
constexpr DxDepthFormat kZ32{DxPfZBuffer, 32, 0, 0};
constexpr DxDepthFormat kZ24S8{DxPfZBuffer | DxPfStencilBuffer, 32, 8, 0};

TEST(DeviceFormats, DepthFormatFollowsTheDisplayAndPrefersStencil) {
    struct Case {
        std::vector<DxDepthFormat> offered;
        int depth;
        int expected;
    } cases[] = {
        {{kZ32, kZ24S8}, 32, 1},        // stencil wins in either order
        {{kZ24S8, kZ32}, 32, 0},
        {{kZ16, kZ24, kZ24S8}, 32, 2},  // the layer's own list
        {{kZ16, kZ24, kZ24S8}, 16, 0},
        {{kZ24}, 32, -1},               // a 24-bit format is never taken at 32
        {{kZ16, kZ32}, 32, 1},          // the last qualifying format wins
        {{}, 32, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "case with expected " << c.expected);
        EXPECT_EQ(ChooseDepthFormat(c.offered, c.depth), c.expected);
    }
}

TEST(DeviceFormats, TextureFormatOfEachKind) {
    const auto& offered = OfferedTextureFormats();
    int kind1 = ChooseTextureFormat(offered, 1);
    ASSERT_GE(kind1, 0);
    EXPECT_EQ(offered[kind1].bitCount, 16);
    EXPECT_EQ(AlphaBits(offered[kind1].alphaMask), 1);
    EXPECT_EQ(offered[kind1].greenMask, 0x3E0u);
    int kind2 = ChooseTextureFormat(offered, 2);
    ASSERT_GE(kind2, 0);
    EXPECT_EQ(offered[kind2].bitCount, 32);
    EXPECT_GE(AlphaBits(offered[kind2].alphaMask), 4);

    // An 8-bit format and one that is not RGB are skipped; without a
    // 1-5-5-5 format kind 1 finds nothing.
    const std::vector<DxTextureFormat> others = {
        {DxPfRgb | DxPfAlphaPixels, 8, 0x80, 0x60, 0x18, 0x07, 0, 0, 0},
        {DxPfAlphaPixels, 16, 0x8000, 0x7C00, 0x03E0, 0x001F, 0, 0, 0},
        {DxPfRgb | DxPfAlphaPixels, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, 0, 0, 0},
    };
    EXPECT_EQ(ChooseTextureFormat(others, 1), -1);
    EXPECT_EQ(ChooseTextureFormat(others, 2), 2);
    EXPECT_EQ(AlphaBits(0xFF000000u), 8);
    EXPECT_EQ(AlphaBits(0), 0);
}

// Alpha textures (kind 2) need at least 4 alpha bits: a 1-5-5-5 format is
// never taken for them, however it is offered; 1-5-5-5 textures (kind 1)
// take nothing else.
TEST(DeviceFormats, AlphaTexturesNeedFourAlphaBits) {
    const DxTextureFormat k1555{DxPfRgb | DxPfAlphaPixels, 16, 0x8000, 0x7C00, 0x03E0, 0x001F, 0, 0, 0};
    const DxTextureFormat k4444{DxPfRgb | DxPfAlphaPixels, 16, 0xF000, 0x0F00, 0x00F0, 0x000F, 0, 0, 0};
    const DxTextureFormat k565{DxPfRgb, 16, 0, 0xF800, 0x07E0, 0x001F, 0, 0, 0};
    struct Case {
        std::vector<DxTextureFormat> offered;
        int kind, expected;
    } cases[] = {
        {{k1555}, 2, -1},        {{k565, k1555}, 2, -1}, {{k1555, k4444}, 2, 1},
        {{k4444, k1555}, 2, 0},  {{k4444, k1555}, 1, 1}, {{k565}, 1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.offered.size() << " formats, kind " << c.kind);
        EXPECT_EQ(ChooseTextureFormat(c.offered, c.kind), c.expected);
    }
}

TEST(DevicePrimitives, LongFansAreCutIntoPiecesThatJoin) {
    auto pieces = PlanPieces(DxTriangleFan, 65535, 65535, 65532);
    ASSERT_EQ(pieces.size(), 2u);
    EXPECT_EQ(pieces[0].first, 0);
    EXPECT_EQ(pieces[0].count, 65532);
    EXPECT_FALSE(pieces[0].joinsFan);
    EXPECT_EQ(pieces[1].first, 65532);
    EXPECT_EQ(pieces[1].count, 3);
    EXPECT_TRUE(pieces[1].joinsFan);  // centre and vertex 65531 come along

    EXPECT_EQ(PlanPieces(DxTriangleFan, 65534, 65535, 65532).size(), 1u);
    auto list = PlanPieces(DxTriangleList, 65532 * 2 + 6, 65535, 65532);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[2].count, 6);
    EXPECT_FALSE(list[1].joinsFan);  // triangle lists split between triangles
    EXPECT_TRUE(PlanPieces(DxTriangleFan, 0, 65535, 65532).empty());
}

TEST(DeviceTextures, MipLevelsFollowTheWidthAlone) {
    const int cases[][2] = {{1, 1}, {16, 1}, {17, 2}, {32, 2}, {33, 3}, {64, 3}, {1024, 3}};
    for (const auto& c : cases) EXPECT_EQ(MipLevelCount(c[0]), c[1]) << "width " << c[0];
}

// The box filter against a texel-by-texel reference: alpha rounds up from
// two of four, colours are summed and shifted without rounding.
TEST(DeviceTextures, BoxFilterMatchesTheReference) {
    std::mt19937 random(7);
    const int w = 8, h = 6;
    std::vector<uint16_t> src(w * h);
    for (uint16_t& t : src) t = uint16_t(random());
    std::vector<uint16_t> dst(4 * 3);
    BoxFilter1555(src.data(), w, h, w, dst.data());
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            int a = 0, r = 0, g = 0, b = 0;
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx) {
                    uint16_t t = src[(2 * y + dy) * w + 2 * x + dx];
                    a += t >> 15, r += (t >> 10) & 31, g += (t >> 5) & 31, b += t & 31;
                }
            uint16_t want = uint16_t(((a + 2) / 4) << 15 | (r / 4) << 10 | (g / 4) << 5 | (b / 4));
            EXPECT_EQ(dst[y * 4 + x], want) << x << "," << y;
        }

    // Two opaque and two transparent texels make an opaque one; one opaque
    // and three transparent a transparent one.
    const uint16_t half[4] = {0x8000 | 0x7FFF, 0x8000, 0x0000, 0x0000};
    const uint16_t quarter[4] = {0xFFFF, 0x0000, 0x0000, 0x0000};
    uint16_t out = 0;
    BoxFilter1555(half, 2, 2, 2, &out);
    EXPECT_EQ(out >> 15, 1);
    BoxFilter1555(quarter, 2, 2, 2, &out);
    EXPECT_EQ(out >> 15, 0);
    EXPECT_EQ((out >> 10) & 31, 31 / 4);
}

// CView's matrix is the renderers' shared view transform, and its moves
// ignore pitch.
TEST(DeviceView, UpdateBuildsTheSharedViewAndMovesIgnorePitch) {
    CView view(nullptr);
    view.posX = 3, view.posY = -2, view.posZ = 7;
    view.pitch = 0.4f, view.yaw = 1.1f, view.roll = 0.2f;
    view.Update();
    EXPECT_EQ(view.dirty, 0);
    RecordingRender reference;
    reference.SetPosX(3), reference.SetPosY(-2), reference.SetPosZ(7);
    reference.SetPitch(0.4f), reference.SetYaw(1.1f), reference.SetRoll(0.2f);
    reference.UpdateView();
    for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ((&view.matrix[0][0])[i], reference.viewMatrix[i]) << i;

    CView mover(nullptr);
    mover.yaw = float(M_PI / 2);
    mover.pitch = 0.9f;
    mover.MoveForward(2);
    EXPECT_NEAR(mover.posX, -2, 1e-5);
    EXPECT_NEAR(mover.posY, 0, 1e-6);
    EXPECT_NEAR(mover.posZ, 0, 1e-5);
    mover.MoveSideways(1);
    EXPECT_NEAR(mover.posZ, 1, 1e-5);
    EXPECT_EQ(mover.dirty, 1);
}

Poly Triangle(float z, uint32_t flags) {
    Poly p;
    for (auto [x, y] : {std::pair{0.f, 0.f}, {1.f, 0.f}, {0.f, 1.f}}) {
        PolyVertex v;
        v.x = x, v.y = y, v.z = z;
        p.AddVertex(v);
    }
    p.flags = flags;
    return p;
}

// The triangle's normal is (0, 0, 1): d is the camera's z minus the plane's.
TEST(DeviceFaceTest, PlaneValuesBetweenMinusOneAndOneNeverCull) {
    struct Case {
        float cameraZ;
        uint32_t flags;
        bool culled;
    } cases[] = {
        {0.5f, 0, false},  {-0.5f, 0, false},  {-0.99f, 0, false}, {-1.0f, 0, true}, {-3.0f, 0, true},
        {3.0f, 0, false},  {0.99f, PolyCullReverse, false}, {1.0f, PolyCullReverse, true},
        {-3.0f, PolyCullReverse, false}, {-3.0f, PolyTwoSided, false}, {3.0f, PolyTwoSided | PolyCullReverse, false},
    };
    for (const Case& c : cases) {
        Poly p = Triangle(0, c.flags);
        const float camera[3] = {0.2f, 0.2f, c.cameraZ};
        EXPECT_EQ(D3DRender::FaceCulled(p, camera), c.culled) << "camera z " << c.cameraZ << " flags " << c.flags;
    }
}

// 640x480 at 8, 16 and 32 bits: one entry in each list, the 8-bit mode
// dropped; a size comes once per list and a list holds 64.
TEST(DeviceModes, ModesGoToTheListOfTheirDepth) {
    VideoModeList m16{}, m32{};
    for (int bits : {8, 16, 32}) AddDisplayMode(640, 480, bits, &m16, &m32);
    AddDisplayMode(640, 480, 24, &m16, &m32);
    ASSERT_EQ(m16.count, 1);
    ASSERT_EQ(m32.count, 1);
    EXPECT_EQ(m16.modes[0][0], 640);
    EXPECT_EQ(m32.modes[0][1], 480);
    for (int i = 0; i < 70; ++i) AddDisplayMode(100 + i, 100, 32, &m16, &m32);
    EXPECT_EQ(m32.count, 64);
    EXPECT_EQ(m16.count, 1);
}

// Without a window the display cannot be set up: the renderer says so, is
// not ready, and every operation after that does nothing.
TEST(DeviceRenderer, WithoutAWindowItIsNotReadyAndIgnoresEverything) {
    ConsoleCapture console;
    {
        D3DRender r(nullptr, nullptr, 640, 480, 0);
        EXPECT_EQ(r.IsReady(), 0);
        EXPECT_TRUE(console.Contains("Attempting to initialize DirectDraw..."));
        EXPECT_TRUE(console.Contains("DirectDraw failed"));
        EXPECT_FALSE(console.Contains("Direct3D setup complete"));
        r.SetPosX(4);
        r.TurnYaw(1);
        EXPECT_EQ(r.GetPosX(), 0);
        EXPECT_EQ(r.GetYaw(), 0);
        Poly p = Triangle(5, 0);
        r.BeginFrame();
        r.BeginScene();
        r.DrawPoly(&p);
        r.EndScene();
        r.EndFrame();
        int32_t stats[3] = {-1, -1, -1};
        r.GetStats(stats);
        EXPECT_EQ(stats[0], 0);
        EXPECT_THROW(r.ChangeResolution(800, 600, 0), std::exception);
    }
    EXPECT_TRUE(console.Contains("Direct3D deinitialized successfully"));
}

}  // namespace
