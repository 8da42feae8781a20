// Where --pos and --angles start the viewpoint, in the map units and
// degrees that "pos" prints and the tool's still takes.
#pragma once

#include <string>

struct StartView {
    bool hasPos = false;
    int pos[3] = {};  // X, Y, Z in map units
    bool hasAngles = false;
    double angles[3] = {};  // PITCH, YAW, ROLL in degrees
    bool Any() const { return hasPos || hasAngles; }
};

// Reads the options' values ("" when the option was not given) into view;
// false with a usage error for a value that is not X,Y,Z or PITCH,YAW,ROLL.
bool ParseStartView(const std::string& pos, const std::string& angles, StartView& view, std::string& error);
