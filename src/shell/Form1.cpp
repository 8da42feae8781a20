// The main form's construction (settings, archives) and closing (settings).
#include <cstdio>
#include <cstring>

#include "console/Console.h"
#include "shell/ArchiveSearch.h"
#include "shell/DataPaths.h"
#include "shell/Main.h"

InstanceHandle hInstance = nullptr;
int currentSector = -1;
TForm1* Form1 = nullptr;

namespace {
void ReadSettingsFile(SettingsStore& store, const std::string& path) {
    if (!store.Load(path)) ConsolePrintf("Could not read the settings file %.200s, using defaults\n", path.c_str());
}
}  // namespace

TForm1::TForm1(const StartupOptions& options)
    : TForm("Zandrel", 800, 600, 210, 100), Timer1([this] { Timer1Timer(); }, 1000) {
    Form1 = this;
    // In the separate console the messages below show at once.
    if (!consoleInWindow) ConsoleSetup(nullptr, 0, 0, nullptr);

    // This platform's fixed place for the archives stands in for the
    // stored directory's default too.
    const std::string fixedDirectory = BundledDataDirectory();
    gameDirectory = fixedDirectory;
    strcpy(mapName, "E1L1.MAP");

    settingsPath = options.configPath.empty() ? DefaultSettingsPath() : options.configPath;
    SettingsStore settings;
    ReadSettingsFile(settings, settingsPath);
    ReadIntegerSettings(settings, IntegerSettingPlaces());
    settings.ReadString("directory", gameDirectory);
    if (!options.dataDirectory.empty()) gameDirectory = options.dataDirectory;

    archive = std::make_unique<GroupFile>();
    switch (FindGroupArchive(*archive, gameDirectory, fixedDirectory, PlatformArchiveDialogs(),
                             !options.dataDirectory.empty())) {
        case ArchiveSearchResult::Opened: break;
        case ArchiveSearchResult::OpenedFromDialog: {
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
    ConsolePrintf("Opened zvelta.grp\n");

    voiceArchive = std::make_unique<RTSFile>();
    if (FindVoiceArchive(*voiceArchive, gameDirectory, fixedDirectory))
        ConsolePrintf("Opened brom.rts\n");
    else
        voiceArchive.reset();
}

TForm1::~TForm1() {
    // The console's background film holds a palette slot of art and a
    // device texture: it goes before either.
    ConsoleFreeResources();
    if (Form1 == this) Form1 = nullptr;
}

IntegerSettings TForm1::IntegerSettingPlaces() {
    return {{{"vid_width", &vidWidth},
             {"vid_height", &vidHeight},
             {"vid_depth", &vidDepth},
             {"renderer", &driverValue},
             {"showfps", &showFps},
             {"showstats", &showStats},
             {"sound", &soundValue},
             {"music", &musicValue}}};
}

void TForm1::FormClose() {
    // The music is stopped here (and its temporary file deleted) once the
    // music player exists.
    SettingsStore settings;
    // Values this form does not write (the directory, anything else in the
    // file) are kept as the file holds them now.
    if (!settings.Load(settingsPath)) {
        ConsolePrintf("Could not read the settings file %.200s, settings not saved\n", settingsPath.c_str());
        fprintf(stderr, "zandrel: could not read %s, settings not saved\n", settingsPath.c_str());
        return;
    }
    WriteIntegerSettings(settings, IntegerSettingPlaces());
    std::string error;
    if (!settings.Save(error)) {
        // The console may close with the program: say it where it stays.
        ConsolePrintf("%.250s\n", error.c_str());
        fprintf(stderr, "zandrel: %s\n", error.c_str());
    }
}

void TForm1::Timer1Timer() {
    fps = frameCount;
    frameCount = 0;
}
