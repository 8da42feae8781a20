// The play frame: steering by the mouse latches, the pitch limit, the light
// flicker, the sector holding the viewpoint.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MapFixtures.h"
#include "support/ShellFixture.h"

namespace {
std::vector<std::string> CameraCalls(const RecordingRender& r) {
    std::vector<std::string> out;
    for (const auto& c : r.calls)
        if (c.name.rfind("Turn", 0) == 0 || c.name.rfind("Move", 0) == 0 || c.name == "SetPitch")
            out.push_back(c.Text());
    return out;
}

// Two rooms in a row, a flickering light (tile 1, low tag 4, shade 8) in
// room 1, the start in room 0.
KitMap FlickerRooms() {
    KitMap m = RoomRow(2);
    Sprite light = MakeSprite(1536, 512, 0, 1, 1);
    light.lowTag = 4;
    light.shade = 8;
    m.sprites.push_back(light);
    m.startX = 512;
    m.startY = 512;
    m.startZ = -4096;
    return m;
}

std::vector<uint32_t> Colours(const Map& map, int sector) {
    std::vector<uint32_t> out;
    for (const Poly* p : PolysOf(map.solidPolys[sector]))
        for (int i = 0; i < p->vertexCount; ++i) out.push_back(p->vertices[i].colour);
    return out;
}

std::vector<uint32_t> Built(const Map& map, int sector) {
    std::vector<uint32_t> out;
    for (const Poly* p : PolysOf(map.solidPolys[sector]))
        for (int i = 0; i < p->vertexCount; ++i) out.push_back(p->builtColours[i]);
    return out;
}
}  // namespace

TEST(ShellPlay, SteeringFollowsTheButtonLatches) {
    struct Case {
        int left, right;
        std::vector<std::string> expected;
    } cases[] = {
        {1, 0, {"TurnYaw -0.05", "MoveForward 1"}},    // walk
        {1, 1, {"MoveSideways 2.5", "MoveY 1"}},       // slide
        {0, 0, {"TurnPitch 0.02", "TurnYaw -0.05"}},   // look
        {0, 1, {"TurnPitch 0.02", "TurnYaw -0.05"}},   // the right button alone looks too
    };
    for (const Case& c : cases) {
        ShellFixture shell;
        leftButtonHeld = c.left;
        rightButtonHeld = c.right;
        shell.render->ClearLog();
        shell.form->SteerViewpoint(10, -4);
        EXPECT_EQ(CameraCalls(*shell.render), c.expected) << c.left << c.right;
    }
}

TEST(ShellPlay, PitchStopsAtAQuarterTurnYawNever) {
    ShellFixture shell;
    for (int i = 0; i < 3; ++i) shell.form->SteerViewpoint(-400, -200);  // up 1 rad, left 2 rad a time
    EXPECT_FLOAT_EQ(shell.render->pitch, 1.5707964f);
    EXPECT_FLOAT_EQ(shell.render->yaw, 6.0f);
    for (int i = 0; i < 4; ++i) shell.form->SteerViewpoint(0, 200);
    EXPECT_FLOAT_EQ(shell.render->pitch, -1.5707964f);
}

TEST(ShellPlay, FlickerDarkensAllLightSectorsTogetherAndRestores) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.map = LoadMap(FlickerRooms(), &f.art);
    const Map& m = *f.map;
    const uint32_t lit = 0xff000000 + 95 * 0x010101;  // 127 - 4 * 8
    f.FlickerLights(15);
    for (uint32_t c : Colours(m, 1)) EXPECT_EQ(c, lit);
    EXPECT_EQ(Colours(m, 0), Built(m, 0));  // no light there
    f.FlickerLights(16);
    EXPECT_EQ(Colours(m, 1), Built(m, 1));
}

