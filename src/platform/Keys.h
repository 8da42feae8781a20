// Windows virtual-key codes, which every key handler of the program expects.
#pragma once

#include <cstdint>

struct SDL_Keysym;

enum VirtualKey : uint16_t {
    VK_BACK = 8, VK_TAB = 9, VK_RETURN = 13, VK_SHIFT = 16, VK_CONTROL = 17, VK_MENU = 18,
    VK_PAUSE = 19, VK_CAPITAL = 20, VK_ESCAPE = 27, VK_SPACE = 32, VK_PRIOR = 33, VK_NEXT = 34,
    VK_END = 35, VK_HOME = 36, VK_LEFT = 37, VK_UP = 38, VK_RIGHT = 39, VK_DOWN = 40,
    VK_INSERT = 45, VK_DELETE = 46, VK_NUMPAD0 = 96, VK_MULTIPLY = 106, VK_ADD = 107,
    VK_SUBTRACT = 109, VK_DECIMAL = 110, VK_DIVIDE = 111, VK_F1 = 112, VK_F10 = 121,
    VK_F12 = 123, VK_OEM_1 = 186, VK_OEM_PLUS = 187, VK_OEM_COMMA = 188, VK_OEM_MINUS = 189,
    VK_OEM_PERIOD = 190, VK_OEM_2 = 191, VK_OEM_3 = 192, VK_OEM_4 = 219, VK_OEM_5 = 220,
    VK_OEM_6 = 221, VK_OEM_7 = 222,
};

// The shift state of a key event: only Alt and Ctrl are ever tested.
struct ShiftState {
    bool shift = false;
    bool alt = false;
    bool ctrl = false;
};

// The virtual-key code of a key, 0 for keys without one. Letters and digits
// give their upper-case ASCII code; the punctuation keys give the code of
// the key at that place of a US layout, as Windows does.
uint16_t VirtualKeyOf(const SDL_Keysym& key);

ShiftState ShiftStateOf(uint16_t sdlModifiers);

// The keyboard-layout lookup of a character: the virtual-key code in the
// low byte (0xFFFF when no key types it) and the shift state needed in the
// high byte (1 shift, 2 ctrl, 4 alt).
int16_t VkKeyScanA(char c);
