// The main form: its events, the frame functions of its modes and the work
// they share. Its state is in the parts it is made of, one header each:
// FormFiles (settings file, archives, art), FormDevices (sound, mouse,
// pads, renderer, video mode), FormModes (mode, phase, intro film),
// FormMenus (menu pages, options values, status display) and FormPlay (the
// level flown). The member bodies are in the shell's files of one job each.
#pragma once

#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>

#include "input/FlightDemand.h"
#include "platform/Forms.h"
#include "platform/Handles.h"
#include "platform/WindowMessage.h"
#include "shell/FormDevices.h"
#include "shell/FormFiles.h"
#include "shell/FormMenus.h"
#include "shell/FormModes.h"
#include "shell/FormPlay.h"
#include "shell/Menu.h"
#include "shell/Settings.h"
#include "shell/ShellServices.h"

extern InstanceHandle hInstance;

// What this platform adds to the command line for the form.
struct StartupOptions {
    std::string configPath;     // the settings file ("" for the default one)
    std::string dataDirectory;  // stands in for the stored directory this run ("" for none)
    std::string startMap;       // --map: entered once start-up is done ("" for the intro)
};

class TForm1 : public TForm,
               public FormFiles,
               public FormDevices,
               public FormModes,
               public FormMenus,
               public FormPlay {
public:
    // Reads the settings and opens the archives through the services.
    explicit TForm1(ShellServices services);
    ~TForm1() override;

    // The form's events.
    void FormCreate() override;
    void FormClose() override;
    void FormKeyDown(uint16_t& key, ShiftState shift) override;
    void FormKeyPress(char& key) override;
    void Timer1Timer();
    void IdleFrame(bool& done);
    // The millisecond tick the form measures with.
    uint32_t Now() const { return tick_(); }

    // The command interpreter: command is lowered in place; argument is null
    // when the line had no blank after the command.
    void ExecuteCommand(char* command, const char* argument);
    // Splits a completed console line and runs it. Returns false when the
    // line held nothing, or a command with an argument (the caller stops
    // there); true for a command alone.
    bool RunConsoleLine(char* line);

    // ---- Play (shell/PlayFrame.cpp, Controls.cpp, LevelChange.cpp).
    void SteerViewpoint(int dx, int dy);
    void FlickerLights(int random);
    // A new game with skill 1 to 4 from the skill page.
    void StartNewGame(int skill);

    // ---- Menus and status display (shell/Menu*.cpp, StatusDisplay.cpp).
    void MenuFrame();
    void DrawMenu();
    void MenuKey(uint16_t key);
    void MenuTypeChar(char c);
    MenuItem* MainMenuPage();
    MenuItem* InGameMenuPage();
    // Saves the current page and cursor on the stack and shows another.
    void OpenMenuPage(MenuItem* page, int cursor = 0);
    void DrawStatistics(int sectorsDrawn);
    void DrawStatusBar();
    void DrawFpsLine();
    void DrawNumber(int x, int y, int number);
    void DrawSmallText(int x, int y, uint32_t colour, const char* text);
    void DrawBigText(int x, int y, uint32_t colour, const char* text);
    void DrawBigTextCentred(int x, int y, uint32_t colour, const char* text);
    // The item actions that reach the form's devices.
    void BackToTitle();
    void SoundSwitched();
    void MusicSwitched();

    // ---- Video and renderer (shell/VideoRestart.cpp, SwitchRenderer.cpp).
    // vidWidth, vidHeight, vidDepth from the RESOLUTION, WINDOWED and BIT
    // DEPTH values.
    void VideoSettingsFromOptions();
    // Re-applies vidWidth, vidHeight and vidDepth, keeping the viewpoint.
    void VideoRestart();
    void SwitchRenderer();

private:
    // The window's other events, which reach the form only through TForm.
    void FormActivate() override;
    void FormDeactivate() override;
    void FormClick() override;
    void FormWindowProc(const WindowMessage& message);

    // The frame function of each mode; each runs inside a begun frame.
    void IntroFrame();
    void TitleFrame();
    void PlayFrame();
    void AnimFrame();
    void LoadMapFrame();
    // The card shown while a map loads.
    void DrawTitleCard();

    Place Here() const { return {mode, phase, menuDepth}; }
    void GoBackTo(const Place& place) {
        mode = place.mode;
        phase = place.phase;
        menuDepth = place.menuDepth;
    }

    // The eight integer settings with their places.
    IntegerSettings IntegerSettingPlaces();
    // vid_maxfps and vid_vsync, kept in the settings file beside the eight.
    std::array<IntegerSetting, 2> ViewerSettingPlaces() { return {{{"vid_maxfps", &maxFps}, {"vid_vsync", &vidVsync}}}; }
    void ApplyFramePacing();
    // The extension commands (shell/ViewerCommands.cpp); false when command
    // is none of them.
    bool ExecuteViewerCommand(const char* command, const char* argument);
    // Alt+Enter and F12 in every mode (shell/ViewerKeys.cpp); true when
    // the key was one of them.
    bool ViewerKey(uint16_t key, ShiftState shift);

    // ---- Play.
    void TrackSector();
    void RestoreSectorColours(int sector);
    void MarkSector(int sector);
    // Flight by held keys and pads, the pads' menu buttons, --pos and
    // --angles (shell/Controls.cpp), and the console's "pos"
    // (shell/PosCommand.cpp). Once a frame, before the mode's frame.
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

    // ---- Menus.
    // menuItem = the item, then its action if it has one.
    void RunMenuItem(MenuItem& item);

    // ---- Devices, each a no-op while the device is missing: the sound
    // engine, the music, the mouse, the intro film and the console panel
    // (shell/DeviceUse.cpp, ConsoleAnim.cpp, Screenshot.cpp).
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
    // The films' device textures around a renderer switch.
    void ReleaseFilmTextures();
    void RecreateFilmTextures();

    // ---- Video, window and renderer (shell/VideoRestart.cpp,
    // WindowSize.cpp, MakeRenderer.cpp).
    // The picture follows the window's client size (shell/WindowSize.cpp):
    // through VideoRestart's path, stored as vid_width and vid_height
    // unless the window covers the desktop.
    void FollowWindowSize();
    // Alt+Enter: full screen in a mode of the window's size, else in the
    // desktop's own mode; from either back to the window.
    void ToggleFullScreen();
    // Whether a window of this client size fits the usable desktop (always
    // when the desktop cannot say): windowed mode offers only such sizes.
    bool WindowFits(int width, int height) const;
    // Shows the window for a depth (0 windowed) and points the renderer at it.
    void ShowForDepth(int depth);
    // VideoRestart's work once the mode is known to be one to try.
    void ApplyVideoMode(int width, int height, int depth);
    // The window's client size, set only where it differs (a window over
    // the desktop keeps its windowed size to go back to).
    void FitClientTo(int width, int height);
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

    TTimer Timer1;
    int32_t secondsSinceTrim = 0;  // timer ticks since free memory was last handed back
    ShellServices services_;
    TickSource tick_;
};

// The one main form.
extern TForm1* Form1;
