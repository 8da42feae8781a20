// The main form's creation handler: from open archives to a running loop.
#include <cstring>
#include <exception>

#include "audio/Music.h"
#include "audio/SoundLoading.h"
#include "console/Console.h"
#include "platform/StartupTrace.h"
#include "platform/Terminal.h"
#include "shell/GameData.h"
#include "shell/Main.h"
#include "shell/VideoModes.h"

namespace {
// The tiles made into textures at start, with palette slot 1.
struct TileRange {
    int first, last, borderMode;
};
constexpr TileRange kStatusAndMenuTiles[] = {
    {kStatusBarTile, kStatusBarTile, 1},
    {kMainBannerTile, kMainBannerTile, 2},
    {kPageBannerTile, kPageBannerTile, 2},
    {kLargeDigitTile, kLargeDigitTile + 9, 2},
    {kSmallDigitTile, kSmallDigitTile + 11, 2},  // digits, colon and slash
    {kFontDigitTile, kFontPercent, 2},           // large font
};
constexpr TileRange kCursorTiles = {kCursorTile, kCursorTile + kCursorFrames, 2};  // menu cursor frames
}  // namespace

void TForm1::LoadCommonTextures() {
    for (const TileRange& r : kStatusAndMenuTiles)
        for (int tile = r.first; tile <= r.last; ++tile) art.GetTexture(tile, 1, r.borderMode);
    cursorFrame = 0;
    for (int tile = kCursorTiles.first; tile <= kCursorTiles.last; ++tile)
        art.GetTexture(tile, 1, kCursorTiles.borderMode);
}

void TForm1::FormCreate() {
    SetClientWidth(vidWidth);
    SetClientHeight(vidHeight);
    currentDepth = vidDepth;
    // Full screen always uses the console inside the game window; the
    // terminal is handed back rather than left showing a console that no
    // longer changes.
    if (vidDepth != 0 && !consoleInWindow) {
        ConsoleEndOutputLine();
        TerminalClose();
        consoleInWindow = 1;
    }

    // A full screen that did not take leaves the window as it is, and the
    // settings say so.
    ApplyFramePacing();  // before the renderer, whose GL context takes the swap interval
    currentDepth = MakeRenderer({{driverValue, vidDepth}, {kDriverSoftware, vidDepth}}, vidWidth, vidHeight);
    vidDepth = currentDepth;
    ConsolePrintf("Renderer initialized\n");
    StartupMark("renderer");

    SetWindowProc([this](const WindowMessage& message) { FormWindowProc(message); });

    activeRender->GetVideoModes(&modes16, &modes32);
    BuildVideoModeList(modes16, modes32);
    if (int i = FindVideoMode(vidWidth, vidHeight); i >= 0) resolutionValue = i;

    if (vidDepth != 0) {
        windowedValue = 0;
        bitDepthKind = 5;
        if (vidDepth == 16) bitDepthValue = 0;
        if (vidDepth == 32) bitDepthValue = 1;
    }

    ConsoleSetup(archive.get(), ClientWidth(), ClientHeight(), &art);
    StartupMark("console");

    if (services_.createSoundEngine) sound = services_.createSoundEngine(Handle());
    if (sound) {
        sound->SetMuted(soundValue == 0 ? 1 : 0);
        sound->SetChannelGroup(0, 1);
        sound->SetChannelGroup(1, 2);
    }
    SetMusicMuted(musicValue == 0 ? 1 : 0);
    StartupMark("sound-engine");
    if (voiceArchive)
        for (int i = 0; i < kVoiceClipCount; ++i) voiceSounds[i] = LoadVoice(voiceArchive.get(), i + 1);
    for (int i = 0; i < kSoundSlotCount; ++i) sounds[i] = LoadSound(archive.get(), soundEntryNames[i]);
    ConsolePrintf("Default sounds cached\n");
    StartupMark("sounds");

    art.LoadPalette(0, archive.get(), kPaletteEntry);
    art.LoadPalette(1, archive.get(), kPaletteEntry);
    art.LoadAllArt(archive.get());
    ConsolePrintf("Textures cached\n");
    StartupMark("art");

    try {
        introAnim = std::make_unique<ANMFile>(archive.get(), kIntroAnimation, &art);
        ConsolePrintf("Intro animation loaded\n");
    } catch (const std::exception& e) {
        // Without the film the intro ends at once and the title follows.
        ConsolePrintf("%s\n", e.what());
    }

    StartupMark("intro-film");
    introStarted = 0;
    mode = ModeIntro;
    phase = PhaseIntroFilm;
    strcpy(mapName, "E1L1.MAP");

    LoadCommonTextures();
    ConsolePrintf("Common textures loaded\n");
    StartupMark("textures");

    ConsoleStartClosing();

    if (Application) {
        Application->OnIdle = [this](bool& done) { IdleFrame(done); };
        // Focus reaches FormActivate and FormDeactivate through the form's
        // own window procedure already.
        Application->OnMinimize = [this] { minimized = 1; };
        Application->OnRestore = [this] { minimized = 0; };
    }
    mouse = std::make_unique<CDirectInput>(hInstance, Handle());
    mouseLook = 0;

    // --map: the level is entered as the console's "map" would, and the
    // intro is skipped.
    if (!startMap.empty()) {
        char command[] = "map";
        ExecuteCommand(command, startMap.c_str());
    }
}
