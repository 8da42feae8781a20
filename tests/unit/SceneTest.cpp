#include <gtest/gtest.h>

#include <map>
#include <string>

#include "map/Map.h"
#include "support/MapFixtures.h"
#include "support/RecordingRender.h"

namespace {
constexpr int kSpriteTile = 100;

std::unique_ptr<Art> Tiles() {
    auto art = MakeArt();
    FakeTile(*art, kSpriteTile, 32, 64, 32, 64);
    return art;
}

// The lists the scene drew, in order, named "S<sector>" (solid), "M<sector>"
// (masked) and "P<sprite>", framed by the scene's opening and closing.
std::string Named(char kind, int index) {
    std::string name(1, kind);
    name += std::to_string(index);
    return name;
}

std::vector<std::string> Drawn(const RecordingRender& render, const Map& map) {
    std::map<const void*, std::string> names;
    for (int s = 0; s < map.sectorCount; ++s) {
        names[&map.solidPolys[s]] = Named('S', s);
        names[&map.maskedPolys[s]] = Named('M', s);
    }
    for (int p = 0; p < map.spriteCount; ++p) names[&map.spritePolys[p]] = Named('P', p);
    std::vector<std::string> drawn;
    for (const RecordingRender::Call& call : render.calls) {
        if (call.name == "DrawPolyList") drawn.push_back(names.count(call.object) ? names[call.object] : "?");
        else if (call.name == "BeginScene" || call.name == "EndScene") drawn.push_back(call.name);
    }
    return drawn;
}

using Names = std::vector<std::string>;
}  // namespace

TEST(Scene, WalksDepthFirstThroughTwoSidedWallsInWallOrder) {
    auto map = LoadMap(RoomRow(3));  // A - B - C
    struct Case {
        int start, result;
        Names drawn;
    };
    for (const Case& c : {Case{0, 3, {"BeginScene", "S0", "S1", "S2", "EndScene"}},
                          Case{1, 3, {"BeginScene", "S1", "S2", "S0", "EndScene"}},  // B's wall to C comes first
                          Case{2, 3, {"BeginScene", "S2", "S1", "S0", "EndScene"}},
                          Case{-1, 3, {"BeginScene", "S0", "S1", "S2", "EndScene"}},
                          Case{7, 3, {"BeginScene", "S0", "S1", "S2", "EndScene"}}}) {  // no such sector
        RecordingRender render;
        EXPECT_EQ(render.DrawScene(map.get(), c.start), c.result) << c.start;
        EXPECT_EQ(Drawn(render, *map), c.drawn) << c.start;
        EXPECT_EQ(render.drawCount, 0);
    }
    // Only a row of four entered from the second room tells depth first
    // from breadth first: C's neighbour D comes before B's other neighbour A.
    auto four = LoadMap(RoomRow(4));
    RecordingRender fromB;
    EXPECT_EQ(fromB.DrawScene(four.get(), 1), 4);
    EXPECT_EQ(Drawn(fromB, *four), (Names{"BeginScene", "S1", "S2", "S3", "S0", "EndScene"}));
    // Walls that link nowhere leave the start sector alone.
    KitMap lone = RoomRow(2);
    for (Wall& w : lone.walls) w.otherSector = -1, w.otherWall = -1;
    auto single = LoadMap(lone);
    RecordingRender render;
    EXPECT_EQ(render.DrawScene(single.get(), 1), 1);
    EXPECT_EQ(Drawn(render, *single), (Names{"BeginScene", "S1", "EndScene"}));
}

