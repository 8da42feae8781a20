// Flight by held keys and by pads, the pads' menu buttons, and the start
// viewpoint of --pos and --angles: once a frame, before the mode's frame.
// Speeds are per second of the form's tick, so that flight is the same at
// any frame rate.
#include <algorithm>
#include <cmath>

#include "console/Console.h"
#include "input/Gamepad.h"
#include "platform/HeldKeys.h"
#include "render/MapView.h"
#include "shell/Main.h"

namespace {
constexpr float kMoveSpeed = 16.0f;                // world units per second (1024 map units across)
constexpr float kTurnSpeed = 1.5707964f;           // radians per second: a quarter turn
constexpr float kPitchLimit = 1.5707964f;          // straight up or down, as the mouse stops
// A longer frame (a map load, a stall) moves no further than this, so that
// the view does not jump.
constexpr uint32_t kLongestStepMs = 250;

// The keys the d-pad and A and B stand for, in the menus.
struct PadKey {
    uint32_t button;
    uint16_t key;
};
constexpr PadKey kMenuButtons[] = {
    {kPadDpadUp, VK_UP},     {kPadDpadDown, VK_DOWN}, {kPadDpadLeft, VK_LEFT},
    {kPadDpadRight, VK_RIGHT}, {kPadA, VK_RETURN},    {kPadB, VK_ESCAPE},
};
}  // namespace

bool TForm1::Flying() const { return mode == ModePlay && phase == PhaseFlying && !ConsoleIsOpen(); }

void TForm1::ControlsFrame() {
    ApplyStartView();
    if (!gamepad && Handle()) gamepad = std::make_unique<Gamepad>();
    if (gamepad) {
        gamepad->Poll();
        if (!minimized) PadButtons(gamepad->Pressed());
    }
    if (minimized || !Flying()) {
        flightClockRunning = false;
        return;
    }
    const uint32_t now = Now();
    const uint32_t ms = flightClockRunning ? now - flightClock : 0;
    flightClock = now;
    flightClockRunning = true;
    FlightDemand demand = KeyFlightDemand(keyHeld ? keyHeld : KeyHeld);
    if (gamepad) demand += gamepad->Flight();
    Fly(demand, std::min(ms, kLongestStepMs));
}

void TForm1::Fly(const FlightDemand& d, uint32_t ms) {
    if (ms == 0 || d.Still()) return;
    Render* r = activeRender;
    const float seconds = static_cast<float>(ms) / 1000.0f;
    if (d.turn) r->TurnYaw(d.turn * kTurnSpeed * seconds);
    if (d.look) r->SetPitch(std::clamp(r->GetPitch() + d.look * kTurnSpeed * seconds, -kPitchLimit, kPitchLimit));
    // Forward is along the view, up and down included.
    const float pitch = r->GetPitch();
    const float forward = d.forward * kMoveSpeed * seconds;
    const float ahead = forward * std::cos(pitch);
    const float up = forward * std::sin(pitch) + d.rise * kMoveSpeed * seconds;
    if (ahead) r->MoveForward(ahead);
    if (d.sideways) r->MoveSideways(d.sideways * kMoveSpeed * seconds);
    if (up) r->MoveY(up);
}

void TForm1::PressKey(uint16_t key) {
    WindowMessage m;
    m.kind = WindowMessage::Kind::KeyDown;
    m.key = key;
    // Enter and Escape also come as characters, as from the keyboard.
    m.character = key == VK_RETURN ? 13 : key == VK_ESCAPE ? 27 : 0;
    DefaultWindowProc(m);
}

void TForm1::PadButtons(uint32_t pressed) {
    if (!pressed || ConsoleIsOpen()) return;
    if (pressed & kPadStart) {
        if (mode == ModePlay && phase == PhaseFlying) {
            PressKey(VK_ESCAPE);
        } else if (mode == ModePlay && phase == PhaseInGameMenu) {
            // Closes the in-game menu from any of its pages.
            for (int i = 0; i <= 4 && mode == ModePlay && phase == PhaseInGameMenu; ++i) PressKey(VK_ESCAPE);
        } else {
            PressKey(VK_RETURN);
        }
        return;
    }
    // In flight the sticks and triggers steer; the other buttons are the
    // menus' (and skip the intro and the title, as any key does).
    if (Flying()) return;
    for (const PadKey& b : kMenuButtons)
        if (pressed & b.button) PressKey(b.key);
}

void TForm1::ApplyStartView() {
    if (!startView.Any() || mode == ModeLoadMap) return;
    // Once the level --map asks for is entered; when it did not load, never.
    if (mode == ModePlay && map) {
        Render* r = activeRender;
        if (startView.hasPos) MoveToMapPoint(*r, startView.pos[0], startView.pos[1], startView.pos[2]);
        if (startView.hasAngles) TurnToDegrees(*r, startView.angles[0], startView.angles[1], startView.angles[2]);
    }
    startView = {};
}
