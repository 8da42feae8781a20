// The real services of the running program: the settings file, the archive
// search with its file dialog, the renderers on the window, the system tick.
#pragma once

#include "shell/Main.h"

ShellServices PlatformShellServices(const StartupOptions& options);

// The platform's archive search: the working directory, the game directory,
// the bundled data directory, then the file dialog. namedForThisRun: the
// game directory came from --data.
OpenedArchives OpenPlatformArchives(std::string& gameDirectory, SettingsStore& settings, bool namedForThisRun);
