/*
 * Translates SDL key events and single characters into Windows virtual-key codes. VirtualKeyOf
 * tries the key's position first and falls back on the keycode that the user's layout gives.
 * VkKeyScanA starts from a character instead and adds the shift flag. Its punctuation table has to
 * agree with the scancode table, or a character would no longer lead to the code its key sends.
 */
#include "platform/Keys.h"

#include <SDL.h>

namespace {
// Keys whose code depends on their place on the keyboard, not on the layout.
uint16_t VirtualKeyOfScancode(SDL_Scancode s) {
    switch (s) {
        case SDL_SCANCODE_GRAVE: return VK_OEM_3;
        case SDL_SCANCODE_SEMICOLON: return VK_OEM_1;
        case SDL_SCANCODE_EQUALS: return VK_OEM_PLUS;
        case SDL_SCANCODE_COMMA: return VK_OEM_COMMA;
        case SDL_SCANCODE_MINUS: return VK_OEM_MINUS;
        case SDL_SCANCODE_PERIOD: return VK_OEM_PERIOD;
        case SDL_SCANCODE_SLASH: return VK_OEM_2;
        case SDL_SCANCODE_LEFTBRACKET: return VK_OEM_4;
        case SDL_SCANCODE_BACKSLASH: return VK_OEM_5;
        case SDL_SCANCODE_RIGHTBRACKET: return VK_OEM_6;
        case SDL_SCANCODE_APOSTROPHE: return VK_OEM_7;
        // Shares its code with the main Enter key, so handlers cannot tell the two apart.
        case SDL_SCANCODE_KP_ENTER: return VK_RETURN;
        case SDL_SCANCODE_KP_MULTIPLY: return VK_MULTIPLY;
        case SDL_SCANCODE_KP_PLUS: return VK_ADD;
        case SDL_SCANCODE_KP_MINUS: return VK_SUBTRACT;
        case SDL_SCANCODE_KP_PERIOD: return VK_DECIMAL;
        case SDL_SCANCODE_KP_DIVIDE: return VK_DIVIDE;
        case SDL_SCANCODE_KP_0: return VK_NUMPAD0;
        default: break;
    }
    // SDL numbers the keypad 1 to 9 and then 0, which is why 0 has its own case above. Keypad 3
    // gives 96 + 1 + 2 = 99.
    if (s >= SDL_SCANCODE_KP_1 && s <= SDL_SCANCODE_KP_9) return static_cast<uint16_t>(VK_NUMPAD0 + 1 + (s - SDL_SCANCODE_KP_1));
    // Both sides run without gaps: F10 gives 112 + 9 = 121, which is VK_F10.
    if (s >= SDL_SCANCODE_F1 && s <= SDL_SCANCODE_F12) return static_cast<uint16_t>(VK_F1 + (s - SDL_SCANCODE_F1));
    return 0;
}
}  // namespace

uint16_t VirtualKeyOf(const SDL_Keysym& key) {
    // 0 means the position decides nothing, and the layout's keycode is used below.
    if (uint16_t vk = VirtualKeyOfScancode(key.scancode)) return vk;
    SDL_Keycode k = key.sym;
    // SDL's letter keycodes are the lower-case characters, so SDLK_c gives 'A' + 2 = 67.
    if (k >= SDLK_a && k <= SDLK_z) return static_cast<uint16_t>('A' + (k - SDLK_a));
    if (k >= SDLK_0 && k <= SDLK_9) return static_cast<uint16_t>('0' + (k - SDLK_0));
    switch (k) {
        case SDLK_BACKSPACE: return VK_BACK;
        case SDLK_TAB: return VK_TAB;
        case SDLK_RETURN: return VK_RETURN;
        case SDLK_ESCAPE: return VK_ESCAPE;
        case SDLK_SPACE: return VK_SPACE;
        case SDLK_PAGEUP: return VK_PRIOR;
        case SDLK_PAGEDOWN: return VK_NEXT;
        case SDLK_END: return VK_END;
        case SDLK_HOME: return VK_HOME;
        case SDLK_LEFT: return VK_LEFT;
        case SDLK_UP: return VK_UP;
        case SDLK_RIGHT: return VK_RIGHT;
        case SDLK_DOWN: return VK_DOWN;
        case SDLK_INSERT: return VK_INSERT;
        case SDLK_DELETE: return VK_DELETE;
        case SDLK_PAUSE: return VK_PAUSE;
        case SDLK_CAPSLOCK: return VK_CAPITAL;
        // Left and right modifiers fold into one code.
        case SDLK_LSHIFT: case SDLK_RSHIFT: return VK_SHIFT;
        case SDLK_LCTRL: case SDLK_RCTRL: return VK_CONTROL;
        case SDLK_LALT: case SDLK_RALT: return VK_MENU;
        default: return 0;
    }
}

ShiftState ShiftStateOf(uint16_t m) {
    ShiftState s;
    // Each KMOD mask used here covers the left and the right key, so either one sets the flag.
    s.shift = (m & KMOD_SHIFT) != 0;
    s.alt = (m & KMOD_ALT) != 0;
    s.ctrl = (m & KMOD_CTRL) != 0;
    return s;
}

int16_t VkKeyScanA(char c) {
    // A US layout, the one the position-based codes above assume.
    static const char kUnshifted[] = "`;=,-./[\\]'";
    // These three tables run in parallel: index i is the same key in each, so an entry must be
    // added to all at the same place. '?' is at index 6, as '/' is, and gives 0x100 | 191 = 0x1BF.
    static const char kShifted[] = "~:+<_>?{|}\"";
    static const uint16_t kCodes[] = {VK_OEM_3, VK_OEM_1, VK_OEM_PLUS, VK_OEM_COMMA, VK_OEM_MINUS, VK_OEM_PERIOD,
                                      VK_OEM_2, VK_OEM_4, VK_OEM_5, VK_OEM_6, VK_OEM_7};
    // The index is the digit on the same key: '%' is at 5 and gives 0x100 | '5' = 0x135.
    static const char kShiftedDigits[] = ")!@#$%^&*(";
    if (c >= 'a' && c <= 'z') return static_cast<int16_t>(c - 'a' + 'A');
    // 0x100 is the shift flag in the high byte: 'A' gives 0x141, while 'a' gives 0x41.
    if (c >= 'A' && c <= 'Z') return static_cast<int16_t>(0x100 | c);
    if (c >= '0' && c <= '9') return c;
    if (c == ' ') return VK_SPACE;
    if (c == '\r') return VK_RETURN;
    if (c == '\b') return VK_BACK;
    if (c == '\t') return VK_TAB;
    if (c == 27) return VK_ESCAPE;
    // Ends at the terminator before comparing it, so a zero character matches nothing and ends as
    // -1.
    for (int i = 0; kUnshifted[i]; ++i) {
        if (c == kUnshifted[i]) return static_cast<int16_t>(kCodes[i]);
        if (c == kShifted[i]) return static_cast<int16_t>(0x100 | kCodes[i]);
    }
    for (int i = 0; i < 10; ++i)
        if (c == kShiftedDigits[i]) return static_cast<int16_t>(0x100 | ('0' + i));
    return -1;
}
