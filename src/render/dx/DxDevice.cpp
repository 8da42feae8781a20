#include "render/dx/DxDevice.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <string>

#include "render/dx/DxStates.h"
#include "render/dx/DxTexture.h"
#include "render/dx/DxTextureHeap.h"

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord0;
layout(location = 3) in vec2 texCoord1;
layout(location = 4) in uvec2 layersIn;
uniform mat4 view;
uniform mat4 projection;
out vec4 diffuse;
out vec2 coord0;
out vec2 coord1;
// Each stage's texture layer on its heap page.
flat out vec2 layers;
void main() {
    vec4 clip = projection * (view * vec4(position, 1.0));
    // Depth 0 lies at clip z = 0 (the near plane z = 1), as the device's
    // depth range runs from 0 to w; GL's runs from -w to w.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    diffuse = colour;
    coord0 = texCoord0;
    coord1 = texCoord1;
    layers = vec2(layersIn);
}
)";

// The texture stages: colour and alpha operation per stage, the first
// disabled stage ends the chain. Argument 1 is the stage's texel, argument 2
// what the stages before made (the vertex colour at the first stage). The
// configuration comes in as constants (StageConstants), so that the compiler
// drops every path it does not take. The texels come from the GPU's sampler,
// set to each stage's filters and address mode.
const char* kFragmentShader = R"(
in vec4 diffuse;
in vec2 coord0;
in vec2 coord1;
flat in vec2 layers;
// The heap pages of the two stages' textures.
uniform sampler2DArray heap0;
uniform sampler2DArray heap1;
out vec4 fragColour;

// A channel of 0x80 is one: multiplying and doubling leaves a texel under a
// normal-brightness colour as it is.
vec4 Combine(int op, vec4 texel, vec4 current) {
    if (op == 2) return texel;
    if (op == 3) return current;
    if (op == 4) return texel * current;
    return min(texel * current * (255.0 / 128.0), vec4(1.0));
}

vec4 Stage(int colorOp, int alphaOp, vec4 texel, vec4 current) {
    vec3 rgb = Combine(colorOp, texel, current).rgb;
    float a = alphaOp == 1 ? current.a : Combine(alphaOp, texel, current).a;
    return vec4(rgb, a);
}

void main() {
    vec4 current = diffuse;
#if COLOR_OP0 != 1
    vec4 texel0 = vec4(1.0);
#if HAS_TEXTURE0
    texel0 = texture(heap0, vec3(TEXCOORD0 == 0 ? coord0 : coord1, layers.x));
#endif
    current = Stage(COLOR_OP0, ALPHA_OP0, texel0, current);
#if COLOR_OP1 != 1
    vec4 texel1 = vec4(1.0);
#if HAS_TEXTURE1
    texel1 = texture(heap1, vec3(TEXCOORD1 == 0 ? coord0 : coord1, layers.y));
#endif
    current = Stage(COLOR_OP1, ALPHA_OP1, texel1, current);
#endif
#endif
    fragColour = current;
}
)";

std::string StageConstants(const DxStageState stage[2]) {
    std::string text = "#version 330 core\n";
    char line[160];
    for (int i = 0; i < 2; ++i) {
        const DxStageState& s = stage[i];
        std::snprintf(line, sizeof line,
                      "#define COLOR_OP%d %d\n#define ALPHA_OP%d %d\n#define TEXCOORD%d %d\n#define HAS_TEXTURE%d %d\n",
                      i, s.colorOp, i, s.alphaOp, i, s.texCoordIndex != 0, i, s.texture != nullptr);
        text += line;
    }
    return text;
}

// What selects a program: the stage operations, coordinate sets and
// whether a texture is bound.
uint64_t ProgramKey(const DxStageState stage[2]) {
    uint64_t key = 0;
    for (int i = 0; i < 2; ++i) {
        const DxStageState& s = stage[i];
        const int fields[4] = {s.colorOp, s.alphaOp, s.texCoordIndex != 0, s.texture != nullptr};
        for (int f : fields) key = key << 4 | uint64_t(f & 15);
    }
    return key;
}

// A stage's sampler settings as one key.
int SamplerKey(const DxStageState& s) {
    return (s.address & 3) | (s.magFilter & 3) << 2 | (s.minFilter & 3) << 4 | (s.mipFilter & 3) << 6;
}

