// What the held keys and a pad ask of the viewpoint, as shares of the full
// speed of each motion (1 is full speed, the fast keys give more); the form
// turns them into distances and angles by the frame's time.
#pragma once

#include <cstdint>
#include <functional>

#include "platform/GamePads.h"

struct FlightDemand {
    float forward = 0;   // along the view
    float sideways = 0;  // to the right
    float rise = 0;      // straight up
    float turn = 0;      // to the left
    float look = 0;      // up
    bool Still() const { return !forward && !sideways && !rise && !turn && !look; }
    FlightDemand& operator+=(const FlightDemand& o);
};

// How much faster every motion is while Shift is held.
constexpr float kFastFactor = 4.0f;

// W/S forward and back, A/D left and right, Space/C up and down, the arrow
// keys turn and look, Shift four times as fast. held tells whether a
// virtual key is down.
FlightDemand KeyFlightDemand(const std::function<bool(uint16_t)>& held);

// Share of a stick's deflection that is rest: a worn stick that does not
// come back to its centre does not drift the view. Beyond it the motion
// grows from 0 to full at full deflection.
constexpr float kStickDeadZone = 0.24f;
constexpr float kTriggerDeadZone = 0.12f;

// The left stick moves (forward and sideways), the right stick turns and
// looks, the right trigger rises and the left one sinks.
FlightDemand PadFlightDemand(const PadReading& pad);
