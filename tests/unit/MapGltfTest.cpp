// zandrel-tool map export to .gltf and .glb, read back: the triangles of
// each node against the OBJ export of the same map, the materials, shading
// and sidedness, the layout of the buffer, and the .glb against the .gltf.
// (The Khronos validator checks the files against the format as a whole:
// the GltfValidator test.)
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

#include "support/Json.h"
#include "support/MapToolFixture.h"

namespace {
// x, y, z, u, v of a corner in thousandths: the OBJ has six digits.
using Corner = std::array<long, 5>;
using Triangle = std::array<Corner, 3>;
using Triangles = std::map<std::string, std::multiset<Triangle>>;  // by node or group name

// Rounds to the nearest thousandth, so 0.12341 and 0.12339 both become 123 and the digits lost in
// the OBJ text do not matter. Negative zero becomes plain 0.
long Milli(float f) { return std::lround(f * 1000.0f); }

// A parsed scene with the bytes its accessors point into. Both loaders fill it, so the checks read
// .gltf and .glb the same way. It assumes a single buffer and does not check ranges: an accessor
// that points past the end of bin is read as it stands.
struct Gltf {
    Json json;
    std::string bin;

    // The codes are glTF's: 5126 is float, 5125 unsigned int, 5123 unsigned short. Other codes
    // count as one byte.
    size_t ComponentSize(int type) const { return type == 5126 || type == 5125 ? 4 : type == 5123 ? 2 : 1; }
    // An unknown type gives 0 components, and so an element size of 0.
    static int Components(const std::string& type) {
        return type == "SCALAR" ? 1 : type == "VEC2" ? 2 : type == "VEC3" ? 3 : type == "VEC4" ? 4 : 0;
    }
    // Where element i of an accessor starts in the buffer.
    size_t At(int accessor, size_t i) const {
        const Json& a = json["accessors"][accessor];
        const Json& view = json["bufferViews"][a["bufferView"].Int()];
        const size_t size = ComponentSize(a["componentType"].Int()) * Components(a["type"].text);
        // Without a stride the elements are packed: a VEC3 of floats then steps by 12 bytes. With
        // one, attributes may be interleaved in the same view.
        const size_t stride = view.Has("byteStride") ? view["byteStride"].Int() : size;
        return static_cast<size_t>(view["byteOffset"].number + a["byteOffset"].number) + i * stride;
    }
    // Component c of element i, normalised integers as 0 to 1.
    float Read(int accessor, size_t i, int c) const {
        const int type = json["accessors"][accessor]["componentType"].Int();
        const size_t at = At(accessor, i) + c * ComponentSize(type);
        // Cleared first because a byte or short component fills just the low part; the rest has to
        // be 0 for the value to come out right on a little-endian machine.
        uint32_t bits = 0;
        memcpy(&bits, bin.data() + at, ComponentSize(type));
        if (type == 5126) {
            float f;
            memcpy(&f, &bits, 4);
            return f;
        }
        const bool normalized = json["accessors"][accessor]["normalized"].boolean;
        // The divisor is that of 8-bit components, so 0x80 reads as about 0.502. Indices come back
        // as floats too, which is exact up to 2^24.
        return normalized ? static_cast<float>(bits) / 255.0f : static_cast<float>(bits);
    }
};

// Opened as binary so that no byte is translated. A file that cannot be opened gives an empty
// string and no failure, so a caller comparing two files has to check that one of them is not
// empty.
std::string ReadBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

Gltf LoadGltf(const std::string& path) {
    Gltf g;
    std::string error;
    EXPECT_TRUE(ParseJson(ReadBytes(path), &g.json, &error)) << path << ": " << error;
    // The buffer's name is relative to the .gltf. For a path without a slash, rfind gives npos,
    // adding 1 wraps to 0, and the folder is empty.
    const std::string folder = path.substr(0, path.rfind('/') + 1);
    g.bin = ReadBytes(folder + g.json["buffers"][0]["uri"].text);
    return g;
}

// Reads in the machine's byte order, which matches the file's on a little-endian machine. The four
// bytes must lie within the string.
uint32_t U32(const std::string& s, size_t at) {
    uint32_t v = 0;
    memcpy(&v, s.data() + at, 4);
    return v;
}

// The JSON chunk and the BIN chunk of a .glb, after checking its header.
Gltf LoadGlb(const std::string& path) {
    const std::string file = ReadBytes(path);
    Gltf g;
    EXPECT_GE(file.size(), 20u);
    // Fatal assertions work only in functions returning void, so the size is tested again to leave
    // early. Twenty bytes are the 12-byte file header and the 8-byte header of the first chunk.
    if (file.size() < 20) return g;
    EXPECT_EQ(file.substr(0, 4), "glTF");
    EXPECT_EQ(U32(file, 4), 2u);
    EXPECT_EQ(U32(file, 8), file.size());
    const uint32_t jsonLength = U32(file, 12);
    EXPECT_EQ(U32(file, 16), 0x4E4F534Au);  // "JSON"
    EXPECT_EQ(jsonLength % 4, 0u);
    EXPECT_LE(20 + jsonLength + 8, file.size());
    std::string error;
    EXPECT_TRUE(ParseJson(file.substr(20, jsonLength), &g.json, &error)) << error;  // padded with blanks
    // The second chunk follows directly: its length at bin, its type at bin + 4, its data from bin
    // + 8.
    const size_t bin = 20 + jsonLength;
    EXPECT_EQ(U32(file, bin + 4), 0x004E4942u);  // "BIN\0"
    g.bin = file.substr(bin + 8, U32(file, bin));
    // Nothing may follow the BIN chunk. This also catches a length that claims more than the file
    // holds, because substr would have cut the data short.
    EXPECT_EQ(bin + 8 + g.bin.size(), file.size());
    return g;
}

// Each node's triangles, uv 0 where a primitive has no texture coordinates.
Triangles GltfTriangles(const Gltf& g) {
    Triangles out;
    for (const Json& node : g.json["nodes"].items) {
        if (!node.Has("mesh")) continue;
        for (const Json& p : g.json["meshes"][node["mesh"].Int()]["primitives"].items) {
            const int position = p["attributes"]["POSITION"].Int(), indices = p["indices"].Int();
            const bool textured = p["attributes"].Has("TEXCOORD_0");
            // Looked up even when the attribute is absent; the value is used only where textured
            // is true.
            const int uv = p["attributes"]["TEXCOORD_0"].Int();
            const size_t count = static_cast<size_t>(g.json["accessors"][indices]["count"].number);
            for (size_t t = 0; t + 2 < count; t += 3) {
                Triangle tri;
                for (int k = 0; k < 3; ++k) {
                    // Corners are fetched through the index list, so the exporter is free to share
                    // vertices between triangles or to repeat them.
                    const size_t i = static_cast<size_t>(g.Read(indices, t + k, 0));
                    tri[k] = {Milli(g.Read(position, i, 0)), Milli(g.Read(position, i, 1)), Milli(g.Read(position, i, 2)),
                              textured ? Milli(g.Read(uv, i, 0)) : 0, textured ? Milli(g.Read(uv, i, 1)) : 0};
                }
                // The multiset keeps equal triangles apart but ignores the order they were written
                // in. Within a triangle the corner order counts, so a reversed winding, or another
                // first corner, makes a different entry.
                out[node["name"].text].insert(tri);
            }
        }
    }
    return out;
}

// The same of the OBJ export; its v counts from the bottom.
Triangles ObjTriangles(const std::string& path) {
    // Collects positions and texture coordinates as they appear, and resolves each face against
    // them at once. The current group and material hold until the next such line; other keywords
    // are skipped.
    Triangles out;
    std::ifstream in(path);
    std::vector<std::array<float, 3>> positions;
    std::vector<std::array<float, 2>> uvs;
    std::string line, group;
    bool textured = false;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "v") {
            std::array<float, 3> p;
            words >> p[0] >> p[1] >> p[2];
            positions.push_back(p);
        } else if (kind == "vt") {
            std::array<float, 2> t;
            words >> t[0] >> t[1];
            uvs.push_back(t);
        } else if (kind == "g") {
            words >> group;
        } else if (kind == "usemtl") {
            std::string name;
            words >> name;
            // Finding the prefix at position 0 means the name starts with it. Such faces get uv 0,
            // as GltfTriangles gives them.
            textured = name.rfind("untextured", 0) != 0;
        } else if (kind == "f") {
            Triangle tri;
            std::string ref;
            for (int k = 0; k < 3 && words >> ref; ++k) {
                // OBJ counts from 1, and stoul stops at the slash, so "5/5" becomes index 4. The
                // same index serves both lists, which holds only while the exporter writes one vt
                // for each v; at() throws if a list is too short.
                const size_t i = std::stoul(ref) - 1;
                const auto& p = positions.at(i);
                const auto& t = uvs.at(i);
                tri[k] = {Milli(p[0]), Milli(p[1]), Milli(p[2]), textured ? Milli(t[0]) : 0,
                          textured ? Milli(1.0f - t[1]) : 0};
            }
            out[group].insert(tri);
        }
    }
    return out;
}

}  // namespace