uint32_t Compile(GLenum kind, const char* source, const char* prefix = "") {
    GLuint shader = glCreateShader(kind);
    const char* parts[2] = {prefix, source};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

GLenum BlendFactor(int value) {
    switch (value) {
    case DxBlendZero: return GL_ZERO;
    case DxBlendSrcAlpha: return GL_SRC_ALPHA;
    case DxBlendInvSrcAlpha: return GL_ONE_MINUS_SRC_ALPHA;
    default: return GL_ONE;
    }
}

}  // namespace

std::vector<DxPiece> PlanPieces(int type, int count, int maxVertices, int chunkVertices) {
    std::vector<DxPiece> pieces;
    if (count <= 0) return pieces;
    if (count < maxVertices || chunkVertices <= 0) {
        pieces.push_back({0, count, false});
        return pieces;
    }
    for (int first = 0; first < count; first += chunkVertices) {
        int n = count - first < chunkVertices ? count - first : chunkVertices;
        pieces.push_back({first, n, type == DxTriangleFan && first > 0});
    }
    return pieces;
}

const DxDevice::Program* DxDevice::ProgramFor(const DxPipelineState& s) {
    uint64_t key = ProgramKey(s.stage);
    auto found = programs_.find(key);
    if (found != programs_.end()) return &found->second;
    Program p;
    std::string constants = StageConstants(s.stage);
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader, constants.c_str());
    if (vs && fs) {
        p.name = glCreateProgram();
        glAttachShader(p.name, vs);
        glAttachShader(p.name, fs);
        glLinkProgram(p.name);
        GLint linked = 0;
        glGetProgramiv(p.name, GL_LINK_STATUS, &linked);
        if (!linked) {
            glDeleteProgram(p.name);
            p.name = 0;
        }
    }
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (p.name) {
        p.view = glGetUniformLocation(p.name, "view");
        p.projection = glGetUniformLocation(p.name, "projection");
        glUseProgram(p.name);
        glUniform1i(glGetUniformLocation(p.name, "heap0"), 0);
        glUniform1i(glGetUniformLocation(p.name, "heap1"), 1);
        appliedProgram_ = nullptr;
    }
    return &(programs_[key] = p);
}

bool DxDevice::Create(int targetHeight, DxTextureHeap* heap) {
    targetHeight_ = targetHeight;
    heap_ = heap;
    if (!heap_) return false;
    // The configurations the renderer draws with must compile here, or the
    // device is refused.
    DxPipelineState textured = state_;
    textured.stage[0] = {DxOpModulate2x, DxOpModulate, 0, DxAddressWrap, DxFilterLinear, DxFilterLinear, DxMipPoint,
                         reinterpret_cast<const DxTextureSurface*>(1)};
    if (!ProgramFor(state_)->name || !ProgramFor(textured)->name) return false;

    for (Buffers& set : buffers_)
        if (!MakeBuffers(set)) return false;
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    return glGetError() == GL_NO_ERROR;
}

bool DxDevice::MakeBuffers(Buffers& b) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.texVbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    SetAttributes(b.vbo, b.texVbo);
    return glGetError() == GL_NO_ERROR;
}

void DxDevice::SetAttributes(uint32_t vbo, uint32_t texVbo) {
    glBindBuffer(GL_ARRAY_BUFFER, vbo);
    const GLsizei stride = sizeof(DxVertex);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DxVertex, x)));
    glEnableVertexAttribArray(1);
    // A8R8G8B8 words are blue, green, red, alpha bytes in memory.
    glVertexAttribPointer(1, GL_BGRA, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(DxVertex, colour)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DxVertex, u)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(DxVertex, u2)));
    glBindBuffer(GL_ARRAY_BUFFER, texVbo);
    glEnableVertexAttribArray(4);
    glVertexAttribIPointer(4, 2, GL_UNSIGNED_SHORT, sizeof(VertexTextures),
                           reinterpret_cast<void*>(offsetof(VertexTextures, layer)));
}

