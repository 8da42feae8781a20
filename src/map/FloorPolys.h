// Floors and ceilings: each wall loop of a sector traced into an outline,
// cut into fan pieces and laid on the (possibly sloped) surface.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "map/Outline.h"

class Map;

// The wall loops of sector s, each as its walls in loop order. A loop starts
// at the sector's first wall not yet taken, lowest index first. A chain that
// leaves the sector, or comes back to one of its walls other than the loop's
// start, is cut off there (and reported in *warnings when given).
std::vector<std::vector<int32_t>> TraceLoops(const Map& map, int s, std::vector<std::string>* warnings = nullptr);

// The outline of one loop: the start point of each of its walls.
Outline LoopOutline(const Map& map, const std::vector<int32_t>& loop);

// The pieces one loop's outline is drawn as: DecomposeOutline's fans when
// none folds over. Else the pieces that fold (and, when *budget ran out,
// the part left uncut) are triangulated and the sound ones kept, as long as
// the result covers the loop without folding; failing that, the whole loop
// is triangulated. *tooCostly (when given) says whether *budget ran out.
OutlineSet CutLoop(const Outline& outline, int64_t* budget = nullptr, bool* tooCostly = nullptr);

// Appends the floor pieces (source -2), then the ceiling pieces (source -1),
// of sector s to solidPolys[s]. `cut` holds each loop's outline already cut
// by DecomposeOutline, in loop order; the same cut serves both surfaces.
void BuildFloor(Map& map, int s, const std::vector<OutlineSet>& cut);
void BuildCeiling(Map& map, int s, const std::vector<OutlineSet>& cut);

// Traces and cuts the loops of sector s and builds its floor and then its
// ceiling. A loop whose cut folds over, or that the cutting budget of the
// whole map (*budget, see DecomposeOutline) cannot pay for, is triangulated
// instead; running out of budget is reported in *warnings.
void BuildSurfaces(Map& map, int s, int64_t* budget, std::vector<std::string>* warnings);
