// The glTF file of a GltfScene. One buffer holds the four vertex and index
// views one after the other (in a .glb the PNG textures follow them); every
// view and every run in it starts on a multiple of 4 bytes. Textures are
// sampled as the renderers draw map polygons: repeated, linear, mipmapped.
#include "zandrel-tool/GltfExport.h"

#include <cstdint>
#include <cstdio>
#include <vector>

#include "zandrel-tool/GltfScene.h"

namespace {
constexpr int kArrayBuffer = 34962, kElementArrayBuffer = 34963;
constexpr int kLinear = 9729, kLinearMipmapLinear = 9987, kRepeat = 10497;
// Bytes per vertex, indexed by GltfView: three floats, four colour bytes, two floats. The 0 for
// indices means that no byteStride is written, as glTF allows one only on vertex data.
constexpr size_t kStride[kGltfViews] = {12, 4, 8, 0};
constexpr uint32_t kGlbMagic = 0x46546C67, kJsonChunk = 0x4E4F534A, kBinChunk = 0x004E4942;

std::string Number(double v) {
    // 17 digits: the file's bounds read back as exactly the floats stored.
    char text[32];
    // The longest result is 24 characters (sign, 17 digits, point, "e+308"), so the buffer is
    // large enough for any double.
    snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The parameter is unsigned: an index of -1 would come out as a huge number, so optional indices
// have to be tested before they get here.
std::string Count(size_t n) { return std::to_string(n); }

// A file name as a relative URI: all but the unreserved characters
// percent-encoded (names need no JSON escapes then either).
std::string Uri(const std::string& name) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string uri;
    // The unsigned type matters for bytes from 0x80 up: as a negative char, c >> 4 would index
    // outside kHex. A space (0x20) becomes "%20", the byte 0xC3 "%C3".
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~';
        if (plain) {
            uri += static_cast<char>(c);
        } else {
            uri += '%';
            uri += kHex[c >> 4];
            uri += kHex[c & 15];
        }
    }
    return uri;
}

// ,"key":[a,b,...]; nothing for no items, as glTF allows no empty arrays.
void List(std::string& json, const char* key, const std::vector<std::string>& items) {
    if (items.empty()) return;
    // The comma comes first, so the object must already have a member; Json starts with "asset"
    // for that.
    json += ",\"";
    json += key;
    json += "\":[";
    for (size_t i = 0; i < items.size(); ++i) {
        if (i) json += ',';
        json += items[i];
    }
    json += "]";
}

// Fills up to the next multiple of 4, 6 bytes to 8 for instance, and adds nothing when the size is
// already one.
void Pad(std::vector<uint8_t>& bytes, uint8_t with) {
    while (bytes.size() % 4) bytes.push_back(with);
}

// The buffer and its views: the scene's non-empty views, then (in a .glb)
// one per PNG.
struct Layout {
    std::vector<uint8_t> bin;
    int view[kGltfViews];   // bufferView index, -1 for an empty view
    std::vector<int> imageView;
    std::vector<std::string> bufferViews;
};

// Concatenates the data into one buffer and writes the JSON of each view as it goes, so that
// offsets and view numbers always match the bytes. Json and AccessorJson later look the numbers up
// in view and imageView.
Layout LayOut(const GltfScene& scene, const std::vector<std::vector<uint8_t>>& pngs, bool binary) {
    Layout layout;
    auto addView = [&](const std::vector<uint8_t>& bytes, const std::string& extra) {
        const size_t offset = layout.bin.size();
        layout.bin.insert(layout.bin.end(), bytes.begin(), bytes.end());
        Pad(layout.bin, 0);
        // byteLength is the size without the padding, while the next view's offset includes it: a
        // PNG of 101 bytes at offset 0 puts the following one at 104.
        layout.bufferViews.push_back("{\"buffer\":0,\"byteOffset\":" + Count(offset) +
                                     ",\"byteLength\":" + Count(bytes.size()) + extra + "}");
        return static_cast<int>(layout.bufferViews.size()) - 1;
    };
    for (int v = 0; v < kGltfViews; ++v) {
        layout.view[v] = -1;
        // glTF allows no view of zero length. Skipping one shifts the numbers after it: with no
        // textured polygon the texcoord view is missing and the indices become bufferView 2
        // instead of 3. No accessor points into a skipped view, since accessors are added only
        // along with their data.
        if (scene.views[v].bytes.empty()) continue;
        std::string extra;
        if (kStride[v]) extra += ",\"byteStride\":" + Count(kStride[v]);
        extra += ",\"target\":" + Count(v == kGltfIndices ? kElementArrayBuffer : kArrayBuffer);
        layout.view[v] = addView(scene.views[v].bytes, extra);
    }
    // One view per PNG in texture order, so imageView[t] belongs to scene.textures[t]. Without
    // binary imageView stays empty and must not be read.
    if (binary)
        for (const std::vector<uint8_t>& png : pngs) layout.imageView.push_back(addView(png, ""));
    return layout;
}