int DxDevice::CreateStaticBuffer(int capacity) {
    if (capacity <= 0) return -1;
    while (glGetError() != GL_NO_ERROR) {
    }
    auto b = std::make_unique<StaticBuffer>();
    b->vertices.resize(size_t(capacity));
    b->textures.resize(size_t(capacity));
    glGenVertexArrays(1, &b->vao);
    glGenBuffers(1, &b->vbo);
    glGenBuffers(1, &b->texVbo);
    glBindVertexArray(b->vao);
    glBindBuffer(GL_ARRAY_BUFFER, b->vbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b->vertices.size() * sizeof(DxVertex)), nullptr, GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, b->texVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(b->textures.size() * sizeof(VertexTextures)), nullptr, GL_STATIC_DRAW);
    SetAttributes(b->vbo, b->texVbo);
    glBindVertexArray(0);
    const bool made = glGetError() == GL_NO_ERROR;
    // The slot of a released buffer is taken again.
    size_t slot = 0;
    while (slot < statics_.size() && statics_[slot]) ++slot;
    if (slot == statics_.size()) statics_.emplace_back();
    statics_[slot] = std::move(b);
    if (!made) {
        ReleaseStaticBuffer(int(slot));
        return -1;
    }
    return int(slot);
}

void DxDevice::ReleaseStaticBuffer(int buffer) {
    if (buffer < 0 || size_t(buffer) >= statics_.size() || !statics_[size_t(buffer)]) return;
    for (const Record& r : records_)
        if (r.source == buffer) {
            Flush();
            break;
        }
    StaticBuffer& b = *statics_[size_t(buffer)];
    if (b.vao) glDeleteVertexArrays(1, &b.vao);
    const GLuint names[2] = {b.vbo, b.texVbo};
    glDeleteBuffers(2, names);
    statics_[size_t(buffer)].reset();
    appliedValid_ = false;
}

DxVertex* DxDevice::StaticVertices(int buffer) {
    if (buffer < 0 || size_t(buffer) >= statics_.size() || !statics_[size_t(buffer)]) return nullptr;
    return statics_[size_t(buffer)]->vertices.data();
}

void DxDevice::MarkDirty(StaticBuffer& b, int first, int end) {
    if (b.dirtyFirst == b.dirtyEnd) {
        b.dirtyFirst = first, b.dirtyEnd = end;
    } else {
        b.dirtyFirst = std::min(b.dirtyFirst, first);
        b.dirtyEnd = std::max(b.dirtyEnd, end);
    }
}

void DxDevice::StaticWritten(int buffer, int first, int count) {
    if (!StaticVertices(buffer)) return;
    StaticBuffer& b = *statics_[size_t(buffer)];
    const int size = int(b.vertices.size());
    first = std::clamp(first, 0, size);
    const int end = std::clamp(first + std::max(count, 0), first, size);
    if (end > first) MarkDirty(b, first, end);
}

void DxDevice::UploadStatic(StaticBuffer& b) {
    if (b.dirtyFirst == b.dirtyEnd) return;
    const size_t first = size_t(b.dirtyFirst), count = size_t(b.dirtyEnd - b.dirtyFirst);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(DxVertex)), GLsizeiptr(count * sizeof(DxVertex)),
                    b.vertices.data() + first);
    glBindBuffer(GL_ARRAY_BUFFER, b.texVbo);
    glBufferSubData(GL_ARRAY_BUFFER, GLintptr(first * sizeof(VertexTextures)),
                    GLsizeiptr(count * sizeof(VertexTextures)), b.textures.data() + first);
    staticVerticesSent_ += count;
    b.dirtyFirst = b.dirtyEnd = 0;
}

