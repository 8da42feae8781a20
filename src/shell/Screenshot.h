// The console's "screenshot": the next presented frame as a PNG in the
// user's data folder, under a new numbered name.
#pragma once

#include <string>

// $XDG_DATA_HOME/zandrel/screenshots, or ~/.local/share/zandrel/screenshots.
std::string ScreenshotFolder();

// The first "zandrel-NNNN.png" of the folder that does not exist yet ("" when
// all 9999 do).
std::string NextScreenshotPath(const std::string& folder);