TEST(ShellPlay, SectorTrackingFollowsTheViewpointAndLosesItOutside) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.map = LoadMap(FlickerRooms(), &f.art);
    f.mode = ModePlay;
    f.phase = 8;
    RecordingRender& r = *shell.render;
    auto placeAt = [&](float mapX, float mapY, float mapZ) {
        r.SetPosX(mapX / 64);
        r.SetPosY(-mapZ / 1024);
        r.SetPosZ(-mapY / 64);
    };
    placeAt(1500, 500, -100);
    shell.Frame();
    EXPECT_EQ(currentSector, 1);
    placeAt(500, 500, -100);
    shell.Frame();
    EXPECT_EQ(currentSector, 0);
    placeAt(500, 500, 100);  // below the floor
    shell.Frame();
    EXPECT_EQ(currentSector, -1);
    placeAt(500, 500, -8100);  // just under the ceiling at -8192
    shell.Frame();
    EXPECT_EQ(currentSector, 0);
    placeAt(500, 500, -8300);  // just above it
    shell.Frame();
    EXPECT_EQ(currentSector, -1);
    placeAt(1e12f, -1e12f, 1e12f);  // far beyond any map coordinate
    shell.Frame();
    EXPECT_EQ(currentSector, -1);

    // The marked sector follows, and the one left gets its colours back.
    // (Room 0 has no light, so only the marking changes its colours.)
    f.markCurSect = 1;
    placeAt(500, 500, -100);
    shell.Frame();
    for (uint32_t c : Colours(*f.map, 0)) EXPECT_EQ(c, 0xffff0000u);
    placeAt(1500, 500, -100);
    shell.Frame();
    EXPECT_EQ(Colours(*f.map, 0), Built(*f.map, 0));
    for (uint32_t c : Colours(*f.map, 1)) EXPECT_EQ(c, 0xffff0000u);
    // "markcursect 0" gives the marked sector its colours back at once, and
    // the frames after it leave them.
    shell.TypeLine("markcursect 0");
    EXPECT_EQ(Colours(*f.map, 1), Built(*f.map, 1));
    f.flickerRandom = [] { return 64; };  // room 1's light stays lit
    shell.Frame();
    EXPECT_EQ(Colours(*f.map, 1), Built(*f.map, 1));
}

TEST(ShellPlay, EscapeOpensAndClosesTheInGameMenu) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModePlay;
    f.phase = 8;
    f.mouseLook = 1;
    shell.KeyDown('A');
    EXPECT_EQ(f.phase, 8);
    shell.KeyDown(VK_ESCAPE);
    EXPECT_EQ(f.phase, 9);
    EXPECT_EQ(f.mouseLook, 0);
    EXPECT_EQ(f.menuDepth, 0);
    shell.KeyDown(VK_ESCAPE);
    EXPECT_EQ(f.phase, 8);
    EXPECT_EQ(f.mouseLook, 1);
    EXPECT_EQ(shell.SlotsPlayed(), (std::vector<int>{13, 14}));
    // F-keys with Alt or Ctrl are consumed in every mode.
    uint16_t key = VK_F1 + 4;
    f.FormKeyDown(key, ShiftState{false, false, true});
    EXPECT_EQ(key, 0);
    key = VK_F1 + 4;
    f.FormKeyDown(key, ShiftState{false, true, false});
    EXPECT_EQ(key, 0);
    key = VK_F1 + 4;
    f.FormKeyDown(key, ShiftState{});
    EXPECT_EQ(key, VK_F1 + 4);
}

TEST(ShellPlay, PlayWithoutAMapDrawsEverythingButTheScene) {
    ShellFixture shell;
    shell.form->mode = ModePlay;
    shell.form->phase = 8;
    shell.render->ClearLog();
    shell.Frame();
    EXPECT_EQ(shell.render->Count("DrawPolyList"), 0);
    EXPECT_EQ(shell.render->Count("EndFrame"), 1);
    EXPECT_EQ(currentSector, -1);
}

// A new game chosen in the in-game menu waits 2.5 s over the running scene:
// every frame of the wait draws the page with its cursor held still, and
// only the frame past the wait starts the load.
TEST(ShellPlay, ANewGameWaitingInPlayKeepsTheMenuOverTheSceneUntilItsLoad) {
    ShellFixture shell;
    TForm1& f = *shell.form;
    f.mode = ModePlay;
    f.phase = 8;
    f.mouseLook = 1;
    shell.KeyDown(VK_ESCAPE);
    f.StartNewGame(2);
    ASSERT_EQ(f.phase, 11);
    const int cursorFrame = f.cursorFrame;
    std::string banner = std::to_string(f.menu[0].row);
    banner.insert(0, 1, ' ');  // the tile ends the call's arguments
    for (uint32_t waited : {1u, 1000u, 2500u, 2501u}) {
        SCOPED_TRACE(waited);
        shell.Advance(waited - (shell.now - f.phaseTime));
        shell.render->ClearLog();
        shell.Frame();
        int banners = 0;
        for (const auto* call : shell.render->Of("DrawTile"))
            if (call->args.ends_with(banner)) ++banners;
        EXPECT_EQ(banners, 1) << "the page is drawn";
        EXPECT_EQ(f.cursorFrame, cursorFrame);
        EXPECT_EQ(f.mode, waited > 2500 ? ModeLoadMap : ModePlay);
    }
}
