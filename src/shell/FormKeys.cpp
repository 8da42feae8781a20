// Key routing: the console key, then the current mode; Alt and Ctrl with
// F1..F10 play the voices and the preloaded sounds.
#include "console/Console.h"
#include "shell/GameData.h"
#include "shell/Main.h"

// The mode sees the key before the F-key test at the end, so Alt+F1 during the intro, unless
// ViewerKey takes it, both starts the fade and asks for a voice.
void TForm1::FormKeyDown(uint16_t& key, ShiftState shift) {
    if (ViewerKey(key, shift)) {
        key = 0;
        return;
    }
    // The key that types the back-quote with no modifier on this layout.
    if (key == static_cast<uint16_t>(VkKeyScanA('`'))) {
        ConsoleToggle();
        return;
    }
    if (!ConsoleIsOpen()) {
        switch (mode) {
            case ModeIntro:
                phase = PhaseIntroFade;
                phaseTime = Now();
                break;
            case ModeTitle:
                phase = PhaseTitleFadeOut;
                phaseTime = Now();
                break;
            case ModeAnim: StopConsoleAnim(); break;
            case ModeMenu: MenuKey(key); break;
            case ModePlay:
                if (phase == PhaseFlying) {
                    if (key == VK_ESCAPE) {
                        PlaySlot(kMenuSelectSound, 0);
                        phase = PhaseInGameMenu;
                        menu = InGameMenuPage();
                        menuCursor = 0;
                        // With this clear, FormActivate and FormClick leave the mouse free while
                        // the menu is open.
                        mouseLook = 0;
                        menuDepth = 0;
                        UnacquireMouse();
                    }
                } else if (phase == PhaseInGameMenu) {
                    // Escape resumes flight only from the first page; with pages under the one
                    // shown, MenuKey gets the key.
                    if (key == VK_ESCAPE && menuDepth == 0) {
                        PlaySlot(kMenuBackSound, 0);
                        phase = PhaseFlying;
                        mouseLook = 1;
                        AcquireMouse();
                    } else {
                        MenuKey(key);
                    }
                }
                break;
            default: break;
        }
    }
    if (key >= VK_F1 && key <= VK_F10) {
        if (shift.alt) {
            // F1 to F10 give 0 to 9, the ten places of voiceSounds.
            PlayVoice(key - VK_F1, 1);
            key = 0;
        } else if (shift.ctrl) {
            PlaySlot(kFirstKeySound + key - VK_F1, 1);
            key = 0;
        }
    }
}

void TForm1::FormKeyPress(char& key) {
    const bool taken = consoleInWindow ? ConsoleKey(key) : false;
    if (ConsoleCommandReady()) {
        std::string line = ConsoleTakeCommand();
        // False, after a blank line or a command with an argument, ends the key here; a bare
        // command lets it go on to the tests below.
        if (!RunConsoleLine(line.data())) return;
    }
    if (taken) return;
    if (mode == ModeMenu || (mode == ModePlay && phase == PhaseInGameMenu)) MenuTypeChar(key);
}

// Splits the line in place, so the buffer must be writable: "map E1L1" becomes "map" and "E1L1". A
// blank with nothing behind it passes an empty argument, not null.
bool TForm1::RunConsoleLine(char* line) {
    char* command = line;
    while (*command == ' ') ++command;
    if (!*command) return false;
    char* blank = command;
    while (*blank && *blank != ' ') ++blank;
    if (*blank) {
        *blank = '\0';
        const char* argument = blank + 1;
        while (*argument == ' ') ++argument;
        ExecuteCommand(command, argument);
        return false;
    }
    ExecuteCommand(command, nullptr);
    return true;
}

void TForm1::FormActivate() {
    if (mouseLook) AcquireMouse();
}

void TForm1::FormClick() {
    if (mouseLook) AcquireMouse();
}

// mouseLook stays set, so that FormActivate can take the mouse back.
void TForm1::FormDeactivate() {
    if (mouseLook) UnacquireMouse();
}
