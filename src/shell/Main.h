// The main form and the shell's process-wide state.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "audio/RTSFile.h"
#include "audio/Sound.h"
#include "data/Anm.h"
#include "data/Art.h"
#include "data/GroupFile.h"
#include "input/CDirectInput.h"
#include "input/Gamepad.h"
#include "map/Map.h"
#include "platform/Forms.h"
#include "platform/Handles.h"
#include "platform/SettingsStore.h"
#include "platform/WindowMessage.h"
#include "render/Render.h"
#include "shell/FrameLimiter.h"
#include "shell/Menu.h"
#include "shell/Settings.h"
#include "shell/ShellServices.h"
#include "shell/StartView.h"

extern InstanceHandle hInstance;
extern int currentSector;  // sector holding the viewpoint, -1 when none
// Latches of mouse buttons 0 and 1 while steering.
extern int leftButtonHeld;
extern int rightButtonHeld;

// What this platform adds to the command line for the form.
struct StartupOptions {
    std::string configPath;     // the settings file ("" for the default one)
    std::string dataDirectory;  // stands in for the stored directory this run ("" for none)
    std::string startMap;       // --map: entered once start-up is done ("" for the intro)
};

// Program modes.
enum : uint8_t {
    ModeIntro = 0,
    ModeTitle = 1,
    ModePlay = 2,
    ModeAnim = 3,
    ModeLoadMap = 4,
    ModeMenu = 5,
};

// Phases: the step within a mode. Their values are what the program has
// always stored and compared; each belongs to the modes named beside it.
enum : uint8_t {
    PhaseIntroFilm = 0,         // intro: the film plays
    PhaseIntroFade = 1,         // intro: the film fades out
    PhaseTitleFadeIn = 2,       // title: the picture fades in
    PhaseTitlePause = 3,        // title: the picture alone
    PhaseTitleFirstPiece = 4,   // title: the first logo piece grows
    PhaseTitleSecondPiece = 5,  // title: the second logo piece grows
    PhaseTitleHold = 6,         // title: both pieces shown
    PhaseTitleFadeOut = 7,      // title: everything fades out
    PhaseFlying = 8,            // play: the viewpoint moves
    PhaseInGameMenu = 9,        // play: the in-game menu over the scene
    PhaseMenu = 10,             // menu: a page of the main menu
    PhaseNewGameWait = 11,      // menu or play: a new game waits to load
};

// A renderer to make: its DRIVER value and the depth (0 windowed).
struct RendererAttempt {
    int driver;
    int depth;
};

class TForm1 : public TForm {
public:
    // Reads the settings and opens the archives through the services.
    explicit TForm1(ShellServices services);
    ~TForm1() override;

    // The form's events.
    void FormCreate() override;
    void FormClose() override;
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClick() override;
    void FormKeyDown(uint16_t& key, ShiftState shift) override;
    void FormKeyPress(char& key) override;
    void FormWindowProc(const WindowMessage& message);
    void Timer1Timer();
    void IdleFrame(bool& done);

    // The frame function of each mode; each runs inside a begun frame.
    void IntroFrame();
    void TitleFrame();
    void PlayFrame();
    void AnimFrame();
    void LoadMapFrame();

    // Parts of the play frame.
    void SteerViewpoint(int dx, int dy);
    void FlickerLights(int random);
    void TrackSector();
    void RestoreSectorColours(int sector);
    void MarkSector(int sector);

    // Re-applies vidWidth, vidHeight and vidDepth, keeping the viewpoint.
    void VideoRestart();
    // The picture follows the window's client size (shell/WindowSize.cpp):
    // through VideoRestart's path, stored as vid_width and vid_height
    // unless the window covers the desktop.
    void FollowWindowSize();
    // Alt+Enter: full screen in a mode of the window's size, else in the
    // desktop's own mode; from either back to the window.
    void ToggleFullScreen();
    bool resizePending = false;  // a Resized message came; the next frame follows it
    // Frame pacing: vid_maxfps and vid_vsync (shell/ViewerCommands.cpp).
    int32_t maxFps = 0;     // 0: as many frames as the loop runs
    int32_t vidVsync = -1;  // -1: the driver's choice, 0 off, 1 on
    FrameLimiter frameLimiter;
    void ApplyFramePacing();
    // vid_maxfps and vid_vsync, kept in the settings file beside the eight.
    std::array<IntegerSetting, 2> ViewerSettingPlaces() { return {{{"vid_maxfps", &maxFps}, {"vid_vsync", &vidVsync}}}; }
    // The command interpreter: command is lowered in place; argument is null
    // when the line had no blank after the command.
    void ExecuteCommand(char* command, const char* argument);
    // Splits a completed console line and runs it. Returns false when the
    // line held nothing, or a command with an argument (the caller stops
    // there); true for a command alone.
    bool RunConsoleLine(char* line);
    // A new game with skill 1 to 4 from the skill page.
    void StartNewGame(int skill);

