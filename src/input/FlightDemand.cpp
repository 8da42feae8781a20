/*
 * Turns held keys and gamepad deflections into the same five-axis flight demand. Both sources
 * share one sign convention, so their results can be added with the operator below.
 */
#include "input/FlightDemand.h"

#include <algorithm>
#include <cmath>

#include "platform/Keys.h"

// Sums are not clamped: full key and full stick together give 2.
FlightDemand& FlightDemand::operator+=(const FlightDemand& o) {
    forward += o.forward;
    sideways += o.sideways;
    rise += o.rise;
    turn += o.turn;
    look += o.look;
    return *this;
}

FlightDemand KeyFlightDemand(const std::function<bool(uint16_t)>& held) {
    auto axis = [&](uint16_t plus, uint16_t minus) {
        // Opposite keys held together cancel to 0.
        return static_cast<float>(held(plus) ? 1 : 0) - static_cast<float>(held(minus) ? 1 : 0);
    };
    FlightDemand d;
    d.forward = axis('W', 'S');
    d.sideways = axis('D', 'A');
    d.rise = axis(VK_SPACE, 'C');
    d.turn = axis(VK_LEFT, VK_RIGHT);
    d.look = axis(VK_UP, VK_DOWN);
    if (!d.Still() && held(VK_SHIFT)) {
        d.forward *= kFastFactor;
        d.sideways *= kFastFactor;
        d.rise *= kFastFactor;
        d.turn *= kFastFactor;
        d.look *= kFastFactor;
    }
    return d;
}

namespace {
// -32768 / 32767 falls just below -1, hence the clamp.
float Share(int16_t v) { return std::max(-1.0f, static_cast<float>(v) / 32767.0f); }

// The part of a deflection beyond the dead zone, rescaled to 0..1.
float BeyondDeadZone(float amount, float deadZone) {
    // Motion starts from 0 at the zone's edge instead of jumping: with a zone of 0.2, 0.6 gives
    // 0.5. The cap matters for diagonals, whose length can exceed 1.
    return amount <= deadZone ? 0.0f : std::min(1.0f, (amount - deadZone) / (1.0f - deadZone));
}

// A stick's two axes with a round dead zone: its direction kept, its
// length rescaled.
void Stick(int16_t rawX, int16_t rawY, float& x, float& y) {
    const float sx = Share(rawX), sy = Share(rawY);
    const float length = std::hypot(sx, sy);
    const float scaled = BeyondDeadZone(length, kStickDeadZone);
    // Testing scaled first avoids dividing by a zero length when the stick is centred.
    x = scaled ? sx / length * scaled : 0.0f;
    y = scaled ? sy / length * scaled : 0.0f;
}
}  // namespace

FlightDemand PadFlightDemand(const PadReading& pad) {
    FlightDemand d;
    float x, y;
    Stick(pad.axes[kPadLeftX], pad.axes[kPadLeftY], x, y);
    // Negated because negative stick Y means forward here.
    d.forward = -y;
    d.sideways = x;
    Stick(pad.axes[kPadRightX], pad.axes[kPadRightY], x, y);
    d.turn = -x;
    d.look = -y;
    // Each trigger has its own dead zone, and equal pulls cancel.
    d.rise = BeyondDeadZone(Share(pad.axes[kPadTriggerRight]), kTriggerDeadZone) -
             BeyondDeadZone(Share(pad.axes[kPadTriggerLeft]), kTriggerDeadZone);
    return d;
}
