// The software renderer's fast paths (one thread, and row bands of every
// count) against the rasteriser as first written: the same frame and the
// same depth buffer, value for value, on every demo level, the stress map
// and a long view down a corridor of many sectors; and the bands against
// one thread on one-room views of long outlines, whose one list the bands
// cut into pieces by its length.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/Art.h"
#include "data/GroupFile.h"
#include "kit/BenchMaps.h"
#include "kit/DemoMaps.h"
#include "kit/LevelParts.h"
#include "map/Map.h"
#include "render/MapStart.h"
#include "shell/GameData.h"
#include "support/ReferenceSoft.h"

namespace {

struct View {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<View> Views() {
    std::vector<View> views;
    for (KitEntry& e : BuildDemoMaps()) views.push_back({e.name, std::move(e.bytes)});
    views.push_back({"corridor.map", WriteMap(BuildCorridorMap(1000))});
    return views;
}

// Differences between two frames, as "n pixels, m depth values".
std::string Unlike(const ReferenceFrame& a, const ReferenceFrame& b) {
    if (a.pixels.size() != b.pixels.size()) return "sizes differ";
    size_t pixels = 0, depth = 0;
    for (size_t i = 0; i < a.pixels.size(); ++i) pixels += a.pixels[i] != b.pixels[i], depth += a.depth[i] != b.depth[i];
    return pixels + depth == 0 ? "" : std::to_string(pixels) + " pixels, " + std::to_string(depth) + " depth values";
}

TEST(SoftIdentity, FramesAndDepthMatchTheReferenceOnEveryView) {
    GroupFile archive;
    ASSERT_TRUE(archive.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    // Odd sizes too, so that bands and runs end off their usual boundaries.
    struct Size { int w, h; } sizes[] = {{640, 480}, {333, 217}};
    for (const View& view : Views()) {
        for (const Size& size : sizes) {
            ReferenceFrame want;
            int32_t wantStats[3] = {};
            for (int threads : {1, 2, 3, 8}) {
                RecordingSoftRender render(nullptr, nullptr, size.w, size.h, 0);
                render.SetRasterThreads(threads);
                activeRender = &render;
                auto art = std::make_unique<Art>();
                art->LoadPalette(0, &archive, kPaletteEntry);
                art->LoadPalette(1, &archive, kPaletteEntry);
                art->LoadAllArt(&archive);
                Map map(view.bytes.data(), view.bytes.size(), view.name.c_str(), art.get());
                PlaceAtMapStart(render, map);
                // Two frames: the one compared must have been cleared, and
                // turned and tilted off the start so that the view is not
                // square to the walls.
                for (int frame = 0; frame < 2; ++frame) {
                    render.drawn.clear();
                    render.TurnYaw(0.35f);
                    render.SetPitch(frame ? -0.15f : 0.1f);
                    render.BeginFrame();
                    render.DrawScene(&map, map.startSector);
                    render.EndFrame();
                }
                ReferenceFrame got = FrameOf(render);
                // The bands count what they draw as the single pass does.
                int32_t stats[3];
                render.GetStats(stats);
                if (threads == 1) std::copy(stats, stats + 3, wantStats);
                EXPECT_TRUE(std::equal(stats, stats + 3, wantStats)) << view.name << ", " << threads << " threads";
                if (threads == 1) {
                    want = DrawReference(render);
                    size_t lit = 0;
                    for (uint16_t p : want.pixels) lit += p != 0;
                    EXPECT_GT(lit, want.pixels.size() / 2) << view.name;
                }
                EXPECT_EQ(Unlike(got, want), "") << view.name << " " << size.w << "x" << size.h << ", " << threads
                                                 << " threads";
                art.reset();
                activeRender = nullptr;
            }
        }
    }
}

// One room's map drawn at one size by a renderer of its own.
struct Drawer {
    std::unique_ptr<RecordingSoftRender> render;
    std::unique_ptr<Art> art;
    std::unique_ptr<Map> map;
    Drawer(GroupFile& archive, const std::vector<uint8_t>& bytes, int w, int h, int threads)
        : render(std::make_unique<RecordingSoftRender>(nullptr, nullptr, w, h, 0)), art(std::make_unique<Art>()) {
        render->SetRasterThreads(threads);
        activeRender = render.get();
        art->LoadPalette(0, &archive, kPaletteEntry);
        art->LoadPalette(1, &archive, kPaletteEntry);
        art->LoadAllArt(&archive);
        map = std::make_unique<Map>(bytes.data(), bytes.size(), "room.map", art.get());
        PlaceAtMapStart(*render, *map);
        activeRender = nullptr;
    }
    ~Drawer() {
        activeRender = render.get();
        map.reset();
        art.reset();
        activeRender = nullptr;
    }
    // The next frame, turned a little further than the last.
    ReferenceFrame Frame(float pitch) {
        activeRender = render.get();
        render->drawn.clear();
        render->TurnYaw(0.35f);
        render->SetPitch(pitch);
        render->BeginFrame();
        render->DrawScene(map.get(), map->startSector);
        render->EndFrame();
        activeRender = nullptr;
        return FrameOf(*render);
    }
};

TEST(SoftIdentity, BandsDrawOneThreadsFrameOnOneRoomViews) {
    GroupFile archive;
    ASSERT_TRUE(archive.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    struct Room {
        const char* name;
        KitMap (*build)(int);
    } rooms[] = {{"star", BuildStarRoom}, {"comb", BuildCombRoom}, {"spiral", BuildSpiralRoom}};
    struct Size { int w, h; } sizes[] = {{640, 480}, {1280, 1024}, {333, 217}};
    for (const Room& room : rooms) {
        for (int points : {1000, 3000, 8000}) {
            const std::vector<uint8_t> bytes = WriteMap(room.build(points));
            for (const Size& size : sizes) {
                Drawer one(archive, bytes, size.w, size.h, 1);
                std::vector<std::unique_ptr<Drawer>> banded;
                for (int threads : {3, 8}) banded.push_back(std::make_unique<Drawer>(archive, bytes, size.w, size.h, threads));
                // Frames in turn, each view a little further round: the
                // first pass cuts runs knowing nothing of the view, the
                // later ones from the last pass's size.
                for (int frame = 0; frame < 3; ++frame) {
                    const float pitch = frame % 2 ? -0.15f : 0.1f;
                    const ReferenceFrame want = one.Frame(pitch);
                    int32_t wantStats[3];
                    one.render->GetStats(wantStats);
                    const size_t lit = std::count_if(want.pixels.begin(), want.pixels.end(), [](uint16_t p) { return p != 0; });
                    EXPECT_GT(lit, want.pixels.size() / 2) << room.name << " of " << points;
                    for (auto& drawer : banded) {
                        const ReferenceFrame got = drawer->Frame(pitch);
                        int32_t stats[3];
                        drawer->render->GetStats(stats);
                        const std::string where = std::string(room.name) + " of " + std::to_string(points) + " at " +
                                                  std::to_string(size.w) + "x" + std::to_string(size.h) + ", " +
                                                  std::to_string(drawer->render->RasterThreads()) + " threads, frame " +
                                                  std::to_string(frame);
                        EXPECT_TRUE(std::equal(stats, stats + 3, wantStats)) << where;
                        EXPECT_EQ(Unlike(got, want), "") << where;
                    }
                }
            }
        }
    }
}

// Bands are handed out costliest first by the last cleared pass: a
// renderer whose frame changes size meets bands of another count, and
// costs of another layout, and must still draw every band once.
TEST(SoftIdentity, BandsDrawOneThreadsFrameAcrossSizeChanges) {
    GroupFile archive;
    ASSERT_TRUE(archive.Open((std::string(ZANDREL_BUILD_DATA_DIR) + "/zvelta.grp").c_str()));
    const std::vector<uint8_t> bytes = WriteMap(BuildStarRoom(3000));
    struct Size { int w, h; } sizes[] = {{640, 480}, {1280, 1024}, {333, 217}, {640, 480}, {320, 1000}};
    Drawer one(archive, bytes, sizes[0].w, sizes[0].h, 1);
    Drawer banded(archive, bytes, sizes[0].w, sizes[0].h, 8);
    for (const Size& size : sizes) {
        one.render->ChangeResolution(size.w, size.h, 0);
        banded.render->ChangeResolution(size.w, size.h, 0);
        // Two frames a size: the second orders its bands by the first's costs.
        for (int frame = 0; frame < 2; ++frame) {
            const float pitch = frame ? -0.15f : 0.1f;
            const ReferenceFrame want = one.Frame(pitch);
            EXPECT_GT(std::count_if(want.pixels.begin(), want.pixels.end(), [](uint16_t p) { return p != 0; }),
                      static_cast<long>(want.pixels.size() / 2));
            EXPECT_EQ(banded.render->RasterThreads(), 8);
            EXPECT_EQ(Unlike(banded.Frame(pitch), want), "")
                << size.w << "x" << size.h << ", frame " << frame;
        }
    }
}

}  // namespace
