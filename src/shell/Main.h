// The main form and the shell's process-wide state.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "audio/Rtsfile.h"
#include "data/Art.h"
#include "data/Groupfile.h"
#include "map/Map.h"
#include "platform/Forms.h"
#include "platform/Handles.h"
#include "platform/SettingsStore.h"
#include "shell/Menu.h"
#include "shell/Settings.h"

extern InstanceHandle hInstance;
extern int currentSector;  // sector holding the viewpoint, -1 when none

// What this platform adds to the command line for the form.
struct StartupOptions {
    std::string configPath;     // the settings file ("" for the default one)
    std::string dataDirectory;  // stands in for the stored directory this run ("" for none)
};

// Thrown by the constructor when start-up cannot go on; the program then
// ends with this exit code.
struct StartupExit {
    int code;
};

class TForm1 : public TForm {
public:
    explicit TForm1(const StartupOptions& options);
    ~TForm1() override;

    void FormCreate() override;
    void FormClose() override;
    void Timer1Timer();
    void IdleFrame(bool& done);

    // The eight integer settings with their places.
    IntegerSettings IntegerSettingPlaces();

    TTimer Timer1;
    uint8_t minimized = 0;
    std::unique_ptr<GroupFile> archive;
    std::unique_ptr<RTSFile> voiceArchive;
    Art art;
    int32_t lookupPalette = -1;
    std::unique_ptr<Map> map;
    int32_t mouseLook = 0;
    int32_t frameCount = 0;
    int32_t fps = 0;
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
    int32_t menuDepth = 0;
    int32_t episode = 1;
    char mapName[256] = {};
    // A path of this platform can be longer than 255 characters.
    std::string gameDirectory;
    uint8_t mode = 0;
    uint8_t previousMode = 0;
    uint8_t phase = 0;

    // The values of the options menu's DRIVER, SOUND and MUSIC items, which
    // the settings read and write; they move into the menu items when the
    // menus exist.
    int32_t driverValue = 2;  // 0 Direct3D, 1 OpenGL, 2 software
    int32_t soundValue = 1;
    int32_t musicValue = 1;

    // The settings file (this platform's registry key).
    std::string settingsPath;

    // Menus and status display (shell/Menu*.cpp, StatusDisplay.cpp,
    // SwitchRenderer.cpp).
    MenuItem* menu = mainMenu;
    MenuItem* menuStack[4] = {};
    MenuItem* menuItem = nullptr;
    void MenuFrame();
    void DrawMenu();
    void MenuKey(int key);
    void MenuTypeChar(char c);
    // Saves the current page and cursor on the stack and shows another.
    void OpenMenuPage(MenuItem* page, int cursor = 0);
    // menuItem = the item, then its action if it has one.
    void RunMenuItem(MenuItem& item);
    void MenuSound(int slot);
    // vidWidth, vidHeight, vidDepth from the RESOLUTION, WINDOWED and BIT
    // DEPTH values.
    void VideoSettingsFromOptions();
    void SwitchRenderer();
    void DrawNumber(int x, int y, int number);
    void DrawSmallText(int x, int y, uint32_t colour, const char* text);
    void DrawBigText(int x, int y, uint32_t colour, const char* text);
    void DrawBigTextCentred(int x, int y, uint32_t colour, const char* text);
    void DrawStatusBar();
    void DrawStatistics(int sectorsDrawn);
    void DrawFpsLine();
};

// The one main form.
extern TForm1* Form1;
