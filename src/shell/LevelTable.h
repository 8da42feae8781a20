// Looking a map entry up in the level table of shell/GameData.
#pragma once

#include "shell/GameData.h"

// The row of a map entry name, in any case; null when the table does not
// know it.
const LevelTableRow* LevelOf(const char* name);
