// The pads as the form uses them: read once a frame, their comings and
// goings said on the console, their flight demand and the buttons pressed
// since the last read.
#pragma once

#include <cstdint>

#include "input/FlightDemand.h"
#include "platform/GamePads.h"

class Gamepad {
public:
    // Reads the pads plugged in now and any plugged in later.
    void Poll();
    // What the sticks and triggers ask for, after the dead zones.
    FlightDemand Flight() const { return PadFlightDemand(reading_); }
    // PadButton bits that went down at the last Poll.
    uint32_t Pressed() const { return pressed_; }

private:
    GamePads pads_;
    PadReading reading_;
    uint32_t pressed_ = 0;
};
