// The viewpoint at a map's start.
#pragma once

class Render;
class Map;

// Moves the camera to the map's start position; the angles stay, as a level
// change leaves them.
void MoveToMapStart(Render& render, const Map& map);

// Moves the camera to the start and turns it to the start angle, level (no
// pitch or roll): the view a still or a benchmark begins from.
void PlaceAtMapStart(Render& render, const Map& map);