TEST(Scene, QueuesSpritesAndMaskedWallsAndDrawsThemFarthestFirst) {
    auto art = Tiles();
    KitMap file = RoomRow(3);
    file.walls[1].flags = WallFlag::Masked;  // A's wall to B is masked: one entry for A
    file.walls[5].flags = WallFlag::Masked;  // B's wall to C too
    file.sprites = {MakeSprite(640, 0, 0, kSpriteTile, 0),        // 10 units from the camera
                    MakeSprite(128, 0, 0, kSpriteTile, 0),        // 2 units
                    MakeSprite(2500, -512, 0, kSpriteTile, 2),    // in C
                    MakeSprite(2500, -512, -3072, kSpriteTile, 2)};  // the same, 3 units higher
    auto map = LoadMap(file, art.get());
    RecordingRender render;  // camera at the origin
    EXPECT_EQ(render.DrawScene(map.get(), 0), 3);
    // Masked lists are keyed on their first polygon's first vertex: (16, 0, 0)
    // for A's (distance 256), (32, 0, 0) for B's (1024).
    EXPECT_EQ(Drawn(render, *map), (Names{"BeginScene", "S0", "S1", "S2", "P2", "P3", "M1", "M0", "P0", "P1", "EndScene"}) );
    ASSERT_EQ(render.drawCount, 6);
    std::map<std::pair<int, int>, float> keys;
    for (int i = 0; i < render.drawCount; ++i)
        keys[{render.drawList[i].kind, render.drawList[i].index}] = render.drawList[i].distance;
    auto key = [&](int kind, int index) { return keys[std::make_pair(kind, index)]; };
    EXPECT_FLOAT_EQ(key(0, 0), 100);
    EXPECT_FLOAT_EQ(key(0, 1), 4);
    EXPECT_FLOAT_EQ(key(1, 0), 256);
    EXPECT_FLOAT_EQ(key(1, 1), 1024);
    EXPECT_EQ(key(0, 2), key(0, 3));  // height plays no part
    EXPECT_FLOAT_EQ(key(0, 2), (2500 / 64.0f) * (2500 / 64.0f) + 64);
}

TEST(Scene, SpritesOfUnreachedSectorsAreNeitherTurnedNorDrawn) {
    auto art = Tiles();
    KitMap file = RoomRow(2);
    for (Wall& w : file.walls) w.otherSector = -1, w.otherWall = -1;  // two closed rooms
    file.sprites = {MakeSprite(512, 512, 0, kSpriteTile, 0), MakeSprite(1536, 512, 0, kSpriteTile, 1)};
    auto map = LoadMap(file, art.get());
    const float builtX0 = map->spritePolys[0].first->poly.vertices[0].x;
    const float builtX1 = map->spritePolys[1].first->poly.vertices[0].x;
    RecordingRender render;
    render.yaw = 0;  // the quads were built facing angle 0; yaw 0 turns them
    EXPECT_EQ(render.DrawScene(map.get(), 1), 1);
    EXPECT_EQ(Drawn(render, *map), (Names{"BeginScene", "S1", "P1", "EndScene"}));
    EXPECT_EQ(map->spritePolys[0].first->poly.vertices[0].x, builtX0);
    EXPECT_NE(map->spritePolys[1].first->poly.vertices[0].x, builtX1);
}

TEST(Scene, ACrowdedSceneKeepsEveryEntry) {
    auto art = Tiles();
    KitMap file = RoomRow(1);
    for (int i = 0; i < 5000; ++i)
        file.sprites.push_back(MakeSprite(10 + (i * 7919) % 1000, 10 + i % 1000, 0, kSpriteTile, 0));
    auto map = LoadMap(file, art.get());
    RecordingRender render;
    render.DrawScene(map.get(), 0);
    EXPECT_EQ(render.drawCount, 5000);
    EXPECT_EQ(render.Count("DrawPolyList"), 5001);
    for (int i = 1; i < render.drawCount; ++i) ASSERT_GE(render.drawList[i - 1].distance, render.drawList[i].distance);
    // A second frame starts its list afresh.
    render.ClearLog();
    render.DrawScene(map.get(), 0);
    EXPECT_EQ(render.drawCount, 5000);
}

TEST(Scene, ALongChainOfSectorsIsWalkedInOrder) {
    const int n = 8000;  // 32000 walls, near the format's limit
    auto map = LoadMap(RoomRow(n));
    RecordingRender render;
    EXPECT_EQ(render.DrawScene(map.get(), 0), n);
    const Names drawn = Drawn(render, *map);
    ASSERT_EQ(drawn.size(), static_cast<size_t>(n) + 2);
    for (int s = 0; s < n; ++s) ASSERT_EQ(drawn[s + 1], Named('S', s));
    render.ClearLog();
    EXPECT_EQ(render.DrawScene(map.get(), n - 1), n);
    EXPECT_EQ(Drawn(render, *map)[n], "S0");
}
