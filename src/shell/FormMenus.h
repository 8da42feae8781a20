// The menus' state: the page shown, its cursor and the pages under it, the
// values of the options items that start-up and the settings use, and what
// the status display counts and shows.
#pragma once

#include <cstdint>

#include "shell/Menu.h"

class FormMenus {
public:
    MenuItem* menu = nullptr;      // the page shown
    MenuItem* menuItem = nullptr;  // the item chosen last, for its action
    int32_t menuCursor = 0;
    int32_t cursorFrame = 0;
    int32_t menuDepth = 0;  // the pages under the one shown
    int32_t episode = 1;    // chosen on the episode page, started from the skill page

    // The values of the options menu's items that start-up and the
    // settings read and write; the menu pages show and change them.
    // They are the items' own fields.
    int32_t& driverValue = DriverItem().itemValue;        // DRIVER: 0 Direct3D, 1 OpenGL, 2 software
    int32_t& resolutionValue = ResolutionItem().itemValue;  // RESOLUTION: an index into videoModes
    int32_t& windowedValue = WindowedItem().itemValue;    // WINDOWED
    int32_t& bitDepthValue = BitDepthItem().itemValue;    // BIT DEPTH: 0 16 bits, 1 32 bits
    int32_t& bitDepthKind = BitDepthItem().itemKind;      // BIT DEPTH's item kind: 1 greyed, 5 selectable

    // The status display: its switches, and the frames counted this second
    // and in the last one.
    int32_t showFps = 1;
    int32_t showStats = 1;
    int32_t frameCount = 0;
    int32_t fps = 0;

protected:
    int32_t cursorStack[4] = {};
    MenuItem* menuStack[4] = {};
    int32_t& soundValue = SoundItem().itemValue;  // SOUND
    int32_t& musicValue = MusicItem().itemValue;  // MUSIC
};
