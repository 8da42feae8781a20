// The form's settings in the settings file: eight integers and the game
// directory, read once at start and written once at close.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class SettingsStore;

struct IntegerSetting {
    const char* name;
    int32_t* place;
};

// The eight integer values in their fixed order: vid_width, vid_height,
// vid_depth, renderer, showfps, showstats, sound, music.
using IntegerSettings = std::array<IntegerSetting, 8>;

// The eight values on their own, with their defaults, for code that reads
// a settings file without a form.
struct IntegerSettingValues {
    // vid_width, vid_height, vid_depth, renderer, showfps, showstats, sound, music
    int32_t v[8] = {640, 480, 0, 2, 1, 1, 1, 1};
    IntegerSettings Places();
};

// Reads each value that exists into its place; one that does not parse, or
// that the program cannot start with (a window side outside 1 to 8192, a
// renderer outside 0 to 2, a depth other than 0, 16 and 32, a negative
// vid_maxfps, a vid_vsync other than -1, 0 and 1), keeps its
// place's value and the console says so.
void ReadIntegerSettings(const SettingsStore& store, std::span<const IntegerSetting> settings);
// Whether a window of this size and depth can be asked for at all.
bool UsableVideoMode(int32_t width, int32_t height, int32_t depth);
void WriteIntegerSettings(SettingsStore& store, std::span<const IntegerSetting> settings);