TEST(MapGltf, NodesHoldTheTrianglesOfTheObjExport) {
    MapFixture f;
    ToolResult r = f.Run("export rooms.map " + f.dir.File("rooms.gltf"));
    ASSERT_EQ(r.status, 0) << r.out;
    // 22 triangles are what eleven four-cornered polygons give, two for each.
    EXPECT_NE(r.out.find("rooms.gltf: 11 polygons as 22 triangles, 2 textures, 3 nodes"), std::string::npos) << r.out;
    ASSERT_EQ(f.Run("export rooms.map " + f.dir.File("rooms.obj")).status, 0);

    const Gltf g = LoadGltf(f.dir.File("rooms.gltf"));
    std::vector<std::string> names;
    for (const Json& node : g.json["nodes"].items) names.push_back(node["name"].text);
    EXPECT_EQ(names, (std::vector<std::string>{"sector0", "sector1", "sprite0"}));
    // A viewer draws just the nodes that the scene lists, so having them in the node array is not
    // enough.
    EXPECT_EQ(g.json["scenes"][g.json["scene"].Int()]["nodes"].Size(), 3u);
    // Positions, winding and texture coordinates, node by node.
    const Triangles gltf = GltfTriangles(g), obj = ObjTriangles(f.dir.File("rooms.obj"));
    EXPECT_EQ(gltf, obj);
    size_t triangles = 0;
    for (const auto& [name, set] : gltf) triangles += set.size();
    // Two empty results would also be equal, so the total is pinned as well.
    EXPECT_EQ(triangles, 22u);
}