    // Where the program is, for going back there after a console film or a
    // new game whose level did not load: the mode, its phase and the depth
    // of the menu page shown.
    struct Place {
        uint8_t mode;
        uint8_t phase;
        int32_t menuDepth;
    };
    Place Here() const { return {mode, phase, menuDepth}; }
    void GoBackTo(const Place& place) {
        mode = place.mode;
        phase = place.phase;
        menuDepth = place.menuDepth;
    }
    Place animReturn = {ModePlay, PhaseFlying, 0};
    Place newGameReturn = {ModeMenu, PhaseMenu, 0};

    // The card shown while a map loads.
    void DrawTitleCard();

    // The eight integer settings with their places.
    IntegerSettings IntegerSettingPlaces();
    // The millisecond tick the form measures with.
    uint32_t Now() const { return tick_(); }

    // ---- Menus and status display: drawn by the menu code.
    void MenuFrame();
    void DrawMenu();
    void MenuKey(uint16_t key);
    void MenuTypeChar(char c);
    void DrawStatistics(int sectorsDrawn);
    void DrawStatusBar();
    void DrawFpsLine();
    void DrawBigTextCentred(int x, int y, uint32_t colour, const char* text);
    MenuItem* MainMenuPage();
    MenuItem* InGameMenuPage();
    // ---- end of the menu code's part

    TTimer Timer1;
    uint8_t minimized = 0;
    std::unique_ptr<GroupFile> archive;
    std::unique_ptr<RTSFile> voiceArchive;
    Art art;
    int32_t lookupPalette = -1;
    std::unique_ptr<Map> map;
    std::unique_ptr<CDirectInput> mouse;
    int32_t mouseLook = 0;
    std::unique_ptr<SoundEngine> sound;
    SoundSample* voiceSounds[10] = {};
    SoundSample* sounds[19] = {};  // owned by the sound loaders' cache
    std::unique_ptr<ANMFile> consoleAnim;
    std::unique_ptr<ANMFile> introAnim;
    int32_t frameCount = 0;
    int32_t fps = 0;
    int32_t secondsSinceTrim = 0;  // timer ticks since free memory was last handed back
    int32_t showFps = 1;
    int32_t showStats = 1;
    int32_t markCurSect = 0;
    int32_t vidWidth = 640;
    int32_t vidHeight = 480;
    int32_t vidDepth = 0;
    int32_t introStarted = 0;
    uint32_t phaseTime = 0;
    int32_t menuCursor = 0;
    int32_t cursorFrame = 0;
    int32_t cursorStack[4] = {};
    MenuItem* menu = nullptr;
    MenuItem* menuStack[4] = {};
    MenuItem* menuItem = nullptr;
    int32_t menuDepth = 0;
    int32_t episode = 1;
    char mapName[256] = {};
    // A path of this platform can be longer than 255 characters.
    std::string gameDirectory;
    uint8_t mode = ModeIntro;
    uint8_t previousMode = ModeIntro;
    uint8_t phase = PhaseIntroFilm;

    // The values of the options menu's items that start-up and the
    // settings read and write; the menu pages show and change them.
    // They are the items' own fields.
    int32_t& driverValue = DriverItem().itemValue;        // DRIVER: 0 Direct3D, 1 OpenGL, 2 software
    int32_t& soundValue = SoundItem().itemValue;          // SOUND
    int32_t& musicValue = MusicItem().itemValue;          // MUSIC
    int32_t& resolutionValue = ResolutionItem().itemValue;  // RESOLUTION: an index into videoModes
    int32_t& windowedValue = WindowedItem().itemValue;    // WINDOWED
    int32_t& bitDepthValue = BitDepthItem().itemValue;    // BIT DEPTH: 0 16 bits, 1 32 bits
    int32_t& bitDepthKind = BitDepthItem().itemKind;      // BIT DEPTH's item kind: 1 greyed, 5 selectable

    // The renderer activeRender points at, and its DRIVER value.
    std::unique_ptr<Render> renderer;
    int32_t rendererDriver = 2;
    // Whether a window of this client size fits the usable desktop (always
    // when the desktop cannot say): windowed mode offers only such sizes.
    bool WindowFits(int width, int height) const;
    // The level --map asks for: FormCreate ends with the console's "map".
    std::string startMap;
    // The light flicker's source of 0..127, one draw per frame.
    std::function<int()> flickerRandom;

