// A map's polygons laid out as glTF wants them, before anything is written:
// the vertex and index data of every primitive, the accessors into it, one
// node per sector and per sprite with polygons, and the materials.
//
// Conventions, those of the OBJ export where both have the thing:
// - positions: world space with Z negated (right-handed, Y up); the side
//   of a one-sided polygon that the renderers show is the front face;
// - every polygon is the triangle fan the renderers draw;
// - COLOR_0 carries the shading as the OpenGL renderer applies it: each
//   channel doubled (0x80, normal brightness, is 1.0) and clamped, alpha as
//   stored;
// - TEXCOORD_0 as the renderers use it (glTF's v runs down the image too);
// - materials are unlit, one per texture, alpha mode and sidedness: BLEND
//   for translucent polygons, MASK for a texture with transparent texels,
//   OPAQUE otherwise, doubleSided for polygons drawn from both sides.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "kit/ByteWriter.h"

class Art;
class Map;
struct Texture;

enum GltfView { kGltfPositions, kGltfColours, kGltfTexcoords, kGltfIndices, kGltfViews };
enum class GltfAlpha { Opaque, Mask, Blend };

struct GltfAccessor {
    GltfView view;
    size_t offset;       // bytes into the view
    int componentType;   // 5121 unsigned byte, 5123 unsigned short, 5125 unsigned int, 5126 float
    size_t count;
    const char* type;    // "SCALAR", "VEC2", "VEC3", "VEC4"
    bool normalized;
    bool bounded;        // min and max are given (positions)
    float min[3], max[3];
};

struct GltfPrimitive {
    int position, colour, texcoord, indices;  // accessors; texcoord -1 when untextured
    int material;
};

struct GltfNode {
    std::string name;                       // "sector3", "sprite7"; its mesh has the same name
    std::vector<GltfPrimitive> primitives;  // none: a node without a mesh
};

struct GltfMaterial {
    std::string name;
    int texture;  // -1 untextured
    GltfAlpha alpha;
    bool doubleSided;
};

struct GltfTexture {
    const Texture* texture;
    std::string name;  // "tile20"
};

struct GltfScene {
    ByteWriter views[kGltfViews];  // each a multiple of 4 bytes long
    std::vector<GltfAccessor> accessors;
    std::vector<GltfNode> nodes;
    std::vector<GltfMaterial> materials;
    std::vector<GltfTexture> textures;
    int polygons = 0;
    int triangles = 0;
};

GltfScene BuildGltfScene(const Map& map, const Art* art);