namespace {
// Fills the bound buffer from its start, growing its storage only when the
// data no longer fits.
void Fill(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    if (bytes > capacity) {
        capacity = bytes + bytes / 2;
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}
}  // namespace

uint32_t DxDevice::SamplerFor(const DxStageState& stage) {
    uint32_t& name = samplers_[SamplerKey(stage)];
    if (name) return name;
    glGenSamplers(1, &name);
    const GLint wrap = stage.address == DxAddressClamp    ? GL_CLAMP_TO_EDGE
                       : stage.address == DxAddressMirror ? GL_MIRRORED_REPEAT
                                                          : GL_REPEAT;
    glSamplerParameteri(name, GL_TEXTURE_WRAP_S, wrap);
    glSamplerParameteri(name, GL_TEXTURE_WRAP_T, wrap);
    const bool linearMin = stage.minFilter == DxFilterLinear;
    const GLint minFilter = stage.mipFilter == DxMipPoint  ? (linearMin ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST)
                            : stage.mipFilter == DxMipLinear ? (linearMin ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR)
                                                             : (linearMin ? GL_LINEAR : GL_NEAREST);
    glSamplerParameteri(name, GL_TEXTURE_MIN_FILTER, minFilter);
    glSamplerParameteri(name, GL_TEXTURE_MAG_FILTER, stage.magFilter == DxFilterLinear ? GL_LINEAR : GL_NEAREST);
    return name;
}

DxDevice::~DxDevice() {
    for (auto& [key, p] : programs_)
        if (p.name) glDeleteProgram(p.name);
    for (auto& [key, name] : samplers_)
        if (name) glDeleteSamplers(1, &name);
    for (Buffers& b : buffers_) {
        if (b.vao) glDeleteVertexArrays(1, &b.vao);
        const GLuint names[3] = {b.vbo, b.texVbo, b.ibo};
        glDeleteBuffers(3, names);
    }
    Discard();
    for (size_t i = 0; i < statics_.size(); ++i) ReleaseStaticBuffer(int(i));
}

DxDevice::VertexTextures DxDevice::TexturesNow() const {
    VertexTextures t{};
    for (int s = 0; s < 2; ++s) {
        const DxTextureSurface* surface = state_.stage[s].texture;
        if (surface) t.layer[s] = uint16_t(surface->heapLayer);
    }
    return t;
}

bool DxDevice::Admit(const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous,
                     int source) {
    if (count <= 0 || OutsideView(vertices, count, centre, previous)) return false;
    if (dropUncovered && state_.fillMode == 3 && CoversNoPixelCentre(vertices, count, centre, previous)) return false;
    // Blending by source alpha with full alpha gives the source: such
    // primitives are drawn without it, which is faster and the same.
    const bool opaque = Opaque(vertices, count) && (!centre || Opaque(centre, 1)) && (!previous || Opaque(previous, 1));
    const Pages pages = PagesNow();
    if (stateDirty_ || records_.empty() || records_.back().opaque != opaque || records_.back().pages != pages ||
        records_.back().source != source) {
        if (stateDirty_ || snapshots_.empty()) snapshots_.push_back(state_);
        records_.push_back({uint32_t(snapshots_.size() - 1), uint32_t(indices_.size()), 0, opaque, pages, source});
        stateDirty_ = false;
    }
    return true;
}

namespace {
// A fan's triangles round its centre, or a list's in threes, as indices.
void PushIndices(std::vector<uint32_t>& indices, int type, uint32_t centre, uint32_t first, uint32_t end) {
    if (type == DxTriangleFan) {
        for (uint32_t i = first; i + 1 < end; ++i) {
            indices.push_back(centre);
            indices.push_back(i);
            indices.push_back(i + 1);
        }
    } else if (type == DxTriangleList) {
        for (uint32_t i = first; i + 2 < end; i += 3)
            for (uint32_t k = 0; k < 3; ++k) indices.push_back(i + k);
    }
}
}  // namespace

void DxDevice::Queue(int type, const DxVertex* vertices, int count, const DxVertex* centre,
                     const DxVertex* previous) {
    if (!Admit(vertices, count, centre, previous, -1)) return;
    queuedVertices_ += size_t(count);
    const uint32_t base = uint32_t(vertices_.size());
    size_t before = indices_.size();
    if (type == DxTriangleFan) {
        // The fan's centre first, then its rim (with the previous piece's
        // last vertex when it continues one).
        vertices_.push_back(centre ? *centre : vertices[0]);
        if (centre && previous) vertices_.push_back(*previous);
        vertices_.insert(vertices_.end(), vertices + (centre ? 0 : 1), vertices + count);
        PushIndices(indices_, type, base, base + 1, uint32_t(vertices_.size()));
    } else if (type == DxTriangleList) {
        vertices_.insert(vertices_.end(), vertices, vertices + count);
        PushIndices(indices_, type, base, base, uint32_t(vertices_.size()));
    }
    vertexTextures_.resize(vertices_.size(), TexturesNow());
    records_.back().indexCount += uint32_t(indices_.size() - before);
}

void DxDevice::QueueStatic(int buffer, int type, int first, int count) {
    DxVertex* all = StaticVertices(buffer);
    StaticBuffer* b = all ? statics_[size_t(buffer)].get() : nullptr;
    if (!b || first < 0 || count <= 0 || size_t(first) + size_t(count) > b->vertices.size()) return;
    if (!Admit(all + first, count, nullptr, nullptr, buffer)) return;
    queuedVertices_ += size_t(count);
    // The stages' textures go with the vertices; the buffer's copy changes
    // only when they do.
    const VertexTextures t = TexturesNow();
    int changedFirst = -1, changedEnd = -1;
    for (int i = first; i < first + count; ++i)
        if (std::memcmp(&b->textures[size_t(i)], &t, sizeof t) != 0) {
            b->textures[size_t(i)] = t;
            if (changedFirst < 0) changedFirst = i;
            changedEnd = i + 1;
        }
    if (changedFirst >= 0) MarkDirty(*b, changedFirst, changedEnd);
    const size_t before = indices_.size();
    PushIndices(indices_, type, uint32_t(first), uint32_t(first + (type == DxTriangleFan)), uint32_t(first + count));
    records_.back().indexCount += uint32_t(indices_.size() - before);
}

DxDevice::Pages DxDevice::PagesNow() const {
    // Only the stages that sample (as the program's constants have it).
    Pages pages = {-1, -1};
    const DxStageState* stage = state_.stage;
    if (stage[0].colorOp == DxOpDisable) return pages;
    if (stage[0].texture) pages[0] = int16_t(stage[0].texture->heapPage);
    if (stage[1].colorOp != DxOpDisable && stage[1].texture) pages[1] = int16_t(stage[1].texture->heapPage);
    return pages;
}

bool DxDevice::Opaque(const DxVertex* vertices, int count) const {
    const DxPipelineState& s = state_;
    if (!s.blendEnable || s.srcBlend != DxBlendSrcAlpha || s.destBlend != DxBlendInvSrcAlpha) return false;
    // Where the alpha comes from: the vertices, a stage's texture, or both.
    bool fromVertices = true;
    bool fromTexture[2] = {false, false};
    if (s.stage[0].colorOp != DxOpDisable) {
        for (int i = 0; i < 2; ++i) {
            const DxStageState& st = s.stage[i];
            if (i == 1 && st.colorOp == DxOpDisable) break;
            if (st.alphaOp == DxOpSelectArg1) fromVertices = false, fromTexture[0] = false, fromTexture[1] = false;
            if (st.alphaOp == DxOpSelectArg1 || st.alphaOp == DxOpModulate || st.alphaOp == DxOpModulate2x)
                fromTexture[i] = true;
        }
    }
    for (int i = 0; i < 2; ++i)
        if (fromTexture[i] && s.stage[i].texture && !s.stage[i].texture->opaque) return false;
    if (fromVertices)
        for (int i = 0; i < count; ++i)
            if ((vertices[i].colour >> 24) != 0xFF) return false;
    return true;
}

bool DxDevice::OutsideView(const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous) {
    if (std::memcmp(clipOf_, state_.view, sizeof state_.view) != 0 ||
        std::memcmp(clipOf_ + 16, state_.projection, sizeof state_.projection) != 0) {
        std::memcpy(clipOf_, state_.view, sizeof state_.view);
        std::memcpy(clipOf_ + 16, state_.projection, sizeof state_.projection);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += state_.view[r * 4 + k] * state_.projection[k * 4 + c];
                clipRows_.r[r][c] = sum;
            }
        clipReach_ = 0;
        for (int c : {0, 1, 3}) {
            float reach = 0;
            for (int r = 0; r < 4; ++r) reach += std::fabs(clipRows_.r[r][c]);
            clipReach_ = std::max(clipReach_, reach);
        }
    }
    const ClipRows& rows = clipRows_;
    unsigned all = 31;
    auto code = [&](const DxVertex& v) {
        const ClipVector c = Clip(rows, v);
        const float x = c[0], y = c[1], z = c[2], w = c[3];
        const float edge = std::fabs(w) * 1.001f + 1e-4f;
        unsigned out = 0;
        if (x < -edge) out |= 1;
        if (x > edge) out |= 2;
        if (y < -edge) out |= 4;
        if (y > edge) out |= 8;
        if (z < -(std::fabs(w) * 1e-3f + 1e-4f)) out |= 16;
        // Not a number: inside, so that the GPU decides.
        if (!(x == x && y == y && z == z && w == w)) out = 0;
        all &= out;
    };
    for (int i = 0; i < count && all; ++i) code(vertices[i]);
    if (centre && all) code(*centre);
    if (previous && all) code(*previous);
    return all != 0;
}

