/*
 * Converts a viewpoint between map units with degrees and the renderer's world units with radians,
 * in both directions, through the camera setters and getters of Render.
 */
#include "render/MapView.h"

#include <cmath>

#include "render/Camera.h"
#include "render/Render.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
constexpr double kDegreesPerRadian = 180.0 / kPi;
}  // namespace

void MoveToMapPoint(Render& render, double x, double y, double z) {
    float world[3];
    MapToWorld(x, y, z, world);
    render.SetPosX(world[0]);
    render.SetPosY(world[1]);
    render.SetPosZ(world[2]);
}

void TurnToDegrees(Render& render, double pitch, double yaw, double roll) {
    render.SetPitch(static_cast<float>(pitch * kPi / 180.0));
    render.SetYaw(static_cast<float>(yaw * kPi / 180.0));
    render.SetRoll(static_cast<float>(roll * kPi / 180.0));
}

MapViewpoint MapViewpointOf(Render& render) {
    MapViewpoint v;
    // The inverse of MapToWorld.
    v.x = render.GetPosX() * 64.0;
    // Map y runs against world z: a camera at world z -2 is at map y 128.
    v.y = -render.GetPosZ() * 64.0;
    v.z = -render.GetPosY() * 1024.0;
    v.pitch = render.GetPitch() * kDegreesPerRadian;
    // fmod keeps the sign, so a yaw of -450 degrees becomes -90 here and 270 below.
    v.yaw = std::fmod(render.GetYaw() * kDegreesPerRadian, 360.0);
    if (v.yaw < 0) v.yaw += 360.0;
    v.roll = render.GetRoll() * kDegreesPerRadian;
    return v;
}
