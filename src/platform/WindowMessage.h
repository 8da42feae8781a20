// The messages the event pump hands to the form's window procedure and to
// the devices listening on the pump: this platform's own type, so that no
// code above src/platform sees the windowing library's events.
#pragma once

#include <cstdint>

#include "platform/Keys.h"

// Does nothing but wake the main loop, which then runs its idle work
// again (the music sequencer posts it when a piece it was making is ready).
constexpr uint32_t WM_NULL = 0;
// The music sequencer's notification at the end of a piece.
constexpr uint32_t MM_MCINOTIFY = 0x3B9;
// Its wParam when the piece played to its end.
constexpr uintptr_t MCI_NOTIFY_SUCCESSFUL = 1;

struct WindowMessage {
    enum class Kind : uint8_t {
        None,
        Quit,         // the application is asked to end
        Close,        // the window's close button
        FocusGained,
        FocusLost,
        Minimized,
        Restored,
        Resized,      // width, height: the window's new client size
        KeyDown,      // key (0 when the key has none), shift, character
        Text,         // text: the typed characters
        MouseMotion,  // dx, dy
        MouseButton,  // button, pressed
        Posted,       // message, wParam, lParam, from PostWindowMessage
    };

    Kind kind = Kind::None;
    uint32_t time = 0;  // the tick when the event happened

    // KeyDown: the virtual-key code and shift state; character is what
    // Windows also sends as a key press for this key (13 Enter, 8 Backspace,
    // 27 Escape), else 0.
    uint16_t key = 0;
    ShiftState shift;
    char character = 0;

    // Text: the typed characters that Latin-1 holds, NUL-terminated.
    char text[33] = {};

    // MouseMotion: relative motion in pixels (right and down are positive).
    int32_t dx = 0;
    int32_t dy = 0;

    // Resized: the client size in pixels.
    int32_t width = 0;
    int32_t height = 0;

    // MouseButton: 0 left, 1 right, 2 middle.
    uint8_t button = 0;
    bool pressed = false;

    // Posted: a message number with its two parameters.
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Queues a Posted message for the main loop, which hands it to the form's
// window procedure on the main thread. Safe to call from any thread (the
// audio thread's end of a piece). False when there is no event queue yet
// or it is full.
bool PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