bool DxDevice::CoversNoPixelCentre(const DxVertex* vertices, int count, const DxVertex* centre,
                                   const DxVertex* previous) {
    // Uses the matrix OutsideView has just brought up to date.
    const ClipRows& rows = clipRows_;
    const float halfWidth = 0.5f * float(state_.viewport[2]), halfHeight = 0.5f * float(state_.viewport[3]);
    float lowX = 0, highX = 0, lowY = 0, highY = 0, slack = 0;
    bool first = true;
    // The vertices' box on the screen, in pixels from the viewport's corner;
    // false when a vertex is not in front of the camera or the box is at
    // least a pixel wide and high (it then holds a pixel centre).
    auto add = [&](const DxVertex& v) {
        const ClipVector c = Clip(rows, v);
        const float w = c[3];
        if (!(w > 1e-3f)) return false;
        const float inverse = 1 / w;
        const float sx = (c[0] * inverse + 1) * halfWidth, sy = (c[1] * inverse + 1) * halfHeight;
        float size = std::fabs(v.x) > std::fabs(v.y) ? std::fabs(v.x) : std::fabs(v.y);
        if (std::fabs(v.z) > size) size = std::fabs(v.z);
        if (size < 1) size = 1;
        if (!(std::fabs(sx) < 1e6f && std::fabs(sy) < 1e6f && size < 1e30f)) return false;
        if (first) lowX = highX = sx, lowY = highY = sy, first = false;
        if (sx < lowX) lowX = sx;
        if (sx > highX) highX = sx;
        if (sy < lowY) lowY = sy;
        if (sy > highY) highY = sy;
        if (size * clipReach_ * inverse > slack) slack = size * clipReach_ * inverse;
        return highX - lowX < 1 || highY - lowY < 1;
    };
    for (int i = 0; i < count; ++i)
        if (!add(vertices[i])) return false;
    if (centre && !add(*centre)) return false;
    if (previous && !add(*previous)) return false;
    // A pixel is drawn only where its centre (at n + 0.5) is covered, and the
    // primitive lies within its vertices' box. The box is widened by what the
    // GPU's own rounding can move a vertex: its snap to the sub-pixel grid
    // and its float transform, whose error grows with the coordinates'
    // size against the depth (a generous bound of 2^-17 of it).
    const float margin = 1.0f / 64 + slack * std::max(halfWidth, halfHeight) * 0x1p-17f;
    auto holdsCentre = [&](float low, float high) {
        return std::floor(high + margin - 0.5f) >= std::ceil(low - margin - 0.5f);
    };
    if (holdsCentre(lowX, highX) && holdsCentre(lowY, highY)) return false;
    ++uncoveredDropped_;
    return true;
}

