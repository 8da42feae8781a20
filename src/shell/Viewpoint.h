// The viewpoint (position and angles) the renderer keeps, carried across a
// video mode change or a renderer switch.
#pragma once

class Render;

struct Viewpoint {
    float x, y, z;
    float pitch, yaw, roll;
};

Viewpoint SaveViewpoint(Render* render);
void RestoreViewpoint(Render* render, const Viewpoint& v);