TEST(MapGltf, MaterialsShadingAndSides) {
    MapFixture f;
    ASSERT_EQ(f.Run("export rooms.map " + f.dir.File("rooms.gltf")).status, 0);
    const Gltf g = LoadGltf(f.dir.File("rooms.gltf"));

    // name: alpha mode, two-sided, texture's image file.
    std::map<std::string, std::tuple<std::string, bool, std::string>> materials;
    for (const Json& m : g.json["materials"].items) {
        std::string image;
        if (m["pbrMetallicRoughness"].Has("baseColorTexture")) {
            const Json& texture = g.json["textures"][m["pbrMetallicRoughness"]["baseColorTexture"]["index"].Int()];
            image = g.json["images"][texture["source"].Int()]["uri"].text;
            const Json& sampler = g.json["samplers"][texture["sampler"].Int()];
            EXPECT_EQ(sampler["wrapS"].Int(), 10497) << m["name"].text;  // repeat, as the renderers draw
            EXPECT_EQ(sampler["wrapT"].Int(), 10497) << m["name"].text;
        }
        // An absent alphaMode means OPAQUE in glTF.
        const std::string alpha = m.Has("alphaMode") ? m["alphaMode"].text : "OPAQUE";
        // Keyed by name, so the comparison below does not depend on the order of the materials,
        // and an extra or missing one still fails it.
        materials[m["name"].text] = {alpha, m["doubleSided"].boolean, image};
        EXPECT_TRUE(m["extensions"].Has("KHR_materials_unlit")) << m["name"].text;
    }
    using M = std::tuple<std::string, bool, std::string>;
    EXPECT_EQ(materials, (std::map<std::string, M>{
                             {"tile20_twosided", M{"OPAQUE", true, "rooms_tile20.png"}},     // walls, first floor
                             {"tile21_translucent", M{"BLEND", false, "rooms_tile21.png"}},  // the masked wall
                             {"tile21_twosided", M{"MASK", true, "rooms_tile21.png"}},     // the sprite, with holes
                             {"untextured_twosided", M{"OPAQUE", true, ""}},                // floor and ceiling of tile 0
                         }));
    // The textures are those of the OBJ export.
    ASSERT_EQ(f.Run("export rooms.map " + f.dir.File("other.obj")).status, 0);
    for (const char* tile : {"tile20", "tile21"}) {
        const std::string png = ReadBytes(f.dir.File(std::string("rooms_") + tile + ".png"));
        // ReadBytes gives an empty string for a missing file, so without this two missing images
        // would pass as equal.
        EXPECT_FALSE(png.empty()) << tile;
        EXPECT_EQ(png, ReadBytes(f.dir.File(std::string("other_") + tile + ".png"))) << tile;
    }

    // Shading as the renderers apply it: 0x80 is 1.0; alpha 0x80 on the
    // translucent wall only. One-sided triangles (the masked wall) face
    // into their sector, the side the renderers show.
    std::set<long> shades, alphas;
    for (const Json& node : g.json["nodes"].items) {
        if (node["name"].text.rfind("sector", 0) != 0) continue;
        const Json& primitives = g.json["meshes"][node["mesh"].Int()]["primitives"];
        // The limits start reversed, so the first primitive replaces them. They must cover all the
        // sector's primitives before any triangle is judged, which is why the primitives are
        // walked twice.
        float lo[3] = {1e30f, 1e30f, 1e30f}, hi[3] = {-1e30f, -1e30f, -1e30f};
        for (const Json& p : primitives.items)
            for (int a = 0; a < 3; ++a) {
                // The accessors' stated bounds are used here; BufferLayoutAndBounds checks them
                // against the actual positions.
                lo[a] = std::min(lo[a], static_cast<float>(g.json["accessors"][p["attributes"]["POSITION"].Int()]["min"][a].number));
                hi[a] = std::max(hi[a], static_cast<float>(g.json["accessors"][p["attributes"]["POSITION"].Int()]["max"][a].number));
            }
        for (const Json& p : primitives.items) {
            const int position = p["attributes"]["POSITION"].Int(), colour = p["attributes"]["COLOR_0"].Int();
            const int indices = p["indices"].Int();
            const Json& material = g.json["materials"][p["material"].Int()];
            for (size_t i = 0; i < static_cast<size_t>(g.json["accessors"][colour]["count"].number); ++i) {
                // Read divides a byte by 255; multiplying and rounding gives that byte back. Only
                // the first colour component is collected.
                shades.insert(std::lround(g.Read(colour, i, 0) * 255));
                const long alpha = std::lround(g.Read(colour, i, 3) * 255);
                EXPECT_EQ(alpha, material["alphaMode"].text == "BLEND" ? 0x80 : 0xFF) << material["name"].text;
                alphas.insert(alpha);
            }
            // A two-sided triangle shows from both sides, so its direction says nothing.
            if (material["doubleSided"].boolean) continue;
            for (size_t t = 0; t + 2 < static_cast<size_t>(g.json["accessors"][indices]["count"].number); t += 3) {
                float v[3][3];
                for (int k = 0; k < 3; ++k)
                    for (int a = 0; a < 3; ++a) v[k][a] = g.Read(position, static_cast<size_t>(g.Read(indices, t + k, 0)), a);
                float e1[3], e2[3], toCentre[3];
                for (int a = 0; a < 3; ++a) {
                    e1[a] = v[1][a] - v[0][a];
                    e2[a] = v[2][a] - v[0][a];
                    // From the triangle's first corner to the middle of the sector's bounding box,
                    // which stands for the inside of the room.
                    toCentre[a] = (lo[a] + hi[a]) / 2 - v[0][a];
                }
                // The cross product of the two edges. It points to the side from which the corners
                // run counter-clockwise, glTF's front side.
                const float normal[3] = {e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2],
                                         e1[0] * e2[1] - e1[1] * e2[0]};
                // A positive dot product means less than 90 degrees between the normal and the way
                // to the middle. Swapping two corners would flip the sign.
                EXPECT_GT(normal[0] * toCentre[0] + normal[1] * toCentre[1] + normal[2] * toCentre[2], 0)
                    << node["name"].text << " " << material["name"].text << " triangle " << t / 3;
            }
        }
    }
    // Shade 0 is grey 127, doubled 254; shade -8 is 159, doubled past 255; shade 16 is 63.
    EXPECT_EQ(shades, (std::set<long>{126, 254, 255}));
    EXPECT_EQ(alphas, (std::set<long>{0x80, 0xFF}));
}

