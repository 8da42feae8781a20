/*
 * Holds the steps both map exporters share, from path handling to the polygon walk. An exporter
 * checks the output folder first, then lets WalkExportPolys call it back with a group name
 * followed by that group's polygons. For each polygon it asks the helpers here for texture,
 * translucency and triangle corners, and it ends by encoding PNGs and writing files. Apart from
 * the tile lookup in ExportTileNames no state is kept between calls.
 */
#include "zandrel-tool/ExportFiles.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "data/Art.h"
#include "map/Map.h"
#include "platform/Png.h"

// The slash stays on the result, so callers can append a file name directly: "/a.gltf" gives "/".
std::string ExportFolder(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string ExportTextureFileName(const std::string& stem, const std::string& tileName) {
    return stem + "_" + tileName + ".png";
}

std::string ExportStem(const std::string& path) {
    const size_t slash = path.rfind('/');
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    const size_t dot = name.rfind('.');
    // Only the last extension goes: "a.b.gltf" gives "a.b". A leading dot is part of the name, so
    // ".map" stays whole.
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

bool CheckExportFolder(const std::string& path, std::string* error) {
    std::string folder = ExportFolder(path);
    // Drops the trailing slash for stat and the messages: "out/" becomes "out", a bare file name
    // means ".", and the root "/" stays as it is.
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
    return true;
}

bool WriteExportFile(const std::string& path, const void* data, size_t size, std::string* error) {
    FILE* f = fopen(path.c_str(), "wb");
    if (!f) {
        if (error) *error = "cannot write " + path + ": " + strerror(errno);
        return false;
    }
    const bool ok = size == 0 || fwrite(data, 1, size, f) == size;
    // fclose comes first in the test so that the file is closed even after a short write. Its own
    // failure counts too, because buffered data may only reach the disk here.
    if (fclose(f) != 0 || !ok) {
        if (error) *error = "cannot write " + path;
        return false;
    }
    return true;
}

std::array<int, 3> ExportFanTriangle(const Poly& poly, int i) {
    // The renderers show the side that the stored order's normal,
    // (v1 - v0) x (v2 - v0) in world space, points to; with reversed culling
    // the other. Two-sided polygons keep the stored order.
    const bool reverse = !(poly.flags & PolyTwoSided) && !(poly.flags & PolyCullReverse);
    // For a quad, i = 1 and 2 give {0,1,2} and {0,2,3} in stored order, or {0,2,1} and {0,3,2}
    // reversed.
    return reverse ? std::array<int, 3>{0, i + 1, i} : std::array<int, 3>{0, i, i + 1};
}

const Texture* ExportTexture(const Poly& poly) {
    const Texture* texture = poly.texture;
    if (!texture || !texture->width || !texture->height || (poly.flags & PolyUntextured)) return nullptr;
    return texture;
}

// Reads the alpha of vertex 0 alone, so the polygon must have at least one vertex; WalkExportPolys
// passes on none with fewer than three.
bool ExportTranslucent(const Poly& poly) { return (poly.vertices[0].colour >> 24) < 0xFF; }

bool ExportTexturePng(const Texture& texture, std::vector<uint8_t>* png, std::string* error) {
    const size_t count = static_cast<size_t>(texture.width) * texture.height;
    if (texture.pixels.size() < count) return false;
    const std::vector<uint8_t> rgba = A1R5G5B5ToRgba(texture.pixels.data(), count);
    return EncodePng(texture.width, texture.height, 4, rgba.data(), *png, error);
}

bool HasTransparentTexels(const Texture& texture) {
    for (uint16_t texel : texture.pixels)
        if (!(texel & 0x8000)) return true;
    return false;
}

ExportTileNames::ExportTileNames(const Art* art) {
    // Without an art store the lookup stays empty and Name gives "tile-1" for every texture.
    if (!art) return;
    for (int t = 0; t < Art::kTiles; ++t)
        if (art->textures[0][t]) tileOf_[art->textures[0][t].get()] = t;
}

std::string ExportTileNames::Name(const Texture* texture) const {
    auto tile = tileOf_.find(texture);
    return "tile" + std::to_string(tile == tileOf_.end() ? -1 : tile->second);
}

void WalkExportPolys(const Map& map, const std::function<void(const std::string& group)>& group,
                     const std::function<void(const Poly& poly)>& add) {
    auto each = [&](const PolyList& list) {
        for (const PolyListElem* e = list.first.get(); e; e = e->next.get())
            if (e->poly.vertexCount >= 3 && e->poly.vertices) add(e->poly);
    };
    for (int s = 0; s < map.sectorCount; ++s) {
        group("sector" + std::to_string(s));
        each(map.solidPolys[s]);
        each(map.maskedPolys[s]);
    }
    for (int p = 0; p < map.spriteCount; ++p) {
        if (map.spritePolys[p].Empty()) continue;
        group("sprite" + std::to_string(p));
        each(map.spritePolys[p]);
    }
}
