// Paths of this platform, joined with '/'.
#pragma once

#include <string>

// Joins a folder and a file name with one '/' between them (an empty folder
// or one ending in '/' gets none added).
std::string JoinPath(const std::string& folder, const std::string& name);
