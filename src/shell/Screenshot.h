// The console's "screenshot": the next presented frame as a PNG in the
// user's data folder, under a new numbered name.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// $XDG_DATA_HOME/zandrel/screenshots, or ~/.local/share/zandrel/screenshots.
std::string ScreenshotFolder();

// The first "zandrel-NNNN.png" of the folder that does not exist yet ("" when
// all 9999 do).
std::string NextScreenshotPath(const std::string& folder);

// Writes the PNG bytes under the first free numbered name of the folder, a
// new file made without following a link or replacing a name (a name taken
// meanwhile, or a link planted under it, moves on to the next). Returns the
// path, or "" with error saying why and no file left.
std::string WriteScreenshotFile(const std::string& folder, const std::vector<uint8_t>& png, std::string& error);
