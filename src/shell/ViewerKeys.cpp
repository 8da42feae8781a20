// The keys a viewer of today has besides the game's own: Alt+Enter for full
// screen and back, F12 for a screenshot as the console's "screenshot".
#include "shell/Main.h"

bool TForm1::ViewerKey(uint16_t key, ShiftState shift) {
    if (key == VK_RETURN && shift.alt && !shift.ctrl) {
        ToggleFullScreen();
        return true;
    }
    if (key == VK_F12 && !shift.alt && !shift.ctrl) {
        TakeScreenshot();
        return true;
    }
    return false;
}
