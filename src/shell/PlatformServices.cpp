/*
 * Binds the form's services to the platform. PlatformShellServices fills in the paths and hands
 * over callables for the archives, renderer, sound engine, tick and desktop size, so that work
 * happens only when the form calls them. The archive callable leads to OpenPlatformArchives, which
 * needs the group archive and throws StartupExit without it, while the voice archive is optional.
 */
#include "shell/PlatformServices.h"

#include <cstdio>

#include "audio/DirectSoundEngine.h"
#include "console/Console.h"
#include "platform/Tick.h"
#include "platform/WindowMode.h"
#include "render/RenderFactory.h"
#include "shell/ArchiveSearch.h"
#include "shell/DataPaths.h"

OpenedArchives OpenPlatformArchives(std::string& gameDirectory, SettingsStore& settings, bool namedForThisRun) {
    // This platform's fixed place for the archives.
    const std::string fixedDirectory = BundledDataDirectory();
    OpenedArchives opened;
    opened.archive = std::make_unique<GroupFile>();
    switch (FindGroupArchive(*opened.archive, gameDirectory, fixedDirectory, PlatformArchiveDialogs(),
                             namedForThisRun)) {
        case ArchiveSearchResult::Opened: break;
        case ArchiveSearchResult::OpenedFromDialog: {
            // Only a directory found through the dialog is stored. If saving fails, the console
            // says so and start-up goes on, since the archive is already open.
            settings.WriteString("directory", gameDirectory);
            std::string error;
            if (!settings.Save(error)) ConsolePrintf("%.250s\n", error.c_str());
            break;
        }
        case ArchiveSearchResult::Cancelled:
            // No message box; a hint where no dialog could be shown at all.
            fprintf(stderr, "zandrel: zvelta.grp not found; start in the game directory or use --data DIR\n");
            throw StartupExit{1};
        case ArchiveSearchResult::NotFound: throw StartupExit{1};
    }
    opened.voiceArchive = std::make_unique<RTSFile>();
    // A null voiceArchive is how the caller learns that none was found, so the unopened object
    // must not be left in place.
    if (!FindVoiceArchive(*opened.voiceArchive, gameDirectory, fixedDirectory)) opened.voiceArchive.reset();
    return opened;
}

ShellServices PlatformShellServices(const StartupOptions& options) {
    ShellServices s;
    s.settingsPath = options.configPath.empty() ? DefaultSettingsPath() : options.configPath;
    // The fixed place stands in for the stored directory's default too.
    s.defaultDirectory = BundledDataDirectory();
    s.dataDirectory = options.dataDirectory;
    // The flag is captured by value because the callable can outlive the options reference. It is
    // true when a data directory was given.
    s.openArchives = [named = !options.dataDirectory.empty()](std::string& directory, SettingsStore& settings) {
        return OpenPlatformArchives(directory, settings, named);
    };
    s.createRenderer = CreateRender;
    s.createSoundEngine = [](WindowHandle window) -> std::unique_ptr<SoundEngine> {
        return std::make_unique<DirectSoundEngine>(window);
    };
    s.tick = [] { return GetTickCount(); };
    s.usableDesktop = UsableWindowArea;
    return s;
}
