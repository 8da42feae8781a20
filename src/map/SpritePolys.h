// Sprites as polygons: an upright quad for viewer-facing and wall-aligned
// sprites, a horizontal one for floor-aligned sprites.
#pragma once

class Map;

// Empties spritePolys[p] and appends sprite p's polygon when it gets one.
void BuildSpritePoly(Map& map, int p);

// Turns a viewer-facing sprite's quad across the viewing direction of a
// camera with this yaw (radians); other sprites are left as built.
void TurnSpriteToViewer(Map& map, int p, float yaw);
