/*
 * Turns a map's polygons into the vertex runs, index runs and tables of a GltfScene. The walk
 * opens a node with Group and hands over its polygons with Add, which only sorts them into batches
 * by material. The next Group, or Finish for the last node, flushes the batches, and Emit writes
 * each as one primitive. Materials and textures are numbered at first use and shared by all nodes,
 * so the lookups last as long as the builder while the batches last for one node.
 */
#include "zandrel-tool/GltfScene.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <tuple>

#include "data/Texture.h"
#include "map/Poly.h"
#include "zandrel-tool/ExportFiles.h"

namespace {
constexpr int kUnsignedByte = 5121, kUnsignedShort = 5123, kUnsignedInt = 5125, kFloat = 5126;

// Copies the bit pattern through memcpy, as reading a float through an integer pointer would be
// undefined.
void PutFloat(ByteWriter& out, float f) {
    uint32_t bits;
    memcpy(&bits, &f, sizeof bits);
    out.U32(bits);
}

// Doubles in 32 bits before clamping, so nothing wraps: 0x40 gives 128, 0x7F gives 254, and 0x80
// would be 256 and becomes 255.
uint8_t Doubled(uint32_t colour, int shift) {
    return static_cast<uint8_t>(std::min<uint32_t>(((colour >> shift) & 0xFF) * 2, 255));
}

class SceneBuilder {
public:
    explicit SceneBuilder(const Art* art) : tiles_(art) {}

    void Group(const std::string& name) {
        // Has to run before the new node is added: Emit attaches primitives to nodes.back(), which
        // must still be the node the batches belong to.
        Flush();
        scene_.nodes.push_back(GltfNode{name, {}});
    }

    void Add(const Poly& poly) {
        // Keeps a pointer, not a copy, so the polygon has to stay in place until the flush. A
        // Group call must have come before, or there is no node to attach to.
        batches_[MaterialFor(poly)].push_back(&poly);
        ++scene_.polygons;
    }

    GltfScene Finish() {
        Flush();
        // A member is not moved by a plain return, so the move is spelled out; the builder is not
        // to be used after it.
        return std::move(scene_);
    }

private:
    // The polygons of the open node by material, written out as one
    // primitive each when the next node starts.
    void Flush() {
        for (const auto& [material, polys] : batches_) Emit(material, polys);
        batches_.clear();
    }

    // Appends one run to each view and then the accessors describing it. The accessors take their
    // offsets from the view sizes on entry, so they must be set up before any vertex is written.
    void Emit(int material, const std::vector<const Poly*>& polys) {
        const bool textured = scene_.materials[material].texture >= 0;
        size_t vertices = 0;
        for (const Poly* poly : polys) vertices += static_cast<size_t>(poly->vertexCount);

        GltfAccessor position{kGltfPositions, scene_.views[kGltfPositions].Size(), kFloat, vertices, "VEC3", false,
                              true, {}, {}};
        GltfAccessor colour{kGltfColours, scene_.views[kGltfColours].Size(), kUnsignedByte, vertices, "VEC4", true,
                            false, {}, {}};
        GltfAccessor texcoord{kGltfTexcoords, scene_.views[kGltfTexcoords].Size(), kFloat, vertices, "VEC2", false,
                              false, {}, {}};
        const bool shortIndices = vertices <= 65535;  // 65535 itself would restart the strip
        ByteWriter& indexBytes = scene_.views[kGltfIndices];
        const size_t indexStart = indexBytes.Size();

        uint32_t first = 0;
        for (const Poly* poly : polys) {
            for (int i = 0; i < poly->vertexCount; ++i) {
                const PolyVertex& v = poly->vertices[i];
                // "+ 0.0f" keeps negative zeros out of the bounds.
                const float xyz[3] = {v.x + 0.0f, v.y + 0.0f, -v.z + 0.0f};
                for (int a = 0; a < 3; ++a) {
                    PutFloat(scene_.views[kGltfPositions], xyz[a]);
                    // True for the very first vertex of the run, which seeds the bounds; the zeros
                    // they start with would otherwise be counted in.
                    const bool firstVertex = first == 0 && i == 0;
                    position.min[a] = firstVertex ? xyz[a] : std::min(position.min[a], xyz[a]);
                    position.max[a] = firstVertex ? xyz[a] : std::max(position.max[a], xyz[a]);
                }
                ByteWriter& c = scene_.views[kGltfColours];
                for (int shift : {16, 8, 0}) c.U8(Doubled(v.colour, shift));
                c.U8(v.colour >> 24);
                if (textured) {
                    PutFloat(scene_.views[kGltfTexcoords], v.u + 0.0f);
                    PutFloat(scene_.views[kGltfTexcoords], v.v + 0.0f);
                }
            }
            for (int i = 1; i + 1 < poly->vertexCount; ++i) {
                const std::array<int, 3> corners = ExportFanTriangle(*poly, i);
                for (int corner : corners) {
                    // Indices count from the start of this primitive's run, not of the view. After
                    // a quad, first is 4 and the corners {0, 2, 1} become 4, 6, 5.
                    const uint32_t index = first + static_cast<uint32_t>(corner);
                    if (shortIndices)
                        indexBytes.U16(index);
                    else
                        indexBytes.U32(index);
                }
                ++scene_.triangles;
            }
            first += static_cast<uint32_t>(poly->vertexCount);
        }
        // Counted before the padding goes in, which would otherwise pass for indices: one triangle
        // of short indices is 6 bytes, count 3, and then gets 2 zero bytes.
        const size_t indexCount = (indexBytes.Size() - indexStart) / (shortIndices ? 2 : 4);
        indexBytes.Zeros((4 - indexBytes.Size() % 4) % 4);  // the next run starts 4-aligned

        // Colour and indices are placeholders until their accessors have been added below;
        // texcoord stays -1 for an untextured batch.
        GltfPrimitive primitive{static_cast<int>(scene_.accessors.size()), 0, -1, 0, material};
        scene_.accessors.push_back(position);
        primitive.colour = static_cast<int>(scene_.accessors.size());
        scene_.accessors.push_back(colour);
        if (textured) {
            primitive.texcoord = static_cast<int>(scene_.accessors.size());
            scene_.accessors.push_back(texcoord);
        }
        primitive.indices = static_cast<int>(scene_.accessors.size());
        scene_.accessors.push_back(GltfAccessor{kGltfIndices, indexStart, shortIndices ? kUnsignedShort : kUnsignedInt,
                                                indexCount, "SCALAR", false, false, {}, {}});
        scene_.nodes.back().primitives.push_back(primitive);
    }

