// Game controllers through the windowing library's controller API: every
// pad plugged in is opened, every pad pulled out is closed, at any time.
// Their sticks, triggers and buttons are read together, as one pad.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum PadAxis : int {
    kPadLeftX,   // -32768 left .. 32767 right
    kPadLeftY,   // -32768 up .. 32767 down
    kPadRightX,
    kPadRightY,
    kPadTriggerLeft,   // 0 released .. 32767 pressed fully
    kPadTriggerRight,
    kPadAxisCount,
};

enum PadButton : uint32_t {
    kPadA = 1u << 0,
    kPadB = 1u << 1,
    kPadStart = 1u << 2,
    kPadDpadUp = 1u << 3,
    kPadDpadDown = 1u << 4,
    kPadDpadLeft = 1u << 5,
    kPadDpadRight = 1u << 6,
};

struct PadReading {
    // Of all pads together: each axis as the pad that moves it furthest
    // from rest has it, the buttons held on any of them.
    int16_t axes[kPadAxisCount] = {};
    uint32_t buttons = 0;
};

// A pad coming or going.
struct PadChange {
    bool connected;
    std::string name;
};

class GamePads {
public:
    // Starts the controller part of the windowing library; without it the
    // reading stays at rest.
    GamePads();
    ~GamePads();
    GamePads(const GamePads&) = delete;
    GamePads& operator=(const GamePads&) = delete;

    // Opens the pads plugged in since the last call and closes those pulled
    // out (each named in changes), then reads them.
    PadReading Read(std::vector<PadChange>& changes);

private:
    struct Pad;
    std::vector<std::unique_ptr<Pad>> pads_;
    std::vector<int32_t> seen_;  // the devices present at the last read
    bool started_ = false;
};
