// Looking a map entry up in the level table of shell/GameData.
#pragma once

#include <string>

#include "shell/GameData.h"

// The row of a map entry name, in any case; null when the table does not
// know it.
const LevelTableRow* LevelOf(const char* name);

// What the title card names: the level's title, or the entry name itself
// for a map the table does not know.
std::string TitleCardText(const char* mapName);
