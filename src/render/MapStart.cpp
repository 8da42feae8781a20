/*
 * Converts the map's start point to world coordinates and feeds it to the camera setters; the
 * fuller placement makes that same move first, then sets the angles.
 */
#include "render/MapStart.h"

#include "map/Map.h"
#include "render/Camera.h"
#include "render/Render.h"

void MoveToMapStart(Render& render, const Map& map) {
    float world[3];
    MapToWorld(map.startX, map.startY, map.startZ, world);
    render.SetPosX(world[0]);
    render.SetPosY(world[1]);
    render.SetPosZ(world[2]);
}

void PlaceAtMapStart(Render& render, const Map& map) {
    MoveToMapStart(render, map);
    render.SetPitch(0);
    render.SetYaw(YawOfMapAngle(map.startAngle));
    render.SetRoll(0);
}
