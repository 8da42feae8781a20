// Conventions of the export:
// - positions: the world space of the polygons with Z negated, so that the
//   left-handed world becomes the right-handed, Y-up space of OBJ; the
//   triangles of a one-sided polygon are ordered so that the side the
//   renderers show is the OBJ front face;
// - every polygon is written as the triangle fan the renderers draw, so that
//   concave pieces look the same in a viewer that triangulates faces itself;
// - vertex colours (the "v x y z r g b" extension) carry the shading, with
//   0x80 per channel, normal brightness, as 1.0;
// - texture v is flipped (OBJ counts rows from the bottom); textures are the
//   palette-slot-0 images of the tiles as PNG with index 255 transparent;
// - translucent polygons get a material of their texture with d 0.5;
// - viewer-facing sprites are written as built, facing their stored angle.
#include "zandrel-tool/MapExport.h"

#include <array>
#include <cstdio>
#include <map>
#include <vector>

#include "data/Texture.h"
#include "map/Poly.h"

namespace {
// Picks one 8-bit channel and scales it so that 0x40 gives 0.5. Values above 0x80 are cut to 1.0,
// so shading brighter than normal is lost.
float Channel(uint32_t colour, int shift) {
    const float c = static_cast<float>((colour >> shift) & 0xFF) / 128.0f;
    return c > 1.0f ? 1.0f : c;
}

class ObjWriter {
public:
    ObjWriter(const Art* art, std::string stem) : tiles_(art), stem_(std::move(stem)) {}

    void Group(const std::string& name) { obj_ += "g " + name + "\n"; }

    void Add(const Poly& poly) {
        UseMaterial(MaterialFor(ExportTexture(poly), ExportTranslucent(poly)));
        const int first = vertexCount_ + 1;
        char line[200];
        for (int i = 0; i < poly.vertexCount; ++i) {
            const PolyVertex& v = poly.vertices[i];
            // "+ 0.0f" keeps negative zeros out of the file.
            snprintf(line, sizeof line, "v %.6g %.6g %.6g %.4g %.4g %.4g\nvt %.6g %.6g\n", v.x + 0.0f, v.y + 0.0f,
                     -v.z + 0.0f, Channel(v.colour, 16), Channel(v.colour, 8), Channel(v.colour, 0), v.u + 0.0f,
                     1.0f - v.v);
            obj_ += line;
        }
        vertexCount_ += poly.vertexCount;
        for (int i = 1; i + 1 < poly.vertexCount; ++i) {
            const std::array<int, 3> c = ExportFanTriangle(poly, i);
            snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", first + c[0], first + c[0], first + c[1], first + c[1],
                     first + c[2], first + c[2]);
            obj_ += line;
            ++triangles_;
        }
        ++polygons_;
    }

    bool Finish(const std::string& folder, MapExportResult* result, std::string* error) {
        const std::string mtlName = stem_ + ".mtl";
        std::string mtl = "# Materials of " + stem_ + ".obj\n";
        for (const auto& [name, material] : materials_) {
            mtl += "newmtl " + name + "\nKa 0 0 0\nKd 1 1 1\nKs 0 0 0\nillum 1\n";
            if (material.translucent) mtl += "d 0.5\n";
            if (material.texture) {
                const std::string png = TextureFile(material.texture);
                mtl += "map_Kd " + png + "\n";
                if (!material.translucent) mtl += "map_d " + png + "\n";
            }
        }
        for (const auto& [texture, file] : textureFiles_) {
            std::vector<uint8_t> png;
            if (!ExportTexturePng(*texture, &png, error) ||
                !WriteExportFile(folder + file, png.data(), png.size(), error))
                return Fail(folder + file, error);
        }
        if (!WriteExportFile(folder + mtlName, mtl.data(), mtl.size(), error)) return false;
        const std::string text = "# Zandrel map export: world units, Y up\nmtllib " + mtlName + "\n" + obj_;
        if (!WriteExportFile(folder + stem_ + ".obj", text.data(), text.size(), error)) return false;
        result->polygons = polygons_;
        result->triangles = triangles_;
        result->textures = static_cast<int>(textureFiles_.size());
        result->mtlPath = folder + mtlName;
        return true;
    }

private:
    struct Material {
        const Texture* texture;
        bool translucent;
    };

    std::string MaterialFor(const Texture* texture, bool translucent) {
        std::string name = "untextured";
        if (texture) {
            name = tiles_.Name(texture);
            TextureFile(texture);
        }
        if (translucent) name += "_translucent";
        materials_.emplace(name, Material{texture, translucent});
        return name;
    }

    std::string TextureFile(const Texture* texture) {
        auto known = textureFiles_.find(texture);
        if (known != textureFiles_.end()) return known->second;
        const std::string file = ExportTextureFileName(stem_, tiles_.Name(texture));
        textureFiles_[texture] = file;
        return file;
    }

    void UseMaterial(const std::string& name) {
        // A usemtl line stays in force until the next one, also across groups, so it is written
        // only on a change.
        if (name == current_) return;
        obj_ += "usemtl " + name + "\n";
        current_ = name;
    }

    static bool Fail(const std::string& path, std::string* error) {
        // A message already set by the PNG writer is kept, as it may say more than this one.
        if (error && error->empty()) *error = "cannot write " + path;
        return false;
    }

    ExportTileNames tiles_;
    std::string stem_;
    std::map<std::string, Material> materials_;
    std::map<const Texture*, std::string> textureFiles_;
    std::string obj_;
    std::string current_;
    int vertexCount_ = 0;
    int polygons_ = 0;
    int triangles_ = 0;
};
}  // namespace

bool ExportMapObj(const Map& map, const Art* art, const std::string& objPath, MapExportResult* result,
                  std::string* error) {
    if (!CheckExportFolder(objPath, error)) return false;
    ObjWriter writer(art, ExportStem(objPath));
    WalkExportPolys(
        map, [&](const std::string& group) { writer.Group(group); }, [&](const Poly& poly) { writer.Add(poly); });
    return writer.Finish(ExportFolder(objPath), result, error);
}
