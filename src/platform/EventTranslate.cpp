/*
 * Turns SDL events into WindowMessage records and carries the program's own messages through the
 * same SDL queue. TranslateEvent clears the message, checks for a posted one, then picks a kind by
 * event type, leaving window events to a helper that drops those of other windows. Posting and
 * translating share one registered event type: until EnablePostedMessages has stored it, posts
 * fail and no event is read as posted. A false result can leave the message partly filled, so only
 * the result tells whether to use it.
 */
#include "platform/EventTranslate.h"

#include <SDL.h>

#include <atomic>
#include <functional>

namespace {
// The event type of posted messages; 0 until the queue exists.
std::atomic<uint32_t> postedType{0};

// The characters of a UTF-8 text that Latin-1 can hold.
void ForEachLatin1(const char* text, const std::function<void(char)>& f) {
    const unsigned char* p = reinterpret_cast<const unsigned char*>(text);
    while (*p) {
        uint32_t c = *p++;
        // The lead byte gives the number of continuation bytes, and the mask below strips its
        // length bits. For C3 A9, more is 1, the mask 0x1F leaves 3, and 3 << 6 | 0x29 gives 0xE9.
        int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : 0;
        if (more) c &= 0x3Fu >> more;
        // The terminating zero is no continuation byte, so a sequence cut short stops here without
        // reading past the end. Its more stays above 0, and the character is dropped.
        for (; more > 0 && (*p & 0xC0) == 0x80; --more) c = c << 6 | (*p++ & 0x3F);
        if (more == 0 && c <= 0xFF) f(static_cast<char>(c));
    }
}

bool TranslateWindowEvent(const SDL_WindowEvent& event, uint32_t windowId, WindowMessage& message) {
    if (event.windowID != windowId) return false;
    switch (event.event) {
        case SDL_WINDOWEVENT_CLOSE: message.kind = WindowMessage::Kind::Close; return true;
        case SDL_WINDOWEVENT_FOCUS_GAINED: message.kind = WindowMessage::Kind::FocusGained; return true;
        case SDL_WINDOWEVENT_FOCUS_LOST: message.kind = WindowMessage::Kind::FocusLost; return true;
        case SDL_WINDOWEVENT_MINIMIZED: message.kind = WindowMessage::Kind::Minimized; return true;
        case SDL_WINDOWEVENT_RESTORED: message.kind = WindowMessage::Kind::Restored; return true;
        case SDL_WINDOWEVENT_SIZE_CHANGED:
            message.kind = WindowMessage::Kind::Resized;
            // For this event SDL puts the new width in data1 and the new height in data2.
            message.width = event.data1;
            message.height = event.data2;
            return true;
        default: return false;
    }
}

// Windows also sends these three keys as characters.
char KeyCharacter(SDL_Keycode sym) {
    switch (sym) {
        case SDLK_RETURN: case SDLK_KP_ENTER: return 13;
        case SDLK_BACKSPACE: return 8;
        case SDLK_ESCAPE: return 27;
        default: return 0;
    }
}

uint8_t ButtonNumber(uint8_t sdlButton) {
    switch (sdlButton) {
        case SDL_BUTTON_LEFT: return 0;
        case SDL_BUTTON_RIGHT: return 1;
        case SDL_BUTTON_MIDDLE: return 2;
        // SDL counts left 1, middle 2, right 3, so right and middle trade places above; later
        // buttons just shift down, 4 becoming 3.
        default: return static_cast<uint8_t>(sdlButton - 1);
    }
}
}  // namespace

void EnablePostedMessages() {
    // A repeated call keeps the first type, so messages already queued are still recognised.
    if (postedType.load() != 0) return;
    uint32_t type = SDL_RegisterEvents(1);
    // SDL returns all ones when it has no event numbers left; postedType then stays 0 and posting
    // keeps failing.
    if (type != static_cast<uint32_t>(-1)) postedType.store(type);
}

bool PostWindowMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) {
    uint32_t type = postedType.load();
    if (type == 0) return false;
    SDL_Event event = {};
    event.type = type;
    event.user.code = static_cast<int32_t>(message);
    event.user.data1 = reinterpret_cast<void*>(wParam);
    event.user.data2 = reinterpret_cast<void*>(lParam);
    // SDL copies the event into its queue, so the local may go; 1 means queued, while 0 (filtered
    // out) and negative values (errors) count as failure.
    return SDL_PushEvent(&event) == 1;
}

bool TranslateEvent(const SDL_Event& event, uint32_t windowId, WindowMessage& message) {
    message = WindowMessage{};
    message.time = event.common.timestamp;
    uint32_t posted = postedType.load();
    // The type is known only at run time, so it cannot be a case label below.
    if (posted != 0 && event.type == posted) {
        message.kind = WindowMessage::Kind::Posted;
        message.message = static_cast<uint32_t>(event.user.code);
        message.wParam = reinterpret_cast<uintptr_t>(event.user.data1);
        message.lParam = reinterpret_cast<intptr_t>(event.user.data2);
        return true;
    }
    switch (event.type) {
        case SDL_QUIT: message.kind = WindowMessage::Kind::Quit; return true;
        case SDL_WINDOWEVENT: return TranslateWindowEvent(event.window, windowId, message);
        case SDL_KEYDOWN:
            message.kind = WindowMessage::Kind::KeyDown;
            message.key = VirtualKeyOf(event.key.keysym);
            message.shift = ShiftStateOf(event.key.keysym.mod);
            // With Alt held Windows sends a system character, which the
            // form's key press never sees (Alt+Enter types no Enter).
            message.character = message.shift.alt ? 0 : KeyCharacter(event.key.keysym.sym);
            // A key needs only one of the two to be reported; with neither it is dropped.
            return message.key != 0 || message.character != 0;
        case SDL_TEXTINPUT: {
            size_t n = 0;
            ForEachLatin1(event.text.text, [&](char c) {
                // The last element is never written, which keeps room for the terminator;
                // characters beyond that are dropped.
                if (n + 1 < sizeof message.text) message.text[n++] = c;
            });
            message.kind = WindowMessage::Kind::Text;
            return n > 0;
        }
        case SDL_MOUSEMOTION:
            message.kind = WindowMessage::Kind::MouseMotion;
            message.dx = event.motion.xrel;
            message.dy = event.motion.yrel;
            return true;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            message.kind = WindowMessage::Kind::MouseButton;
            message.button = ButtonNumber(event.button.button);
            message.pressed = event.type == SDL_MOUSEBUTTONDOWN;
            return true;
        default: return false;
    }
}