    int MaterialFor(const Poly& poly) {
        const Texture* texture = ExportTexture(poly);
        const int textureIndex = texture ? TextureIndex(texture) : -1;
        GltfAlpha alpha = GltfAlpha::Opaque;
        // Translucency goes before holes: a translucent polygon is blended even when its texture
        // has transparent texels.
        if (ExportTranslucent(poly))
            alpha = GltfAlpha::Blend;
        else if (texture && HasHoles(texture))
            alpha = GltfAlpha::Mask;
        const bool doubleSided = (poly.flags & PolyTwoSided) != 0;
        // Two polygons share a material only if all three agree. Untextured ones use -1 as their
        // texture index.
        const auto key = std::make_tuple(textureIndex, alpha, doubleSided);
        auto known = materialOf_.find(key);
        if (known != materialOf_.end()) return known->second;
        std::string name = texture ? scene_.textures[textureIndex].name : "untextured";
        if (alpha == GltfAlpha::Blend) name += "_translucent";
        if (doubleSided) name += "_twosided";
        const int index = static_cast<int>(scene_.materials.size());
        scene_.materials.push_back(GltfMaterial{name, textureIndex, alpha, doubleSided});
        materialOf_[key] = index;
        return index;
    }

    int TextureIndex(const Texture* texture) {
        auto known = textureOf_.find(texture);
        if (known != textureOf_.end()) return known->second;
        const int index = static_cast<int>(scene_.textures.size());
        scene_.textures.push_back(GltfTexture{texture, tiles_.Name(texture)});
        textureOf_[texture] = index;
        return index;
    }

    // Remembers the answer for each texture, as finding no hole means reading every texel, and the
    // question comes up for every opaque textured polygon.
    bool HasHoles(const Texture* texture) {
        auto known = holes_.find(texture);
        if (known == holes_.end()) known = holes_.emplace(texture, HasTransparentTexels(*texture)).first;
        return known->second;
    }

    ExportTileNames tiles_;
    GltfScene scene_;
    // A map sorted by material index, so a node's primitives come out in the order in which the
    // materials were first used in the scene.
    std::map<int, std::vector<const Poly*>> batches_;
    std::map<std::tuple<int, GltfAlpha, bool>, int> materialOf_;
    std::map<const Texture*, int> textureOf_;
    std::map<const Texture*, bool> holes_;
};
}  // namespace

GltfScene BuildGltfScene(const Map& map, const Art* art) {
    SceneBuilder builder(art);
    WalkExportPolys(
        map, [&](const std::string& group) { builder.Group(group); }, [&](const Poly& poly) { builder.Add(poly); });
    return builder.Finish();
}