std::string AccessorJson(const GltfAccessor& a, const Layout& layout) {
    // The offset counts from the start of the view, not of the buffer, so it is the scene's own
    // value unchanged.
    std::string json = "{\"bufferView\":" + Count(layout.view[a.view]) + ",\"byteOffset\":" + Count(a.offset) +
                       ",\"componentType\":" + Count(a.componentType) + ",\"count\":" + Count(a.count) +
                       ",\"type\":\"" + a.type + "\"";
    if (a.normalized) json += ",\"normalized\":true";
    // glTF requires min and max for POSITION. Three components are written, which fits the VEC3
    // positions, the only accessors with the flag set.
    if (a.bounded) {
        json += ",\"min\":[" + Number(a.min[0]) + "," + Number(a.min[1]) + "," + Number(a.min[2]) + "]";
        json += ",\"max\":[" + Number(a.max[0]) + "," + Number(a.max[1]) + "," + Number(a.max[2]) + "]";
    }
    return json + "}";
}

std::string MaterialJson(const GltfMaterial& m) {
    std::string json = "{\"name\":\"" + m.name + "\",\"pbrMetallicRoughness\":{";
    // The comma at the end is fine because metallicFactor always follows.
    if (m.texture >= 0) json += "\"baseColorTexture\":{\"index\":" + Count(m.texture) + "},";
    json += "\"metallicFactor\":0,\"roughnessFactor\":1}";
    // An opaque material writes no alphaMode, since OPAQUE is the glTF default.
    if (m.alpha == GltfAlpha::Mask) json += ",\"alphaMode\":\"MASK\",\"alphaCutoff\":0.5";
    if (m.alpha == GltfAlpha::Blend) json += ",\"alphaMode\":\"BLEND\"";
    if (m.doubleSided) json += ",\"doubleSided\":true";
    // The shading is in the vertex colours: no light of the viewer's on top.
    return json + ",\"extensions\":{\"KHR_materials_unlit\":{}}}";
}

// Assembles the document by plain concatenation. The indices in it are positions in the scene's
// vectors, so nodes, materials, textures and accessors have to be written in their stored order,
// without leaving any out.
std::string Json(const GltfScene& scene, const Layout& layout, bool binary, const std::string& stem) {
    std::string json = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"zandrel-tool " ZANDREL_VERSION "\"}";
    if (!scene.materials.empty()) json += ",\"extensionsUsed\":[\"KHR_materials_unlit\"]";
    std::string roots;
    // The scene is flat: every node is a root and none has children.
    for (size_t n = 0; n < scene.nodes.size(); ++n) {
        if (n) roots += ',';
        roots += Count(n);
    }
    // With no nodes the scene is written as {}, because an empty "nodes" array is not allowed.
    json += ",\"scene\":0,\"scenes\":[{" + (roots.empty() ? "" : "\"nodes\":[" + roots + "]") + "}]";

    std::vector<std::string> items;
    std::vector<std::string> meshes;
    for (const GltfNode& node : scene.nodes) {
        std::string item = "{\"name\":\"" + node.name + "\"";
        if (!node.primitives.empty()) {
            // The number is taken before the mesh is appended, so it is the one the mesh will get.
            // Nodes without primitives have no mesh, so the two counts drift apart: if sector0 is
            // empty, sector1 is node 1 with mesh 0.
            item += ",\"mesh\":" + Count(meshes.size());
            std::string mesh = "{\"name\":\"" + node.name + "\",\"primitives\":[";
            for (size_t i = 0; i < node.primitives.size(); ++i) {
                const GltfPrimitive& p = node.primitives[i];
                if (i) mesh += ',';
                mesh += "{\"attributes\":{\"POSITION\":" + Count(p.position) + ",\"COLOR_0\":" + Count(p.colour);
                if (p.texcoord >= 0) mesh += ",\"TEXCOORD_0\":" + Count(p.texcoord);
                // Mode 4 is a triangle list, three indices for each triangle that the scene
                // builder wrote.
                mesh += "},\"indices\":" + Count(p.indices) + ",\"material\":" + Count(p.material) + ",\"mode\":4}";
            }
            meshes.push_back(mesh + "]}");
        }
        items.push_back(item + "}");
    }
    List(json, "nodes", items);
    List(json, "meshes", meshes);

    items.clear();
    for (const GltfMaterial& m : scene.materials) items.push_back(MaterialJson(m));
    List(json, "materials", items);
    items.clear();
    std::vector<std::string> images;
    for (size_t t = 0; t < scene.textures.size(); ++t) {
        // Texture t uses image t, so a material's texture index serves for both lists. All share
        // sampler 0.
        items.push_back("{\"sampler\":0,\"source\":" + Count(t) + "}");
        const std::string name = "\"name\":\"" + scene.textures[t].name + "\"";
        images.push_back(binary ? "{" + name + ",\"bufferView\":" + Count(layout.imageView[t]) +
                                      ",\"mimeType\":\"image/png\"}"
                                : "{" + name + ",\"uri\":\"" + Uri(ExportTextureFileName(stem, scene.textures[t].name)) +
                                      "\"}");
    }
    List(json, "textures", items);
    List(json, "images", images);
    // items still holds the textures here; the sampler is written only if one of them refers to
    // it.
    if (!items.empty())
        json += ",\"samplers\":[{\"magFilter\":" + Count(kLinear) + ",\"minFilter\":" + Count(kLinearMipmapLinear) +
                ",\"wrapS\":" + Count(kRepeat) + ",\"wrapT\":" + Count(kRepeat) + "}]";

    items.clear();
    for (const GltfAccessor& a : scene.accessors) items.push_back(AccessorJson(a, layout));
    List(json, "accessors", items);
    List(json, "bufferViews", layout.bufferViews);
    if (!layout.bin.empty()) {
        json += ",\"buffers\":[{\"byteLength\":" + Count(layout.bin.size());
        // In a .glb the buffer has no uri, which is how glTF refers to the binary chunk of the
        // same file.
        if (!binary) json += ",\"uri\":\"" + Uri(stem + ".bin") + "\"";
        json += "}]";
    }
    return json + "}";
}

