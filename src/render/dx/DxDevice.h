// The 3D device behind CDirect3D: one small shader pair in place of the
// fixed-function pipeline, specialised per render-state configuration, with
// the transforms as uniforms. The texture stages sample and filter from the
// texture heap in the shader, each primitive's textures given with its
// vertices, so that, like a driver, the device can keep a scene's vertices
// in one buffer and hand consecutive primitives to the GPU as one draw as
// long as no other state changes between them and their textures lie on
// the same heap pages (an opaque primitive, else drawn without blending,
// joins a blended draw as it is). The pixels stay those of one draw per
// primitive: the primitives keep their order and every one is textured and
// filtered exactly as it would be on its own.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

struct DxTextureSurface;
class DxTextureHeap;

// The 32-byte vertex of every draw: position, A8R8G8B8 colour and two
// texture coordinate pairs.
struct DxVertex {
    float x, y, z;
    uint32_t colour;
    float u, v;
    float u2, v2;
};
static_assert(sizeof(DxVertex) == 32, "the vertex format is 32 bytes");

struct DxStageState {
    int colorOp, alphaOp, texCoordIndex, address, magFilter, minFilter, mipFilter;
    const DxTextureSurface* texture;  // none: the stage's texel is white
};

// Everything a draw depends on.
struct DxPipelineState {
    int zEnable = 1, zWrite = 1, cullMode = 3, fillMode = 3;
    int blendEnable = 0, srcBlend = 2, destBlend = 1;
    DxStageState stage[2] = {{4, 2, 0, 1, 1, 1, 1, nullptr}, {1, 1, 1, 1, 1, 1, 1, nullptr}};
    float view[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    float projection[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    int viewport[4] = {0, 0, 0, 0};  // x, y from the top-left, width, height
    float minZ = 0, maxZ = 1;
};

// One piece of a primitive cut for the vertex limit: count vertices from
// first; a later piece of a fan also repeats the fan's centre and the last
// vertex of the piece before, so that no triangle is lost at a seam.
struct DxPiece {
    int first = 0, count = 0;
    bool joinsFan = false;
};
// Below maxVertices one piece; else pieces of chunkVertices (the last holds
// the rest), each starting where the one before ended.
std::vector<DxPiece> PlanPieces(int type, int count, int maxVertices, int chunkVertices);

class DxDevice {
public:
    // Compiles the starting configuration's program and makes the buffers;
    // false on failure.
    bool Create(int targetHeight, DxTextureHeap* heap);
    ~DxDevice();

    DxPipelineState& State() { return state_; }
    // Call after every change of State(): later draws get a new record.
    void StateChanged() { stateDirty_ = true; }

    // Queues one primitive piece (triangle list or fan) with the current state.
    void Queue(int type, const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous);
    // Draws everything queued, in order.
    void Flush();
    // Forgets what is queued (the device is going).
    void Discard();
    // GL state the device set may have been changed by someone else.
    void Forget() { appliedValid_ = false; }
    int DrawCalls() const { return drawCalls_; }
    size_t QueuedVertices() const { return vertices_.size(); }
    // Primitives so small that they cover no pixel centre are not sent to
    // the GPU, which would draw nothing for them (on by default; off only to
    // compare the frames).
    bool dropUncovered = true;
    // Opaque primitives between translucent ones share their draw, blended
    // (on by default; off only to compare the frames).
    bool joinOpaque = true;
    // Primitives dropped so far for covering no pixel centre.
    int UncoveredDropped() const { return uncoveredDropped_; }

private:
    // Where a vertex's stage textures are: each stage's level-0 rectangle
    // in the heap and its level count.
    struct VertexTextures {
        uint16_t rect[2][4];
        uint8_t levels[2];
        uint8_t pad[2];
    };
    // The heap page each stage samples from (-1: the stage samples none).
    typedef std::array<int16_t, 2> Pages;
    struct Record {
        uint32_t state;
        uint32_t firstIndex, indexCount;
        bool opaque;  // blending by source alpha leaves these pixels as drawn
        Pages pages;
    };
    Pages PagesNow() const;
    // Whether every pixel of the primitive comes out with full alpha under
    // the current state.
    bool Opaque(const DxVertex* vertices, int count) const;
    // Whether the vertices all lie beyond one plane of the view volume (a
    // side, the top, the bottom or the near plane), so that they draw no
    // pixel at all; a hair's breadth on the plane counts as inside.
    bool OutsideView(const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous);
    // Whether the primitive (in front of the camera, drawn filled) covers no
    // pixel centre, so that it draws no pixel either. Call after OutsideView.
    bool CoversNoPixelCentre(const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous);
    // A vertex's clip coordinates x, y, z, w from the rows of the clip
    // matrix, four lanes at once (each lane summed in the order of the
    // scalar form).
    typedef float ClipVector __attribute__((vector_size(16)));
    struct ClipRows {
        ClipVector r[4];
    };
    static ClipVector Clip(const ClipRows& m, const DxVertex& v) {
        return v.x * m.r[0] + v.y * m.r[1] + v.z * m.r[2] + m.r[3];
    }
    struct Program {
        uint32_t name = 0;
        int view = -1, projection = -1;
    };
    void Apply(const DxPipelineState& s, bool opaque, const Pages& pages);
    // The program of a configuration, compiled at its first use.
    const Program* ProgramFor(const DxPipelineState& s);
    VertexTextures TexturesNow() const;

    int targetHeight_ = 0;
    DxTextureHeap* heap_ = nullptr;
    // Vertex, texture and index buffers, used in turn from scene to scene
    // so that a new scene's upload need not wait for the last one's draws.
    struct Buffers {
        uint32_t vao = 0, vbo = 0, texVbo = 0, ibo = 0;
        size_t capacity[3] = {};
    };
    static constexpr int kBufferSets = 3;
    bool MakeBuffers(Buffers& b);
    Buffers buffers_[kBufferSets];
    int nextBuffers_ = 0;
    std::unordered_map<uint64_t, Program> programs_;
    const Program* appliedProgram_ = nullptr;
    DxPipelineState state_;
    bool stateDirty_ = true;
    ClipRows clipRows_ = {};      // view times projection of the current state, by rows
    float clipOf_[32] = {};       // the view and projection it was made from
    float clipReach_ = 0;         // largest column sum of |clipRows_| (x, y, w)
    std::vector<DxPipelineState> snapshots_;
    std::vector<Record> records_;
    std::vector<DxVertex> vertices_;
    std::vector<VertexTextures> vertexTextures_;
    std::vector<uint32_t> indices_;
    DxPipelineState applied_;
    bool appliedValid_ = false;
    Pages appliedPages_ = {-2, -2};  // the pages bound to units 0 and 1
    int appliedGeneration_ = -1;      // the heap's generation they were bound at
    // Opaque primitives at the end of a blended record (opaqueRun_ of them
    // from index opaqueRunStart_); from kOpaqueRunAlone on they draw apart.
    static constexpr int kOpaqueRunAlone = 16;
    int opaqueRun_ = 0;
    uint32_t opaqueRunStart_ = 0;
    int drawCalls_ = 0;
    int uncoveredDropped_ = 0;
};