TEST(MapGltf, BufferLayoutAndBounds) {
    MapFixture f;
    ASSERT_EQ(f.Run("export rooms.map " + f.dir.File("rooms.gltf")).status, 0);
    const Gltf g = LoadGltf(f.dir.File("rooms.gltf"));
    EXPECT_EQ(g.json["buffers"][0]["uri"].text, "rooms.bin");
    EXPECT_EQ(static_cast<size_t>(g.json["buffers"][0]["byteLength"].number), g.bin.size());
    for (const Json& view : g.json["bufferViews"].items) {
        // With views on multiples of 4 and accessor offsets on multiples of their component size,
        // checked below, each component is aligned in the buffer as a whole.
        EXPECT_EQ(static_cast<size_t>(view["byteOffset"].number) % 4, 0u);
        EXPECT_LE(view["byteOffset"].number + view["byteLength"].number, static_cast<double>(g.bin.size()));
    }
    for (size_t a = 0; a < g.json["accessors"].Size(); ++a) {
        const Json& accessor = g.json["accessors"][a];
        const Json& view = g.json["bufferViews"][accessor["bufferView"].Int()];
        const size_t count = static_cast<size_t>(accessor["count"].number);
        const size_t size = g.ComponentSize(accessor["componentType"].Int());
        ASSERT_GT(count, 0u);
        EXPECT_EQ(static_cast<size_t>(accessor["byteOffset"].number) % size, 0u) << a;
        // The end is the start of the last element plus one element's size. With 10 elements of 12
        // bytes and a stride of 24 that is 228, not 240: no padding is needed after the last.
        const size_t end = g.At(static_cast<int>(a), count - 1) + size * Gltf::Components(accessor["type"].text);
        EXPECT_LE(end, static_cast<size_t>(view["byteOffset"].number + view["byteLength"].number)) << a;
        // Accessors without bounds are done here. The loop below reads three components, so those
        // with bounds have to be VEC3.
        if (!accessor.Has("min")) continue;
        for (int c = 0; c < 3; ++c) {
            float lo = g.Read(static_cast<int>(a), 0, c), hi = lo;
            for (size_t i = 1; i < count; ++i) {
                lo = std::min(lo, g.Read(static_cast<int>(a), i, c));
                hi = std::max(hi, g.Read(static_cast<int>(a), i, c));
            }
            // Compared exactly, not within a tolerance: the decimal text has to lead back to the
            // very float in the buffer.
            EXPECT_EQ(static_cast<float>(accessor["min"][c].number), lo) << a;
            EXPECT_EQ(static_cast<float>(accessor["max"][c].number), hi) << a;
        }
    }
    // Every primitive's indices stay within its vertices, and its
    // attributes agree on their count.
    for (const Json& mesh : g.json["meshes"].items)
        for (const Json& p : mesh["primitives"].items) {
            const double vertices = g.json["accessors"][p["attributes"]["POSITION"].Int()]["count"].number;
            for (const auto& [name, accessor] : p["attributes"].fields)
                EXPECT_EQ(g.json["accessors"][accessor.Int()]["count"].number, vertices) << name;
            const int indices = p["indices"].Int();
            for (size_t i = 0; i < static_cast<size_t>(g.json["accessors"][indices]["count"].number); ++i)
                EXPECT_LT(g.Read(indices, i, 0), vertices);
        }
}

