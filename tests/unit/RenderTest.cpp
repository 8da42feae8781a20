/*
 * Checks the camera and screen arithmetic behind Render against values worked out by hand. Setters
 * and moves change the camera held by the renderer, and TransformPoint takes a world point into
 * that camera's view, where Z is depth. A second group of functions maps a virtual 320 by 200
 * screen onto a plane in front of the camera and back to real pixels. The last tests cover the
 * base class defaults and the text the recorder logs.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "render/Camera.h"
#include "render/Render.h"
#include "support/RecordingRender.h"

namespace {
constexpr float kPi = 3.14159265358979f;
// In float the cosine of kPi / 2 is about 4e-8 in size rather than 0, so exact comparison would
// fail.
constexpr float kTolerance = 1e-5f;
}  // namespace

TEST(Render, MovesFollowYawAndIgnorePitch) {
    struct Case {
        float yaw;
        float forward[3];
        float sideways[3];
    };
    // Forward is (-sin yaw, 0, cos yaw) and sideways is (cos yaw, 0, sin yaw). At kPi / 2 that
    // gives (-1, 0, 0) and (0, 0, 1).
    const Case cases[] = {
        {0, {0, 0, 1}, {1, 0, 0}},
        {kPi / 2, {-1, 0, 0}, {0, 0, 1}},
        {kPi, {0, 0, -1}, {-1, 0, 0}},
        {-kPi / 2, {1, 0, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        // The expected values are the same for both pitches: looking up or down neither lifts a
        // move nor shortens it.
        for (float pitch : {0.0f, 1.2f}) {
            RecordingRender r;
            r.SetYaw(c.yaw);
            r.SetPitch(pitch);
            r.MoveForward(2);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.pos[i], 2 * c.forward[i], kTolerance) << c.yaw << " " << i;
            // Moves add to the position, so it goes back to the origin before the second one.
            r.SetPosX(0);
            r.SetPosY(0);
            r.SetPosZ(0);
            r.MoveSideways(-3);
            for (int i = 0; i < 3; ++i) EXPECT_NEAR(r.pos[i], -3 * c.sideways[i], kTolerance) << c.yaw << " " << i;
        }
    }
    // With roll the move turns about the view axis first.
    float offset[3];
    // Roll leaves a move along the view axis alone, so this one is sideways: a quarter turn
    // carries one unit of it to -1 on Y.
    CameraMoveOffset(0, kPi / 2, 0, 1, offset);
    EXPECT_NEAR(offset[0], 0, kTolerance);
    EXPECT_NEAR(offset[1], -1, kTolerance);
    EXPECT_NEAR(offset[2], 0, kTolerance);
}

TEST(Render, TransformPointMatchesHandComputedViews) {
    // Worked by hand: d = point - position, then Rz(-roll), Ry(-yaw), Rx(-pitch).
    struct Case {
        float pos[3], pitch, yaw, roll, point[3], expected[3];
    };
    // The first row has no turn and no offset, so view and world coordinates agree.
    const Case cases[] = {
        {{0, 0, 0}, 0, 0, 0, {1, 2, 3}, {1, 2, 3}},
        // Looking along -X: a point one unit that way is straight ahead.
        {{1, 2, 3}, 0, kPi / 2, 0, {0, 2, 3}, {0, 0, 1}},
        // d = (-1, 1, 0); yaw gives (0, 1, 1); pitch gives (0, -1, 1).
        {{1, 2, 3}, kPi / 2, kPi / 2, 0, {0, 3, 3}, {0, -1, 1}},
        // roll first: (-1, -1, 0); yaw: (0, -1, 1); pitch: (0, -1, -1).
        {{1, 2, 3}, kPi / 2, kPi / 2, kPi / 2, {0, 3, 3}, {0, -1, -1}},
        // Pitch alone: a point above the camera lands ahead when pitched by pi/2.
        {{0, 0, 0}, kPi / 2, 0, 0, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        RecordingRender r;
        r.SetPosX(c.pos[0]);
        r.SetPosY(c.pos[1]);
        r.SetPosZ(c.pos[2]);
        r.SetRoll(c.roll);
        r.SetYaw(c.yaw);
        r.SetPitch(c.pitch);
        // TransformPoint overwrites its argument, so it gets a copy of the constant case.
        float p[3] = {c.point[0], c.point[1], c.point[2]};
        r.TransformPoint(p);
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(p[i], c.expected[i], kTolerance) << "yaw " << c.yaw << " pitch " << c.pitch << " roll "
                                                         << c.roll << " component " << i;
    }
}

TEST(Render, ViewLooksAlongMinusSinYawCosYaw) {
    // None of these is a quarter turn, so sine and cosine both count, and their signs vary between
    // the angles.
    for (float yaw : {0.3f, 1.0f, 2.5f, -2.0f}) {
        RecordingRender r;
        r.SetYaw(yaw);
        // Five units straight ahead: for yaw 0.3 about (-1.48, 0, 4.78), which must come out as
        // depth 5 with no sideways part.
        float p[3] = {-std::sin(yaw) * 5, 0, std::cos(yaw) * 5};
        r.TransformPoint(p);
        EXPECT_NEAR(p[0], 0, 1e-5);
        EXPECT_NEAR(p[1], 0, 1e-5);
        EXPECT_NEAR(p[2], 5, 1e-5);
    }
}

TEST(Render, OverlayPlaneProjectsOntoTheVirtualScreen) {
    struct Size {
        int w, h;
    };
    for (Size s : {Size{320, 200}, {640, 480}, {800, 600}, {1024, 768}, {1280, 720}}) {
        const float points[][2] = {{0, 0}, {160, 100}, {320, 200}, {40, 170}};
        for (const auto& v : points) {
            float point[3];
            // Projecting the overlay point must undo this mapping at each screen size. At 640 by
            // 480 the virtual point (40, 170) lands on column 80, row 408.
            VirtualToOverlay(v[0], v[1], s.w, s.h, point);
            EXPECT_EQ(point[2], 20.0f);
            float column, row;
            ProjectToScreen(point, s.w, s.h, &column, &row);
            EXPECT_NEAR(column, v[0] * s.w / 320.0f, 1e-3) << s.w;
            EXPECT_NEAR(row, v[1] * s.h / 200.0f, 1e-3) << s.h;
            EXPECT_EQ(VirtualToColumn(v[0], s.w), int(v[0] * s.w / 320));
            // The integer versions cut the fraction off: row 170 at height 768 is 652.8 and
            // becomes 652.
            EXPECT_EQ(VirtualToRow(v[1], s.h), int(v[1] * s.h / 200));
        }
    }
    // 90 degree field of view: x = z reaches the right edge.
    float edge[3] = {3, 0, 3}, column, row;
    // The centre is (320, 240), so x / z = 1 gives 320 + 320 = 640, and y = 0 stays on the middle
    // row.
    ProjectToScreen(edge, 640, 480, &column, &row);
    EXPECT_FLOAT_EQ(column, 640);
    EXPECT_FLOAT_EQ(row, 240);
}

TEST(Render, BaseOperations) {
    RecordingRender r(800, 600);
    EXPECT_EQ(activeRender, &r);
    // The qualified name calls the base version even if the recorder overrides it.
    EXPECT_EQ(r.Render::IsReady(), 0);
    EXPECT_EQ(r.GetWidth(), 800);
    EXPECT_EQ(r.GetHeight(), 600);
    EXPECT_GE(r.drawList.capacity(), 4096u);
    EXPECT_EQ(r.drawCount, 0);
    uint16_t colours[256] = {};
    r.Render::SetPalette(0, colours);  // the base announces nothing
    // The log is still empty, so constructing the recorder and asking for its size add no entries
    // either.
    EXPECT_TRUE(r.calls.empty());
}

TEST(Render, RecorderLogsCallsWithArguments) {
    RecordingRender r;
    r.BeginFrame();
    r.DrawText(3, 4, 0x00FF00FFu, "hi");
    r.SetYaw(0.5f);
    r.DrawTileScaledPal(1, 2, 0xFF808080u, 3, 44, nullptr, 10, 20);
    // Filled with nines so that the zero sum below proves GetStats wrote to the array.
    int32_t stats[3] = {9, 9, 9};
    r.GetStats(stats);
    // Colours are logged as eight hex digits, and the null pointer passed to DrawTileScaledPal
    // leaves no trace: 44 is followed directly by 10.
    EXPECT_EQ(r.Log(), (std::vector<std::string>{"BeginFrame", "DrawText 3 4 0x00FF00FF hi", "SetYaw 0.5",
                                                  "DrawTileScaledPal 1 2 0xFF808080 3 44 10 20", "GetStats"}));
    EXPECT_EQ(stats[0] + stats[1] + stats[2], 0);
    EXPECT_EQ(r.Count("SetYaw"), 1);
}