// Lays out a 12-byte header, the JSON chunk and, if there is data, the binary chunk. bin must
// already be a multiple of 4 long, which the padding in LayOut ensures; only the JSON is padded
// here, with spaces so that it stays valid.
std::vector<uint8_t> Glb(const std::string& json, const std::vector<uint8_t>& bin) {
    std::vector<uint8_t> chunk(json.begin(), json.end());
    Pad(chunk, ' ');
    const size_t binChunk = bin.empty() ? 0 : 8 + bin.size();
    ByteWriter glb;
    glb.U32(kGlbMagic);
    glb.U32(2);
    // The total counts the header and both 8-byte chunk headers: 301 bytes of JSON, padded to 304,
    // with 100 bytes of data give 12 + 8 + 304 + 8 + 100 = 432.
    glb.U32(static_cast<uint32_t>(12 + 8 + chunk.size() + binChunk));
    glb.U32(static_cast<uint32_t>(chunk.size()));
    glb.U32(kJsonChunk);
    glb.Raw(chunk);
    if (!bin.empty()) {
        glb.U32(static_cast<uint32_t>(bin.size()));
        glb.U32(kBinChunk);
        glb.Raw(bin);
    }
    return std::move(glb.bytes);
}
}  // namespace

bool ExportMapGltf(const Map& map, const Art* art, const std::string& path, bool binary, MapExportResult* result,
                   std::string* error) {
    if (!CheckExportFolder(path, error)) return false;
    const GltfScene scene = BuildGltfScene(map, art);
    const std::string folder = ExportFolder(path), stem = ExportStem(path);
    // All textures are encoded before the first file is opened, so a damaged one ends the export
    // with nothing written.
    std::vector<std::vector<uint8_t>> pngs(scene.textures.size());
    for (size_t t = 0; t < scene.textures.size(); ++t) {
        // Starts empty for each texture: ExportTexturePng leaves it so when the pixels are too
        // few, and the message for a damaged texture is chosen by that.
        std::string why;
        if (!ExportTexturePng(*scene.textures[t].texture, &pngs[t], &why)) {
            *error = "cannot write " + path + ": " + (why.empty() ? "the texture of " + scene.textures[t].name + " is damaged" : why);
            return false;
        }
    }
    const Layout layout = LayOut(scene, pngs, binary);
    const std::string json = Json(scene, layout, binary, stem);
    if (binary) {
        // A GLB counts its length in 32 bits.
        if (json.size() + layout.bin.size() > UINT32_MAX - 64) {
            *error = "cannot write " + path + ": too large for a .glb (write a .gltf)";
            return false;
        }
        // The 32-bit casts in Glb lose nothing after the check above: headers and padding add at
        // most 12 + 16 + 3 = 31 bytes, within the 64 held back.
        const std::vector<uint8_t> glb = Glb(json, layout.bin);
        if (!WriteExportFile(path, glb.data(), glb.size(), error)) return false;
    } else {
        for (size_t t = 0; t < pngs.size(); ++t) {
            // The plain name goes to the disk, while Json writes the same name percent-encoded.
            const std::string file = folder + ExportTextureFileName(stem, scene.textures[t].name);
            if (!WriteExportFile(file, pngs[t].data(), pngs[t].size(), error)) return false;
        }
        if (!layout.bin.empty() &&
            !WriteExportFile(folder + stem + ".bin", layout.bin.data(), layout.bin.size(), error))
            return false;
        // The .gltf comes last, after the files it refers to. A failure on the way leaves the
        // files already written in place.
        if (!WriteExportFile(path, json.data(), json.size(), error)) return false;
    }
    // The result is filled in only on success.
    result->polygons = scene.polygons;
    result->triangles = scene.triangles;
    result->textures = static_cast<int>(scene.textures.size());
    result->nodes = static_cast<int>(scene.nodes.size());
    return true;
}
