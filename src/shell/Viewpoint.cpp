/*
 * Copies the six position and angle values out of one renderer and into the same or another one.
 */
#include "shell/Viewpoint.h"

#include "render/Render.h"

Viewpoint SaveViewpoint(Render* r) {
    return {r->GetPosX(), r->GetPosY(), r->GetPosZ(), r->GetPitch(), r->GetYaw(), r->GetRoll()};
}

void RestoreViewpoint(Render* r, const Viewpoint& v) {
    r->SetPosX(v.x);
    r->SetPosY(v.y);
    r->SetPosZ(v.z);
    r->SetPitch(v.pitch);
    r->SetYaw(v.yaw);
    r->SetRoll(v.roll);
}
