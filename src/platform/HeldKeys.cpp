/*
 * Tells whether a key is down by mapping its virtual-key code to one or two SDL scancodes and
 * looking them up in SDL's keyboard state array. SDL updates that array as events are pumped, so
 * the answer is as fresh as the last pump.
 */
#include "platform/HeldKeys.h"

#include <SDL.h>

#include "platform/Keys.h"

namespace {
bool Held(const Uint8* state, SDL_Scancode a, SDL_Scancode b = SDL_SCANCODE_UNKNOWN) {
    return state[a] || (b != SDL_SCANCODE_UNKNOWN && state[b]);
}
}  // namespace

bool KeyHeld(uint16_t vk) {
    if (!SDL_WasInit(SDL_INIT_VIDEO)) return false;
    const Uint8* state = SDL_GetKeyboardState(nullptr);
    if (vk >= 'A' && vk <= 'Z') return Held(state, static_cast<SDL_Scancode>(SDL_SCANCODE_A + (vk - 'A')));
    // '3' gives SDL_SCANCODE_1 + 2. Zero needs its own case because its scancode follows that of
    // 9.
    if (vk >= '1' && vk <= '9') return Held(state, static_cast<SDL_Scancode>(SDL_SCANCODE_1 + (vk - '1')));
    switch (vk) {
        case '0': return Held(state, SDL_SCANCODE_0);
        case VK_SPACE: return Held(state, SDL_SCANCODE_SPACE);
        case VK_LEFT: return Held(state, SDL_SCANCODE_LEFT);
        case VK_RIGHT: return Held(state, SDL_SCANCODE_RIGHT);
        case VK_UP: return Held(state, SDL_SCANCODE_UP);
        case VK_DOWN: return Held(state, SDL_SCANCODE_DOWN);
        case VK_SHIFT: return Held(state, SDL_SCANCODE_LSHIFT, SDL_SCANCODE_RSHIFT);
        case VK_CONTROL: return Held(state, SDL_SCANCODE_LCTRL, SDL_SCANCODE_RCTRL);
        case VK_MENU: return Held(state, SDL_SCANCODE_LALT, SDL_SCANCODE_RALT);
        default: return false;
    }
}