    // Flight by held keys and pads, the pads' menu buttons, --pos and
    // --angles (shell/Controls.cpp), and the console's "pos"
    // (shell/PosCommand.cpp).
    // Once a frame, before the mode's frame.
    void ControlsFrame();
    // In a level and not in a menu or the console: keys and pads steer.
    bool Flying() const;
    // Moves the viewpoint as demand asks for ms milliseconds.
    void Fly(const FlightDemand& demand, uint32_t ms);
    // Handles the pad buttons that went down as the keys they stand for.
    void PadButtons(uint32_t pressed);
    // A key pressed and let go, as the window would deliver it.
    void PressKey(uint16_t key);
    void PosCommand(const char* argument);
    void ApplyStartView();
    // Whether a virtual key is held (null: the keyboard's).
    std::function<bool(uint16_t)> keyHeld;
    std::unique_ptr<Gamepad> gamepad;  // made with the first frame when there is a window
    uint32_t flightClock = 0;          // the tick of the last flight step
    bool flightClockRunning = false;   // whether the last frame flew
    // Where the level --map enters starts the viewpoint, once.
    StartView startView;

    // The settings file (this platform's registry key).
    std::string settingsPath;

    // Menus and status display (shell/Menu*.cpp, StatusDisplay.cpp,
    // SwitchRenderer.cpp), beside the entry points above.
    // Saves the current page and cursor on the stack and shows another.
    void OpenMenuPage(MenuItem* page, int cursor = 0);
    // menuItem = the item, then its action if it has one.
    void RunMenuItem(MenuItem& item);
    // vidWidth, vidHeight, vidDepth from the RESOLUTION, WINDOWED and BIT
    // DEPTH values.
    void VideoSettingsFromOptions();
    void SwitchRenderer();
    void DrawNumber(int x, int y, int number);
    void DrawSmallText(int x, int y, uint32_t colour, const char* text);
    void DrawBigText(int x, int y, uint32_t colour, const char* text);
    // The item actions that reach the form's devices.
    void BackToTitle();
    void SoundSwitched();
    void MusicSwitched();
    // The films' device textures around a renderer switch.
    void ReleaseFilmTextures();
    void RecreateFilmTextures();

private:
    // The form's use of its devices, each a no-op while the device is
    // missing: the sound engine, the music, the mouse, the intro film and
    // the console panel.
    void PlaySlot(int slot, int group);
    void PlayVoice(int index, int group);
    void SelectFormMusic(const char* entry);  // throws MessageError
    void StartFormMusic();
    void StopFormMusic();
    void ReadMouse(int32_t motion[4], int32_t buttons[8]);
    void AcquireMouse();
    void UnacquireMouse();
    int NextIntroFrame();
    int IntroFrameNumber() const;
    void SeekIntroFrame(int frame);
    void DrawIntroPicture(uint32_t colour);
    void StartConsoleAnim(const char* entry);
    void StopConsoleAnim();
    void DrawConsole();
    void TakeScreenshot();
    void SaveScreenshot();
    bool screenshotPending = false;
    // Shows the window for a depth (0 windowed) and points the renderer at it.
    void ShowForDepth(int depth);
    // VideoRestart's work once the mode is known to be one to try.
    void ApplyVideoMode(int width, int height, int depth);
    // The window's client size, set only where it differs (a window over
    // the desktop keeps its windowed size to go back to).
    void FitClientTo(int width, int height);
    // The extension commands (shell/ViewerCommands.cpp); false when command
    // is none of them.
    bool ExecuteViewerCommand(const char* command, const char* argument);
    // Alt+Enter and F12 in every mode (shell/ViewerKeys.cpp); true when
    // the key was one of them.
    bool ViewerKey(uint16_t key, ShiftState shift);

    // Makes the first renderer of attempts that can be made and is ready the
    // active one at width x height, the software renderer when none is (it
    // ends every list). driverValue and rendererDriver then name it, and the
    // console says why when it is not the first. Returns the depth in use:
    // the attempt's, or 0 when its full screen did not take.
    int MakeRenderer(std::initializer_list<RendererAttempt> attempts, int width, int height);
    // The settings the next start uses: the mode in use.
    void StoreModeInUse();
    // The RESOLUTION, WINDOWED and BIT DEPTH items from the mode in use.
    void ShowModeInOptions();
    void LoadCommonTextures();

    ShellServices services_;
    TickSource tick_;
};

// The one main form.
extern TForm1* Form1;
