// The video modes the RESOLUTION item offers: five built-in modes merged with
// the ones the renderer found, sorted and without repeats.
#pragma once

#include <cstdint>
#include <functional>

#include "render/Render.h"

constexpr int kVideoModeRoom = 64;

extern const int32_t builtinModes[5][2];
extern VideoModeList modes16;
extern VideoModeList modes32;
extern int32_t videoModes[kVideoModeRoom][2];
extern int32_t videoModeCount;
// Bit depth in use, 0 windowed.
extern int32_t currentDepth;

// Fills videoModes from the built-in modes and the two lists: sorted by
// width, then height, repeats removed. At most 64 entries are kept (the
// smallest ones); counts out of range in the lists are read as 0 or 64.
void BuildVideoModeList(const VideoModeList& list16, const VideoModeList& list32);

// The index of (width, height) in videoModes, -1 when it is not there.
int FindVideoMode(int width, int height);

// The next mode from index value, one place in the direction of step (+1 or
// -1) and wrapping at either end, that offered accepts; value when no other
// is accepted.
int StepVideoMode(int value, int step, const std::function<bool(int index)>& offered);
