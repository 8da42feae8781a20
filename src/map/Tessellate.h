// Triangulating an outline with the GLU tessellator, for the loops whose fan
// cut folds over or gives up. It needs no GL context.
#pragma once

#include "map/Outline.h"

// The triangles that cover the outline by the even-odd rule, each a piece of
// three points wound like the outline. Points where edges cross are added;
// all others are the outline's own. An outline that encloses nothing gives
// no pieces.
OutlineSet TessellateOutline(const Outline& outline);
