/*
 * Each poll replaces the stored reading, which Flight later turns into motion.
 */
#include "input/Gamepad.h"

#include <vector>

#include "console/Console.h"

void Gamepad::Poll() {
    std::vector<PadChange> changes;
    // Taken before Read overwrites reading_; afterwards no press would show.
    const uint32_t before = reading_.buttons;
    reading_ = pads_.Read(changes);
    for (const PadChange& c : changes)
        ConsolePrintf("Gamepad %s: %s\n", c.connected ? "connected" : "disconnected", c.name.c_str());
    // Buttons 0b011 then 0b110 give 0b100.
    pressed_ = reading_.buttons & ~before;
}
