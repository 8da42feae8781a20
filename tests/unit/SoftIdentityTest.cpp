// The software renderer's fast paths (one thread, and row bands of every
// count) against the rasteriser as first written: the same frame and the
// same depth buffer, value for value, on every demo level, the stress map
// and a long view down a corridor of many sectors.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "data/Art.h"
#include "data/Groupfile.h"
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

}  // namespace
