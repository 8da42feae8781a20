// The three parts of a wall: the middle (a one-sided wall whole, or the
// masked or one-way layer of a two-sided wall), the lower step up to a higher
// floor beyond, and the upper step down to a lower ceiling beyond.
#pragma once

class Map;

// Each appends at most one four-vertex polygon for wall w of sector s:
// the middle part to solidPolys[s] (one-sided) or maskedPolys[s] (two-sided),
// the lower and upper parts to solidPolys[s].
void BuildWallMiddle(Map& map, int s, int w);
void BuildWallLower(Map& map, int s, int w);
void BuildWallUpper(Map& map, int s, int w);
