// The RESOLUTION list: built-in modes merged with the renderer's, sorted,
// without repeats, at most 64.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "shell/VideoModes.h"
#include "support/ShellFixture.h"

namespace {
using Modes = std::vector<std::pair<int, int>>;

VideoModeList List(const Modes& modes) {
    VideoModeList l = {};
    for (const auto& [w, h] : modes) {
        l.modes[l.count][0] = w;
        l.modes[l.count][1] = h;
        ++l.count;
    }
    return l;
}

Modes Built() {
    Modes out;
    for (int i = 0; i < videoModeCount; ++i) out.emplace_back(videoModes[i][0], videoModes[i][1]);
    return out;
}

const Modes kBuiltins = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
}  // namespace

TEST(VideoModes, MergedSortedWithoutRepeats) {
    struct Case {
        Modes at16, at32, expected;
    } cases[] = {
        // Every renderer mode is a built-in one: the five, in order.
        {{{1600, 1200}, {1024, 768}, {640, 480}}, {{640, 480}, {800, 600}}, kBuiltins},
        // By width, then height.
        {{{1280, 960}, {1152, 864}},
         {{1280, 960}},
         {{640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 960}, {1280, 1024}, {1600, 1200}}},
        {{}, {}, kBuiltins},
    };
    for (const Case& c : cases) {
        BuildVideoModeList(List(c.at16), List(c.at32));
        EXPECT_EQ(Built(), c.expected);
    }
}

TEST(VideoModes, LongListsAreCutAt64AndBadCountsReadSafely) {
    Modes many16, many32;
    for (int i = 0; i < 64; ++i) {
        many16.emplace_back(2000 + i, 1000);
        many32.emplace_back(100 + i, 100);
    }
    BuildVideoModeList(List(many16), List(many32));
    ASSERT_EQ(videoModeCount, 64);
    // The smallest 64 of the 133 stay: the 64 small 32-bit modes.
    EXPECT_EQ(Built().front(), std::make_pair(100, 100));
    EXPECT_EQ(Built().back(), std::make_pair(163, 100));

    VideoModeList broken = List({{320, 240}});
    broken.count = 1000;  // a renderer that miscounts
    VideoModeList negative = {};
    negative.count = -5;
    BuildVideoModeList(broken, negative);
    // The list holds 64 pairs at most: the five, the real mode and the
    // empty (0, 0) pairs, once.
    EXPECT_EQ(videoModeCount, 7);
}

TEST(VideoModes, StartUpPicksTheStoredModeOrLeavesResolutionAtZero) {
    ShellFixtureOptions options;
    options.offered32 = List({{1152, 864}});
    options.settings = "vid_width=1152\nvid_height=864\n";
    {
        ShellFixture shell(options);
        EXPECT_EQ(shell.form->resolutionValue, 3);
    }
    options.offered32 = List({});
    ShellFixture shell(options);
    EXPECT_EQ(shell.form->resolutionValue, 0);
    // The window still opens at the stored size.
    EXPECT_EQ(shell.form->ClientWidth(), 1152);
    EXPECT_EQ(shell.form->ClientHeight(), 864);
    EXPECT_EQ(shell.form->bitDepthKind, 1);  // greyed while windowed
    EXPECT_EQ(shell.form->bitDepthValue, 0);
}
