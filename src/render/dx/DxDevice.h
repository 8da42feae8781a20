// The 3D device behind CDirect3D: one small shader pair in place of the
// fixed-function pipeline, specialised per render-state configuration, with
// the transforms as uniforms. The texture stages sample from the texture
// heap's array pages through the GPU's samplers, each primitive's texture
// layers given with its vertices, so that, like a driver, the device can
// keep a scene's vertices in one buffer and hand consecutive primitives to
// the GPU as one draw as long as no other state changes between them and
// their textures lie on the same heap pages. The pixels stay those of one
// draw per primitive: the primitives keep their order and every one is
// textured and filtered exactly as it would be on its own.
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

    // Static vertex buffers: vertices written once on the processor and kept
    // on the GPU from scene to scene, so that drawing them again sends only
    // their indices. Made with room for capacity vertices (-1 when the GL
    // refuses one); a released buffer's draws still queued are drawn first.
    int CreateStaticBuffer(int capacity);
    void ReleaseStaticBuffer(int buffer);
    // The buffer's vertices on the processor (null for no such buffer), and
    // the range written there since (it reaches the GPU at the next Flush).
    DxVertex* StaticVertices(int buffer);
    void StaticWritten(int buffer, int first, int count);
    // Queues count vertices of a static buffer from first as one triangle
    // fan or list (fewer vertices than the vertex limit) with the current
    // state: the same pixels as Queue with those vertices.
    void QueueStatic(int buffer, int type, int first, int count);
    // Vertices that went to the GPU so far: in scenes' streams, and in
    // static buffers' written ranges.
    size_t StreamVerticesSent() const { return streamVerticesSent_; }
    size_t StaticVerticesSent() const { return staticVerticesSent_; }
    // Draws everything queued, in order.
    void Flush();
    // Forgets what is queued (the device is going).
    void Discard();
    // GL state the device set may have been changed by someone else.
    void Forget() { appliedValid_ = false; }
    int DrawCalls() const { return drawCalls_; }
    // Vertices of the primitives queued (from the stream and static buffers).
    size_t QueuedVertices() const { return queuedVertices_; }
    // Primitives so small that they cover no pixel centre are not sent to
    // the GPU, which would draw nothing for them (on by default; off only to
    // compare the frames).
    bool dropUncovered = true;
    // Primitives dropped so far for covering no pixel centre.
    int UncoveredDropped() const { return uncoveredDropped_; }

private:
    // Where a vertex's stage textures are: each stage's layer on its heap
    // page.
    struct VertexTextures {
        uint16_t layer[2];
    };
    // The heap page each stage samples from (-1: the stage samples none).
    typedef std::array<int16_t, 2> Pages;
    struct Record {
        uint32_t state;
        uint32_t firstIndex, indexCount;
        bool opaque;  // blending by source alpha leaves these pixels as drawn
        Pages pages;
        int source;   // the static buffer its vertices are in (-1: the scene's stream)
    };
    // Starts or extends the record a primitive's indices go to; false when
    // the primitive draws no pixel.
    bool Admit(const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous, int source);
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
    // The sampler object of a stage's filters and address mode.
    uint32_t SamplerFor(const DxStageState& stage);
    std::unordered_map<int, uint32_t> samplers_;
    uint32_t appliedSamplers_[2] = {0, 0};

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
    // A static buffer: its vertices and texture places on the processor and
    // the GPU, the range written since the last upload.
    struct StaticBuffer {
        uint32_t vao = 0, vbo = 0, texVbo = 0;
        std::vector<DxVertex> vertices;
        std::vector<VertexTextures> textures;
        int dirtyFirst = 0, dirtyEnd = 0;
        uint32_t elements = 0;  // the index buffer bound to its vertex array
    };
    // Binds a vertex array's attributes to its vertex and texture buffers.
    static void SetAttributes(uint32_t vbo, uint32_t texVbo);
    void MarkDirty(StaticBuffer& b, int first, int end);
    void UploadStatic(StaticBuffer& b);
    std::vector<std::unique_ptr<StaticBuffer>> statics_;
    size_t streamVerticesSent_ = 0, staticVerticesSent_ = 0;
    size_t queuedVertices_ = 0;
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
    int drawCalls_ = 0;
    int uncoveredDropped_ = 0;
};