void DxDevice::Discard() {
    snapshots_.clear();
    records_.clear();
    vertices_.clear();
    vertexTextures_.clear();
    indices_.clear();
    queuedVertices_ = 0;
    stateDirty_ = true;
}

void DxDevice::Flush() {
    if (records_.empty()) return;
    appliedProgram_ = nullptr;
    Buffers& b = buffers_[nextBuffers_];
    nextBuffers_ = (nextBuffers_ + 1) % kBufferSets;
    glBindVertexArray(b.vao);
    if (!vertices_.empty()) {
        glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
        Fill(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(DxVertex), b.capacity[0]);
        glBindBuffer(GL_ARRAY_BUFFER, b.texVbo);
        Fill(GL_ARRAY_BUFFER, vertexTextures_.data(), vertexTextures_.size() * sizeof(VertexTextures), b.capacity[1]);
        streamVerticesSent_ += vertices_.size();
    }
    Fill(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(uint32_t), b.capacity[2]);
    for (auto& s : statics_)
        if (s) UploadStatic(*s);
    int bound = -1;
    for (const Record& r : records_) {
        if (r.indexCount == 0) continue;
        if (r.source != bound) {
            // A static buffer's vertex array takes this scene's indices.
            if (r.source < 0) {
                glBindVertexArray(b.vao);
            } else {
                StaticBuffer& s = *statics_[size_t(r.source)];
                glBindVertexArray(s.vao);
                if (s.elements != b.ibo) {
                    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
                    s.elements = b.ibo;
                }
            }
            bound = r.source;
        }
        Apply(snapshots_[r.state], r.opaque, r.pages);
        glDrawElements(GL_TRIANGLES, GLsizei(r.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(r.firstIndex) * sizeof(uint32_t)));
        ++drawCalls_;
    }
    glBindVertexArray(b.vao);
    // Other GL code (text, presentation) samples with its textures' own
    // settings.
    for (GLuint unit = 0; unit < 2; ++unit) glBindSampler(unit, 0);
    appliedSamplers_[0] = appliedSamplers_[1] = 0;
    Discard();
}

