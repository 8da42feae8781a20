// The event pump's side of WindowMessage: turning the windowing library's
// events into the platform's messages. Only the forms layer uses it.
#pragma once

#include <cstdint>

#include "platform/WindowMessage.h"

union SDL_Event;

// Makes PostWindowMessage work; called once the event queue exists.
void EnablePostedMessages();

// Fills message from event; false for events the program has no message for
// (other windows, events it never handles). windowId is the form's window.
bool TranslateEvent(const SDL_Event& event, uint32_t windowId, WindowMessage& message);
