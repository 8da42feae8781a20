// The main form's construction (settings, archives) and closing (settings).
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "audio/Music.h"
#include "audio/TempMidi.h"
#include "console/Console.h"
#include "platform/FreeMemory.h"
#include "shell/GameData.h"
#include "shell/Main.h"

InstanceHandle hInstance = nullptr;
int currentSector = -1;
int leftButtonHeld = 0;
int rightButtonHeld = 0;
TForm1* Form1 = nullptr;

namespace {
void ReadSettingsFile(SettingsStore& store, const std::string& path) {
    std::string why;
    if (!store.Load(path, &why))
        ConsolePrintf("Could not read the settings file %.150s (%.80s), using defaults\n", path.c_str(), why.c_str());
}
}  // namespace

TForm1::TForm1(ShellServices services)
    : TForm("Zandrel", 800, 600, 210, 100, services.window),
      Timer1([this] { Timer1Timer(); }, 1000),
      services_(std::move(services)),
      tick_(services_.tick) {
    Form1 = this;
    ResetMenuPages();
    // In the separate console the messages below show at once.
    if (!consoleInWindow) ConsoleSetup(nullptr, 0, 0, nullptr);

    gameDirectory = services_.defaultDirectory;
    flickerRandom = [] { return rand() & 127; };

    settingsPath = services_.settingsPath;
    SettingsStore::RemoveLeftoverTemps(settingsPath);
    RemoveLeftoverMusicFolders();
    SettingsStore settings;
    ReadSettingsFile(settings, settingsPath);
    ReadIntegerSettings(settings, IntegerSettingPlaces());
    ReadIntegerSettings(settings, ViewerSettingPlaces());
    settings.ReadString("directory", gameDirectory);
    if (!services_.dataDirectory.empty()) gameDirectory = services_.dataDirectory;

    OpenedArchives opened = services_.openArchives(gameDirectory, settings);
    archive = std::move(opened.archive);
    ConsolePrintf("Opened zvelta.grp\n");
    voiceArchive = std::move(opened.voiceArchive);
    if (voiceArchive) {
        ConsolePrintf("Opened brom.rts\n");
        if (!voiceArchive->DirectoryFits(kVoiceClipCount))
            ConsolePrintf("The directory of brom.rts does not fit the file: voice clips are missing\n");
    }
}

TForm1::~TForm1() {
    // Everything with a device texture goes before the renderer it lives in,
    // the films also before the art store that holds their palettes.
    consoleAnim.reset();
    introAnim.reset();
    ConsoleFreeResources();
    map.reset();
    art.ReleaseAllTextures();
    if (activeRender == renderer.get()) activeRender = nullptr;
    renderer.reset();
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
    StopMusic();
    SettingsStore settings;
    // Values this form does not write (the directory, anything else in the
    // file) are kept as the file holds them now.
    std::string why;
    if (!settings.Load(settingsPath, &why)) {
        ConsolePrintf("Could not read the settings file %.150s (%.80s), settings not saved\n", settingsPath.c_str(),
                      why.c_str());
        fprintf(stderr, "zandrel: could not read %s (%s), settings not saved\n", settingsPath.c_str(), why.c_str());
        return;
    }
    WriteIntegerSettings(settings, IntegerSettingPlaces());
    WriteIntegerSettings(settings, ViewerSettingPlaces());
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
    // The OpenGL driver's memory for a frame comes and goes; what it frees
    // is handed back now and then, so that a long still view does not keep
    // the highest it ever reached.
    if (++secondsSinceTrim >= 10) {
        secondsSinceTrim = 0;
        ReturnFreeMemory();
    }
}
