/*
 * Polls SDL for game controllers and merges them into a single reading. Each Read drops the
 * detached pads, then opens new devices, then combines the axes and buttons of the pads still
 * open, so a pad that arrives during a call already counts in its result. The device ids kept from
 * the previous call tell new devices from known ones.
 */
#include "platform/GamePads.h"

#include <SDL.h>

#include <algorithm>
#include <cstdlib>

struct GamePads::Pad {
    SDL_GameController* controller;
    std::string name;
};

namespace {
// Indexed by PadAxis, so the order must match that enum.
constexpr SDL_GameControllerAxis kAxes[kPadAxisCount] = {
    SDL_CONTROLLER_AXIS_LEFTX,       SDL_CONTROLLER_AXIS_LEFTY,       SDL_CONTROLLER_AXIS_RIGHTX,
    SDL_CONTROLLER_AXIS_RIGHTY,      SDL_CONTROLLER_AXIS_TRIGGERLEFT, SDL_CONTROLLER_AXIS_TRIGGERRIGHT,
};

struct ButtonOf {
    SDL_GameControllerButton button;
    uint32_t bit;
};
constexpr ButtonOf kButtons[] = {
    {SDL_CONTROLLER_BUTTON_A, kPadA},
    {SDL_CONTROLLER_BUTTON_B, kPadB},
    {SDL_CONTROLLER_BUTTON_START, kPadStart},
    {SDL_CONTROLLER_BUTTON_DPAD_UP, kPadDpadUp},
    {SDL_CONTROLLER_BUTTON_DPAD_DOWN, kPadDpadDown},
    {SDL_CONTROLLER_BUTTON_DPAD_LEFT, kPadDpadLeft},
    {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, kPadDpadRight},
};
}  // namespace

GamePads::GamePads() { started_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0; }

GamePads::~GamePads() {
    // Controllers are closed while their subsystem still runs.
    for (const auto& pad : pads_) SDL_GameControllerClose(pad->controller);
    pads_.clear();
    if (started_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

PadReading GamePads::Read(std::vector<PadChange>& changes) {
    PadReading reading;
    if (!started_) return reading;
    SDL_GameControllerUpdate();
    for (auto it = pads_.begin(); it != pads_.end();) {
        if (SDL_GameControllerGetAttached((*it)->controller)) {
            ++it;
            continue;
        }
        // The name is copied out before erase destroys the pad that holds it.
        changes.push_back({false, (*it)->name});
        SDL_GameControllerClose((*it)->controller);
        it = pads_.erase(it);
    }
    // Each device is looked at once, when it first shows: asking whether a
    // device is a controller can make the library add a mapping for it
    // each time, a cost (and memory) that grows with every frame.
    const int devices = SDL_NumJoysticks();
    std::vector<int32_t> present;
    for (int i = 0; i < devices; ++i) {
        // The index i can shift as devices come and go; the instance id stays with a device while
        // it is plugged in.
        const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(i);
        present.push_back(id);
        if (std::find(seen_.begin(), seen_.end(), id) != seen_.end() || !SDL_IsGameController(i)) continue;
        SDL_GameController* controller = SDL_GameControllerOpen(i);
        if (!controller) continue;
        const char* name = SDL_GameControllerName(controller);
        pads_.push_back(std::make_unique<Pad>(Pad{controller, name ? name : "game controller"}));
        changes.push_back({true, pads_.back()->name});
    }
    // Replacing the list forgets unplugged devices. One that is no controller, or failed to open,
    // stays listed and is not tried again while present.
    seen_ = std::move(present);
    for (const auto& pad : pads_) {
        for (int a = 0; a < kPadAxisCount; ++a) {
            const int16_t v = SDL_GameControllerGetAxis(pad->controller, kAxes[a]);
            // With -20000 on one pad and 15000 on another, -20000 wins; on a tie the earlier pad
            // keeps its value.
            if (std::abs(v) > std::abs(reading.axes[a])) reading.axes[a] = v;
        }
        for (const ButtonOf& b : kButtons)
            if (SDL_GameControllerGetButton(pad->controller, b.button)) reading.buttons |= b.bit;
    }
    return reading;
}
