// Conventions of the export:
// - positions: the world space of the polygons with Z negated, so that the
//   left-handed world becomes the right-handed, Y-up space of OBJ and a
//   one-sided polygon's visible side becomes the OBJ front face;
// - every polygon is written as the triangle fan the renderers draw, so that
//   concave pieces look the same in a viewer that triangulates faces itself;
// - vertex colours (the "v x y z r g b" extension) carry the shading, with
//   0x80 per channel, normal brightness, as 1.0;
// - texture v is flipped (OBJ counts rows from the bottom); textures are the
//   palette-slot-0 images of the tiles as PNG with index 255 transparent;
// - translucent polygons get a material of their texture with d 0.5;
// - viewer-facing sprites are written as built, facing their stored angle.
#include "zandrel-tool/MapExport.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

#include "data/Art.h"
#include "map/Map.h"
#include "platform/Png.h"

namespace {
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string Stem(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

float Channel(uint32_t colour, int shift) {
    const float c = static_cast<float>((colour >> shift) & 0xFF) / 128.0f;
    return c > 1.0f ? 1.0f : c;
}

class ObjWriter {
public:
    ObjWriter(const Art* art, std::string stem) : art_(art), stem_(std::move(stem)) {
        if (!art_) return;
        for (int t = 0; t < Art::kTiles; ++t)
            if (art_->textures[0][t]) tileOf_[art_->textures[0][t].get()] = t;
    }

    void Group(const std::string& name) { obj_ += "g " + name + "\n"; }

    void Add(const Poly& poly) {
        if (poly.vertexCount < 3 || !poly.vertices) return;
        const bool translucent = (poly.vertices[0].colour >> 24) < 0xFF;
        UseMaterial(MaterialFor(poly.texture, translucent));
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
            snprintf(line, sizeof line, "f %d/%d %d/%d %d/%d\n", first, first, first + i, first + i, first + i + 1,
                     first + i + 1);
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
            const std::vector<uint8_t> rgba =
                A1R5G5B5ToRgba(texture->pixels.data(), static_cast<size_t>(texture->width) * texture->height);
            if (texture->pixels.size() < static_cast<size_t>(texture->width) * texture->height ||
                !WritePng(folder + file, texture->width, texture->height, 4, rgba.data(), error))
                return Fail(folder + file, error);
        }
        if (!WriteText(folder + mtlName, mtl, error)) return false;
        const std::string header = "# Zandrel map export: world units, Y up\nmtllib " + mtlName + "\n";
        if (!WriteText(folder + stem_ + ".obj", header + obj_, error)) return false;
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
        std::string name;
        if (!texture || !texture->width || !texture->height) {
            texture = nullptr;
            name = "untextured";
        } else {
            auto tile = tileOf_.find(texture);
            name = "tile" + std::to_string(tile == tileOf_.end() ? -1 : tile->second);
            TextureFile(texture);
        }
        if (translucent) name += "_translucent";
        materials_.emplace(name, Material{texture, translucent});
        return name;
    }

    std::string TextureFile(const Texture* texture) {
        auto known = textureFiles_.find(texture);
        if (known != textureFiles_.end()) return known->second;
        auto tile = tileOf_.find(texture);
        const std::string file = stem_ + "_tile" + std::to_string(tile == tileOf_.end() ? -1 : tile->second) + ".png";
        textureFiles_[texture] = file;
        return file;
    }

    void UseMaterial(const std::string& name) {
        if (name == current_) return;
        obj_ += "usemtl " + name + "\n";
        current_ = name;
    }

    static bool Fail(const std::string& path, std::string* error) {
        if (error && error->empty()) *error = "cannot write " + path;
        return false;
    }

    static bool WriteText(const std::string& path, const std::string& text, std::string* error) {
        FILE* f = fopen(path.c_str(), "wb");
        if (!f) {
            if (error) *error = "cannot write " + path + ": " + strerror(errno);
            return false;
        }
        const bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
        if (fclose(f) != 0 || !ok) {
            if (error) *error = "cannot write " + path;
            return false;
        }
        return true;
    }

    const Art* art_;
    std::string stem_;
    std::map<const Texture*, int> tileOf_;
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
    // Said before anything is written, rather than as the first texture
    // that cannot be.
    std::string folder = Folder(objPath);
    folder = folder.empty() ? "." : folder.size() > 1 ? folder.substr(0, folder.size() - 1) : folder;
    struct stat st {};
    if (stat(folder.c_str(), &st) != 0) {
        *error = errno == ENOENT ? "the folder " + folder + " does not exist"
                                 : "cannot use the folder " + folder + ": " + strerror(errno);
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        *error = folder + " is not a folder";
        return false;
    }
    ObjWriter writer(art, Stem(objPath));
    for (int s = 0; s < map.sectorCount; ++s) {
        writer.Group("sector" + std::to_string(s));
        for (const PolyListElem* e = map.solidPolys[s].first.get(); e; e = e->next.get()) writer.Add(e->poly);
        for (const PolyListElem* e = map.maskedPolys[s].first.get(); e; e = e->next.get()) writer.Add(e->poly);
    }
    for (int p = 0; p < map.spriteCount; ++p) {
        if (map.spritePolys[p].Empty()) continue;
        writer.Group("sprite" + std::to_string(p));
        for (const PolyListElem* e = map.spritePolys[p].first.get(); e; e = e->next.get()) writer.Add(e->poly);
    }
    return writer.Finish(Folder(objPath), result, error);
}
