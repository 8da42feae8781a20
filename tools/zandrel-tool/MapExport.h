// Writes a converted map as a Wavefront OBJ with its MTL file and one PNG per
// texture beside it.
#pragma once

#include <string>

#include "zandrel-tool/ExportFiles.h"

class Art;
class Map;

// objPath names the OBJ; the MTL and the PNGs go into the same folder.
// Returns false and sets *error when the folder is missing or a file
// cannot be written.
bool ExportMapObj(const Map& map, const Art* art, const std::string& objPath, MapExportResult* result,
                  std::string* error);