TEST(MapGltf, GlbHoldsTheSameSceneAndItsTextures) {
    MapFixture f;
    ASSERT_EQ(f.Run("export rooms.map " + f.dir.File("rooms.gltf")).status, 0);
    ToolResult r = f.Run("export rooms.map " + f.dir.File("ROOMS.GLB"));  // the extension in any case
    ASSERT_EQ(r.status, 0) << r.out;
    EXPECT_NE(r.out.find("ROOMS.GLB: 11 polygons as 22 triangles, 2 textures, 3 nodes"), std::string::npos) << r.out;
    EXPECT_FALSE(std::ifstream(f.dir.File("ROOMS.bin")).good());  // all in the one file

    const Gltf gltf = LoadGltf(f.dir.File("rooms.gltf")), glb = LoadGlb(f.dir.File("ROOMS.GLB"));
    // In a .glb, a first buffer without a uri stands for the BIN chunk.
    EXPECT_FALSE(glb.json["buffers"][0].Has("uri"));
    EXPECT_EQ(static_cast<size_t>(glb.json["buffers"][0]["byteLength"].number), glb.bin.size());
    EXPECT_EQ(GltfTriangles(glb), GltfTriangles(gltf));
    // Fatal because the loop uses one index for both lists.
    ASSERT_EQ(glb.json["images"].Size(), gltf.json["images"].Size());
    for (size_t i = 0; i < glb.json["images"].Size(); ++i) {
        const Json& image = glb.json["images"][i];
        EXPECT_EQ(image["mimeType"].text, "image/png");
        const Json& view = glb.json["bufferViews"][image["bufferView"].Int()];
        // The view's offset counts from the start of the BIN chunk's data, where LoadGlb began
        // g.bin, so no header has to be added.
        const std::string inside = glb.bin.substr(static_cast<size_t>(view["byteOffset"].number),
                                                  static_cast<size_t>(view["byteLength"].number));
        EXPECT_EQ(inside, ReadBytes(f.dir.File(gltf.json["images"][i]["uri"].text))) << i;
    }
}
