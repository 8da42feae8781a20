/*
 * Moves named integers between the settings store and the variables that a list of name and
 * pointer pairs refers to. Reading accepts a value only if it passes the range check for its name
 * and otherwise leaves the variable alone, so the variables must hold their defaults beforehand.
 * Writing stores them as they stand.
 */
#include "shell/Settings.h"

#include <strings.h>

#include "console/Console.h"
#include "platform/SettingsStore.h"

namespace {
// Values the program cannot start with: a window side no window can have
// (the window code would fail on it at every start), a renderer or a depth
// that does not exist.
bool UsableSide(int32_t value) { return value >= 1 && value <= 8192; }
bool UsableDepth(int32_t value) { return value == 0 || value == 16 || value == 32; }

// Names are compared without regard to case. One with no rule here, such as showfps, accepts any
// integer.
bool Usable(const char* name, int32_t value) {
    if (strcasecmp(name, "vid_width") == 0 || strcasecmp(name, "vid_height") == 0) return UsableSide(value);
    if (strcasecmp(name, "renderer") == 0) return value >= 0 && value <= 2;
    if (strcasecmp(name, "vid_depth") == 0) return UsableDepth(value);
    if (strcasecmp(name, "vid_maxfps") == 0) return value >= 0;
    if (strcasecmp(name, "vid_vsync") == 0) return value >= -1 && value <= 1;
    return true;
}
}  // namespace

bool UsableVideoMode(int32_t width, int32_t height, int32_t depth) {
    return UsableSide(width) && UsableSide(height) && UsableDepth(depth);
}

// The pointers lead into this object, so the list must not be used after it is gone, and a copy
// needs its own Places call.
IntegerSettings IntegerSettingValues::Places() {
    return {{{"vid_width", &v[0]},
             {"vid_height", &v[1]},
             {"vid_depth", &v[2]},
             {"renderer", &v[3]},
             {"showfps", &v[4]},
             {"showstats", &v[5]},
             {"sound", &v[6]},
             {"music", &v[7]}}};
}

void ReadIntegerSettings(const SettingsStore& store, std::span<const IntegerSetting> settings) {
    for (const IntegerSetting& s : settings) {
        // Read into a local so the place changes only after both checks: a stored vid_width of
        // 9000 leaves 640 standing and is reported, while a missing one is passed over silently.
        int32_t value = *s.place;
        SettingsStore::Read read = store.ReadInteger(s.name, value);
        if (read == SettingsStore::Read::Ok && Usable(s.name, value)) {
            *s.place = value;
        } else if (read != SettingsStore::Read::Missing) {
            ConsolePrintf("Setting %s is not a usable value (\"%.40s\"), using %d\n", s.name,
                          store.RawValue(s.name).c_str(), *s.place);
        }
    }
}

void WriteIntegerSettings(SettingsStore& store, std::span<const IntegerSetting> settings) {
    for (const IntegerSetting& s : settings) store.WriteInteger(s.name, *s.place);
}
