// The level being flown: its map and name, mouse steering, flight by keys
// and pads, the sector mark, the light flicker, and the start viewpoint
// --map and --pos ask for.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "map/Map.h"
#include "shell/StartView.h"

extern int currentSector;  // sector holding the viewpoint, -1 when none
// Latches of mouse buttons 0 and 1 while steering.
extern int leftButtonHeld;
extern int rightButtonHeld;

class FormPlay {
public:
    std::unique_ptr<Map> map;
    char mapName[256] = {};
    int32_t mouseLook = 0;    // the mouse steers
    int32_t markCurSect = 0;  // the sector holding the viewpoint is drawn red
    // The level --map asks for: FormCreate ends with the console's "map".
    std::string startMap;
    // Where the level --map enters starts the viewpoint, once.
    StartView startView;
    // The light flicker's source of 0..127, one draw per frame.
    std::function<int()> flickerRandom;
    // Whether a virtual key is held (null: the keyboard's).
    std::function<bool(uint16_t)> keyHeld;
    uint32_t flightClock = 0;  // the tick of the last flight step

protected:
    bool flightClockRunning = false;  // whether the last frame flew
};
