// What the main form is given rather than makes itself: the settings file,
// the archive search, the renderer and sound engine factories, the clock,
// and whether it has a window. The program entry fills it with the
// platform's real ones; tests with the demo archive, recording devices and
// a tick they move by hand.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/Handles.h"
#include "platform/SettingsStore.h"
#include "render/RenderFactory.h"

class GroupFile;
class RTSFile;
class SoundEngine;

// The archives start-up opened; voiceArchive is null when none was found.
struct OpenedArchives {
    std::unique_ptr<GroupFile> archive;
    std::unique_ptr<RTSFile> voiceArchive;
};

// Finds and opens the archives from the game directory the settings gave.
// May change gameDirectory (the user located it) and then store it in the
// settings. Throws StartupExit when start-up cannot go on.
using ArchiveOpener = std::function<OpenedArchives(std::string& gameDirectory, SettingsStore& settings)>;

// Creates the sound engine for a window.
using SoundEngineFactory = std::function<std::unique_ptr<SoundEngine>(WindowHandle window)>;

// The largest client area a window can have on the desktop of window;
// false when it cannot be told.
using DesktopArea = std::function<bool(WindowHandle window, int& width, int& height)>;

// The millisecond tick every timing of the form measures with.
using TickSource = std::function<uint32_t()>;

struct ShellServices {
    std::string settingsPath;      // the settings file, read at start, written at close
    std::string defaultDirectory;  // the game directory when the settings name none
    std::string dataDirectory;     // stands in for the stored directory this run ("" for none)
    ArchiveOpener openArchives;
    // Null, or not ready: at start-up the software renderer stands in, on a
    // switch the previous renderer (then the software one).
    RenderFactory createRenderer;
    SoundEngineFactory createSoundEngine;
    TickSource tick;
    DesktopArea usableDesktop;     // null: any window size fits
    bool window = true;            // false: the form has no window (tests)
};

// Thrown by the form's construction when start-up cannot go on; the program
// then ends with this exit code.
struct StartupExit {
    int code;
};
