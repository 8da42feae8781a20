/*
 * Keeps the table of resolutions that menu values index. BuildVideoModeList rewrites it,
 * FindVideoMode turns a size into an index and StepVideoMode walks from one index to the next.
 * Until the first build the count is 0, so a search gives -1 and a step returns its value
 * unchanged. A rebuild can move modes, so an index found earlier may then name another size.
 */
#include "shell/VideoModes.h"

#include <algorithm>
#include <vector>

const int32_t builtinModes[5][2] = {{640, 480}, {800, 600}, {1024, 768}, {1280, 1024}, {1600, 1200}};
VideoModeList modes16 = {};
VideoModeList modes32 = {};
int32_t videoModes[kVideoModeRoom][2] = {};
int32_t videoModeCount = 0;
int32_t currentDepth = 0;

namespace {
int ListCount(const VideoModeList& list) { return std::clamp<int32_t>(list.count, 0, 64); }
}  // namespace

void BuildVideoModeList(const VideoModeList& list16, const VideoModeList& list32) {
    // Merged in full first (up to 133 pairs), so that the cut at 64 keeps
    // the smallest modes and never writes past videoModes.
    std::vector<std::pair<int32_t, int32_t>> merged;
    for (const auto& m : builtinModes) merged.emplace_back(m[0], m[1]);
    for (int i = 0; i < ListCount(list16); ++i) merged.emplace_back(list16.modes[i][0], list16.modes[i][1]);
    for (int i = 0; i < ListCount(list32); ++i) merged.emplace_back(list32.modes[i][0], list32.modes[i][1]);
    std::sort(merged.begin(), merged.end());
    // unique drops just neighbouring repeats, so it relies on the sort above.
    merged.erase(std::unique(merged.begin(), merged.end()), merged.end());
    videoModeCount = static_cast<int32_t>(std::min<size_t>(merged.size(), kVideoModeRoom));
    for (int i = 0; i < videoModeCount; ++i) {
        videoModes[i][0] = merged[i].first;
        videoModes[i][1] = merged[i].second;
    }
}

int FindVideoMode(int width, int height) {
    for (int i = 0; i < videoModeCount; ++i)
        if (videoModes[i][0] == width && videoModes[i][1] == height) return i;
    return -1;
}

int StepVideoMode(int value, int step, const std::function<bool(int index)>& offered) {
    if (videoModeCount <= 0) return value;
    int i = value;
    // The limit on tries ends the search when offered refuses every mode. With 7 modes, a step of
    // -1 from 0 goes to 6.
    for (int tries = 0; tries < videoModeCount; ++tries) {
        i += step;
        if (i < 0) i = videoModeCount - 1;
        if (i >= videoModeCount) i = 0;
        if (offered(i)) return i;
    }
    return value;
}
