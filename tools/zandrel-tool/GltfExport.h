// Writes a converted map as glTF 2.0: OUT.gltf with OUT.bin and one PNG per
// texture beside it, or everything in one binary OUT.glb.
#pragma once

#include <string>

#include "zandrel-tool/ExportFiles.h"

class Art;
class Map;

// binary: a .glb; otherwise a .gltf with its buffer and textures as files
// in the same folder. Returns false and sets *error when the folder is
// missing or a file cannot be written.
bool ExportMapGltf(const Map& map, const Art* art, const std::string& path, bool binary, MapExportResult* result,
                   std::string* error);
