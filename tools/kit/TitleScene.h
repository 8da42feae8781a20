// The dusk harbour scene behind the title and in the intro film, painted in
// the title palette.
#pragma once

#include "kit/Canvas.h"

struct SceneLight {
    float dawn = 1;      // 0 night .. 1 full dusk glow
    float beam = -1;     // lighthouse beam angle in radians, < -0.5 for none
    bool lampLit = true;
    float waves = 0;     // phase of the sea glints
    int starTwinkle = 0; // changes which stars blink
};

// A 320 by 200 picture.
Canvas PaintHarbourScene(const SceneLight& light);
