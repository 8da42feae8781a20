// The 3D device behind CDirect3D: one small shader pair in place of the
// fixed-function pipeline, with the render and texture-stage states as its
// uniforms. Like a driver it keeps the vertices of a scene in one buffer and
// hands consecutive primitives drawn with unchanged state to the GPU as one
// draw; the pixels stay those of one draw per primitive, since the
// primitives keep their order and each draw sees the state it was made with.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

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
    uint32_t texture;  // GL texture name, 0 none
};

// Everything a draw depends on.
struct DxPipelineState {
    int zEnable = 1, zWrite = 1, cullMode = 3, fillMode = 3;
    int blendEnable = 0, srcBlend = 2, destBlend = 1;
    DxStageState stage[2] = {{4, 2, 0, 1, 1, 1, 1, 0}, {1, 1, 1, 1, 1, 1, 1, 0}};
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
    // Compiles the shader pair and makes the buffers; false on failure.
    bool Create(int targetHeight);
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

private:
    struct Record {
        uint32_t state;
        uint32_t firstIndex, indexCount;
    };
    void Apply(const DxPipelineState& s);

    int targetHeight_ = 0;
    uint32_t program_ = 0, vao_ = 0, vbo_ = 0, ibo_ = 0, samplers_[2] = {0, 0};
    int uView_ = -1, uProjection_ = -1, uColorOp_ = -1, uAlphaOp_ = -1, uTexCoord_ = -1, uHasTexture_ = -1;
    DxPipelineState state_;
    bool stateDirty_ = true;
    std::vector<DxPipelineState> snapshots_;
    std::vector<Record> records_;
    std::vector<DxVertex> vertices_;
    std::vector<uint32_t> indices_;
    DxPipelineState applied_;
    bool appliedValid_ = false;
    int drawCalls_ = 0;
};
