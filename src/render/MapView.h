// A viewpoint in the units people give it in: map units for the position
// (x and y across, z down, as the map file has them) and degrees for the
// angles, the renderer's own angles converted. The program's "pos" and its
// --pos/--angles, and the tool's still, go through these.
#pragma once

class Render;

// Map coordinates beyond this, either way, are refused when typed.
constexpr long long kFarthestMapUnit = 100000000;

struct MapViewpoint {
    double x, y, z;
    double pitch, yaw, roll;
};

// Moves the camera to a map-unit point.
void MoveToMapPoint(Render& render, double x, double y, double z);
// Turns the camera to angles in degrees.
void TurnToDegrees(Render& render, double pitch, double yaw, double roll);
// Where the camera is: map units, and degrees with the yaw in 0 to 360.
MapViewpoint MapViewpointOf(Render& render);
