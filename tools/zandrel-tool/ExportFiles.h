// What the map exports (OBJ, glTF) share: the check of the output folder,
// the names of the files beside the output, the tile behind a texture, the
// textures as PNG and the walk over a map's polygons.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

class Art;
class Map;
struct Poly;
struct Texture;

struct MapExportResult {
    int polygons = 0;
    int triangles = 0;
    int textures = 0;
    int nodes = 0;          // glTF: the nodes of the scene
    std::string mtlPath;    // OBJ: the material file
};

// "dir/" of "dir/name.ext", "" for a bare name.
std::string ExportFolder(const std::string& path);
// "name" of "dir/name.ext".
std::string ExportStem(const std::string& path);
// The PNG a tile's texture is written to beside the export of that stem.
std::string ExportTextureFileName(const std::string& stem, const std::string& tileName);
// The folder that path is in exists and is a folder; said before anything
// is written, rather than as the first file that cannot be.
bool CheckExportFolder(const std::string& path, std::string* error);
bool WriteExportFile(const std::string& path, const void* data, size_t size, std::string* error);

// Triangle i (from 1 to vertexCount - 2) of the fan the renderers draw, as
// vertex numbers of the polygon, in the order that makes the side they show
// of a one-sided polygon the front face (counter-clockwise) once Z is
// negated. Negating Z mirrors the world, which turns the world-space winding
// of the stored order around.
std::array<int, 3> ExportFanTriangle(const Poly& poly, int i);
// The texture a polygon is drawn with, or null when it is drawn untextured.
const Texture* ExportTexture(const Poly& poly);
// Polygons whose vertices carry less than full alpha are drawn translucent.
bool ExportTranslucent(const Poly& poly);
// A tile's texture as PNG (index 255 transparent); false, with *error
// left as it was, when the record's pixels do not fill its size.
bool ExportTexturePng(const Texture& texture, std::vector<uint8_t>* png, std::string* error);
// Any texel with the opaque bit clear.
bool HasTransparentTexels(const Texture& texture);

// The tile numbers of the palette-slot-0 textures of an art store, for
// names: "tile20" ("tile-1" for a texture that is not a tile's).
class ExportTileNames {
public:
    explicit ExportTileNames(const Art* art);
    std::string Name(const Texture* texture) const;

private:
    std::map<const Texture*, int> tileOf_;
};

// Walks the polygons worth exporting (three vertices or more): for each
// sector, group("sectorN") then its solid and masked polygons; for each
// sprite with polygons, group("spriteN") then those.
void WalkExportPolys(const Map& map, const std::function<void(const std::string& group)>& group,
                     const std::function<void(const Poly& poly)>& add);