void DxDevice::Apply(const DxPipelineState& state, bool opaque, const Pages& pages) {
    const bool all = !appliedValid_;
    const DxPipelineState& a = applied_;
    DxPipelineState s = state;
    if (opaque) s.blendEnable = 0;
    if (all || s.zEnable != a.zEnable) (s.zEnable ? glEnable : glDisable)(GL_DEPTH_TEST);
    if (all || s.zWrite != a.zWrite) glDepthMask(s.zWrite ? GL_TRUE : GL_FALSE);
    if (all || s.cullMode != a.cullMode) {
        // Front faces are counter-clockwise on screen.
        if (s.cullMode == DxCullNone) {
            glDisable(GL_CULL_FACE);
        } else {
            glEnable(GL_CULL_FACE);
            glCullFace(s.cullMode == DxCullCounterClockwise ? GL_FRONT : GL_BACK);
        }
    }
    if (all || s.fillMode != a.fillMode)
        glPolygonMode(GL_FRONT_AND_BACK, s.fillMode == 1 ? GL_POINT : s.fillMode == 2 ? GL_LINE : GL_FILL);
    if (all || s.blendEnable != a.blendEnable) (s.blendEnable ? glEnable : glDisable)(GL_BLEND);
    if (all || s.srcBlend != a.srcBlend || s.destBlend != a.destBlend)
        glBlendFunc(BlendFactor(s.srcBlend), BlendFactor(s.destBlend));
    if (all || std::memcmp(s.viewport, a.viewport, sizeof s.viewport) != 0)
        glViewport(s.viewport[0], targetHeight_ - s.viewport[1] - s.viewport[3], s.viewport[2], s.viewport[3]);
    if (all || s.minZ != a.minZ || s.maxZ != a.maxZ) glDepthRange(s.minZ, s.maxZ);
    const Program* program = ProgramFor(s);
    const bool newProgram = program != appliedProgram_;
    if (newProgram) glUseProgram(program->name);
    if (all || newProgram || std::memcmp(s.view, a.view, sizeof s.view) != 0)
        glUniformMatrix4fv(program->view, 1, GL_FALSE, s.view);
    if (all || newProgram || std::memcmp(s.projection, a.projection, sizeof s.projection) != 0)
        glUniformMatrix4fv(program->projection, 1, GL_FALSE, s.projection);
    appliedProgram_ = program;
    // Each sampling stage's heap page on its unit.
    if (all || appliedGeneration_ != heap_->Generation()) {
        appliedPages_ = {-2, -2};
        appliedGeneration_ = heap_->Generation();
    }
    for (int unit = 0; unit < 2; ++unit) {
        if (pages[unit] < 0) continue;
        if (pages[unit] != appliedPages_[unit]) {
            glActiveTexture(GL_TEXTURE0 + unit);
            glBindTexture(GL_TEXTURE_2D_ARRAY, heap_->Name(pages[unit]));
            appliedPages_[unit] = pages[unit];
        }
        const uint32_t sampler = SamplerFor(s.stage[unit]);
        if (sampler != appliedSamplers_[unit]) {
            glBindSampler(GLuint(unit), sampler);
            appliedSamplers_[unit] = sampler;
        }
    }
    applied_ = s;
    appliedValid_ = true;
}
