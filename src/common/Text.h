// Names as the game's files spell them: entry and file names are compared
// and looked for in one case or the other, ASCII letters only.
#pragma once

#include <string>

std::string UpperCase(std::string text);
std::string LowerCase(std::string text);
