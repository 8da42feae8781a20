// The event pump's translation of the window's size changes and of keys
// held with Alt, on events made by hand (no display needed).
#include <SDL.h>
#include <gtest/gtest.h>

#include "platform/EventTranslate.h"

namespace {
constexpr uint32_t kWindow = 7;

SDL_Event SizeChanged(uint32_t window, int width, int height) {
    SDL_Event e = {};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = window;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    return e;
}

SDL_Event Key(SDL_Keycode sym, SDL_Scancode scancode, uint16_t mod) {
    SDL_Event e = {};
    e.type = SDL_KEYDOWN;
    e.key.windowID = kWindow;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = scancode;
    e.key.keysym.mod = mod;
    return e;
}
}  // namespace

TEST(EventTranslate, ASizeChangeOfTheFormsWindowIsAResizedMessage) {
    WindowMessage m;
    ASSERT_TRUE(TranslateEvent(SizeChanged(kWindow, 1000, 700), kWindow, m));
    EXPECT_EQ(m.kind, WindowMessage::Kind::Resized);
    EXPECT_EQ(m.width, 1000);
    EXPECT_EQ(m.height, 700);
    EXPECT_FALSE(TranslateEvent(SizeChanged(kWindow + 1, 1000, 700), kWindow, m)) << "another window's size";
}

// Held with Alt, Enter, Escape and Backspace type no character, as Windows
// sends a system character then: Alt+Enter reaches the key handler alone.
TEST(EventTranslate, KeysWithAltTypeNoCharacter) {
    struct Case {
        SDL_Keycode sym;
        SDL_Scancode scancode;
        uint16_t mod;
        uint16_t key;
        char character;
    } cases[] = {
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_NONE, VK_RETURN, 13},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, KMOD_LALT, VK_RETURN, 0},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, KMOD_RALT, VK_RETURN, 0},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, KMOD_LALT, VK_ESCAPE, 0},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, KMOD_LCTRL, VK_BACK, 8},
        {SDLK_F12, SDL_SCANCODE_F12, KMOD_NONE, VK_F12, 0},
    };
    for (const Case& c : cases) {
        WindowMessage m;
        ASSERT_TRUE(TranslateEvent(Key(c.sym, c.scancode, c.mod), kWindow, m)) << c.sym;
        EXPECT_EQ(m.kind, WindowMessage::Kind::KeyDown);
        EXPECT_EQ(m.key, c.key) << c.sym;
        EXPECT_EQ(m.character, c.character) << c.sym << " mod " << c.mod;
        EXPECT_EQ(m.shift.alt, (c.mod & KMOD_ALT) != 0);
    }
}
