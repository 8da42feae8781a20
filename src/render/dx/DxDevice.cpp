/*
 * Turns fixed-function style draw requests into batched GL draws. Queue drops primitives that
 * cannot touch a pixel and appends the rest to arrays of vertices, texture places and indices; a
 * record marks each run that can go out as one draw and points to a snapshot of its state. Flush
 * uploads the arrays, replays the records in order through Apply, which sends what differs from
 * the state last sent, and empties them. Create must succeed before the first Flush, and
 * StateChanged must follow each edit of the state, or Queue goes on using the older snapshot.
 */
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

// Where a texture's levels are on its heap page (r: level 0's rectangle,
// x, y, width, height); both shaders place levels by these.
const char* kLevelPlaces = R"(
ivec2 LevelSize(ivec4 r, int l) { return max(ivec2(1), r.zw >> l); }

// Levels 1 and 2 lie side by side below level 0, each in a border one texel
// wide that repeats the opposite edges.
ivec2 LevelOrigin(ivec4 r, int l) {
    return r.xy + 1 + ivec2(l >= 2 ? max(1, r.z >> 1) + 2 : 0, l >= 1 ? r.w + 2 : 0);
}

)";

// The attribute locations must match those set in MakeBuffers. A heap rectangle's x and y name the
// corner of level 0's border, not its first texel: for a 64 x 64 texture at (0, 0), level 0 starts
// at (1, 1), level 1 at (1, 67) and level 2 at (35, 67).
const char* kVertexShader = R"(
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord0;
layout(location = 3) in vec2 texCoord1;
layout(location = 4) in uvec4 rectIn0;
layout(location = 5) in uvec4 rectIn1;
layout(location = 6) in uvec2 levelsIn;
uniform mat4 view;
uniform mat4 projection;
uniform sampler2D heap0;  // the first stage's page: its size places the levels
out vec4 diffuse;
out vec2 coord0;
out vec2 coord1;
// Each stage's texture place, packed: x | y << 16, width | height << 16,
// level count (fewer values for the rasteriser to carry per triangle).
flat out uvec3 place0;
flat out uvec3 place1;
// The first stage's levels 0 to 2 on its page as the sampler takes them:
// each level's first texel and its size, in fractions of the page (a level
// the texture does not have repeats its last); and level 0's size in texels.
flat out vec4 levelRect0[3];
flat out vec2 texels0;
void main() {
    vec4 clip = projection * (view * vec4(position, 1.0));
    // Depth 0 lies at clip z = 0 (the near plane z = 1), as the device's
    // depth range runs from 0 to w; GL's runs from -w to w.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    diffuse = colour;
    coord0 = texCoord0;
    coord1 = texCoord1;
    place0 = uvec3(rectIn0.x | rectIn0.y << 16, rectIn0.z | rectIn0.w << 16, levelsIn.x);
    place1 = uvec3(rectIn1.x | rectIn1.y << 16, rectIn1.z | rectIn1.w << 16, levelsIn.y);
    ivec4 r = ivec4(rectIn0);
    vec2 pageTexel = 1.0 / vec2(textureSize(heap0, 0));  // one texel, in fractions of the page
    int last = max(int(levelsIn.x) - 1, 0);
    for (int i = 0; i < 3; ++i) {
        int l = min(i, last);
        levelRect0[i] = vec4(vec2(LevelOrigin(r, l)), vec2(LevelSize(r, l))) * pageTexel.xyxy;
    }
    texels0 = vec2(LevelSize(r, 0));
}
)";

// The texture stages: colour and alpha operation per stage, the first
// disabled stage ends the chain. Argument 1 is the stage's texel, argument 2
// what the stages before made (the vertex colour at the first stage). The
// configuration comes in as constants (StageConstants), so that the compiler
// drops every path it does not take.
//
// Sampling as a texture unit does it: the level of detail from the screen
// derivatives of the texel position, the level (nearest, or two levels
// blended) clamped to the texture's levels, nearest or bilinear filtering
// with wrapped, mirrored or clamped texel addresses.
const char* kFragmentShader = R"(
in vec4 diffuse;
in vec2 coord0;
in vec2 coord1;
flat in uvec3 place0;
flat in uvec3 place1;
flat in vec4 levelRect0[3];
flat in vec2 texels0;
// The heap pages of the two stages' textures.
uniform sampler2D heap0;
uniform sampler2D heap1;
out vec4 fragColour;

ivec4 Rect(uvec3 place) { return ivec4(uvec4(place.x & 0xFFFFu, place.x >> 16, place.y & 0xFFFFu, place.y >> 16)); }

// Texel addresses: wrapped ones come from the coordinate's fraction, so a
// neighbour lies at most one texel outside.
int Address(int i, int n, int mode) {
    if (mode == 3) return clamp(i, 0, n - 1);
    if (mode == 2) {
        int p = 2 * n;
        int m = i - p * int(floor(float(i) / float(p)));
        return m >= n ? p - 1 - m : m;
    }
    int w = i < 0 ? i + n : i;
    return w >= n ? w - n : w;
}

ivec2 Address(ivec2 i, ivec2 n, int mode) { return ivec2(Address(i.x, n.x, mode), Address(i.y, n.y, mode)); }

vec4 Filtered(sampler2D heap, ivec4 r, int l, vec2 uv, int mode, int filtering) {
    ivec2 size = LevelSize(r, l);
    ivec2 origin = LevelOrigin(r, l);
    vec2 p = (mode == 1 ? fract(uv) : uv) * vec2(size);
    if (filtering != 2) return texelFetch(heap, origin + Address(ivec2(floor(p)), size, mode), 0);
    // Bilinear: wrapped coordinates reach at most into the border, clamped
    // ones stop half a texel inside the edge, so the heap's own filter gives
    // what the address mode asks for.
    if (mode == 1) return texture(heap, (vec2(origin) + p) / vec2(textureSize(heap, 0)));
    if (mode == 3) return texture(heap, (vec2(origin) + clamp(p, vec2(0.5), vec2(size) - 0.5)) / vec2(textureSize(heap, 0)));
    p -= 0.5;
    vec2 b = floor(p);
    vec2 f = p - b;
    ivec2 i0 = Address(ivec2(b), size, mode);
    ivec2 i1 = Address(ivec2(b) + 1, size, mode);
    vec4 t00 = texelFetch(heap, origin + i0, 0);
    vec4 t10 = texelFetch(heap, origin + ivec2(i1.x, i0.y), 0);
    vec4 t01 = texelFetch(heap, origin + ivec2(i0.x, i1.y), 0);
    vec4 t11 = texelFetch(heap, origin + i1, 0);
    return mix(mix(t00, t10, f.x), mix(t01, t11, f.x), f.y);
}

// Sampling as a texture unit does it: the level of detail from the screen
// derivatives of the texel position, the nearest level or two levels
// blended, clamped to the texture's levels.
vec4 Sample(sampler2D heap, ivec4 r, int levelCount, vec2 uv, int mode, int magFilter, int minFilter, int mipFilter) {
    // Far-off coordinates keep their fraction well within float precision.
    uv = clamp(uv, -32768.0, 32768.0);
    vec2 p = uv * vec2(LevelSize(r, 0));
    vec2 dx = dFdx(p), dy = dFdy(p);
    // The squared scale: lambda is half its log2, so the level thresholds
    // lambda = 0, 0.5 and 1.5 lie at 1, 2 and 8.
    float scale2 = max(dot(dx, dx), dot(dy, dy));
    bool minified = scale2 > 1.0;
    int last = max(levelCount - 1, 0);
    if (magFilter != minFilter) {
        if (!minified) return Filtered(heap, r, 0, uv, mode, magFilter);
    }
    if (mipFilter == 1) return Filtered(heap, r, 0, uv, mode, minFilter);
    if (mipFilter == 2) {
        // The nearest level: 0 up to lambda 0.5, 1 up to 1.5, then 2 (the last there is).
        int l = min(int(scale2 > 2.0) + int(scale2 > 8.0), last);
        return Filtered(heap, r, l, uv, mode, minFilter);
    }
    float lambda = 0.5 * log2(scale2);
    float d = minified ? lambda : 0.0;
    int l0 = min(int(floor(d)), last);
    int l1 = min(l0 + 1, last);
    return mix(Filtered(heap, r, l0, uv, mode, minFilter), Filtered(heap, r, l1, uv, mode, minFilter), fract(d));
}

// The first stage wrapped, bilinear within the nearest level: the heap's
// own filter over the level's rectangle and its one-texel border.
vec4 SampleWrappedNearestLevel(vec2 uv) {
    uv = clamp(uv, -32768.0, 32768.0);
    vec2 dx = dFdx(uv) * texels0, dy = dFdy(uv) * texels0;
    float scale2 = max(dot(dx, dx), dot(dy, dy));
    vec4 level = scale2 > 8.0 ? levelRect0[2] : scale2 > 2.0 ? levelRect0[1] : levelRect0[0];
    return texture(heap0, level.xy + fract(uv) * level.zw);
}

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
#if HAS_TEXTURE0 && ADDRESS0 == 1 && MAG0 == 2 && MIN0 == 2 && MIP0 == 2
    texel0 = SampleWrappedNearestLevel(TEXCOORD0 == 0 ? coord0 : coord1);
#elif HAS_TEXTURE0
    texel0 = Sample(heap0, Rect(place0), int(place0.z), TEXCOORD0 == 0 ? coord0 : coord1, ADDRESS0, MAG0, MIN0, MIP0);
#endif
    current = Stage(COLOR_OP0, ALPHA_OP0, texel0, current);
#if COLOR_OP1 != 1
    vec4 texel1 = vec4(1.0);
#if HAS_TEXTURE1
    texel1 = Sample(heap1, Rect(place1), int(place1.z), TEXCOORD1 == 0 ? coord0 : coord1, ADDRESS1, MAG1, MIN1, MIP1);
#endif
    current = Stage(COLOR_OP1, ALPHA_OP1, texel1, current);
#endif
#endif
    fragColour = current;
}
)";

// Writes the #define lines that the fragment shader's #if tests and calls read. The shader
// compares them with bare numbers, so the values of the operation, address and filter constants
// cannot change without changing the shader text too.
std::string StageConstants(const DxStageState stage[2]) {
    std::string text = "#version 330 core\n";
    // With one-digit values a stage's eight lines take 147 characters, so 160 holds them with the
    // closing zero; snprintf would cut longer text short.
    char line[160];
    for (int i = 0; i < 2; ++i) {
        const DxStageState& s = stage[i];
        std::snprintf(line, sizeof line,
                      "#define COLOR_OP%d %d\n#define ALPHA_OP%d %d\n#define TEXCOORD%d %d\n#define HAS_TEXTURE%d %d\n"
                      "#define ADDRESS%d %d\n#define MAG%d %d\n#define MIN%d %d\n#define MIP%d %d\n",
                      i, s.colorOp, i, s.alphaOp, i, s.texCoordIndex != 0, i, s.texture != nullptr, i, s.address, i,
                      s.magFilter, i, s.minFilter, i, s.mipFilter);
        text += line;
    }
    return text;
}

// What selects a program: the stage operations, coordinate sets, sampler
// modes and whether a texture is bound.
uint64_t ProgramKey(const DxStageState stage[2]) {
    // Sixteen fields of four bits fill the 64-bit key exactly, so another field or a value above
    // 15 needs a wider key. The default state, for instance, gives 0x42001111 for stage 0 and
    // 0x11101111 for stage 1. Whatever StageConstants writes must be in the key as well, or two
    // configurations would share one program.
    uint64_t key = 0;
    for (int i = 0; i < 2; ++i) {
        const DxStageState& s = stage[i];
        const int fields[8] = {s.colorOp, s.alphaOp, s.texCoordIndex != 0, s.texture != nullptr,
                               s.address, s.magFilter, s.minFilter, s.mipFilter};
        for (int f : fields) key = key << 4 | uint64_t(f & 15);
    }
    return key;
}

// The prefix holds the version line (and any constants), then come the
// level places and the source.
uint32_t Compile(GLenum kind, const char* prefix, const char* source) {
    GLuint shader = glCreateShader(kind);
    // GLSL wants the version line before any other code, so the prefix has to be the first of the
    // three strings.
    const char* parts[3] = {prefix, kLevelPlaces, source};
    glShaderSource(shader, 3, parts, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    // Failure is reported as 0, a name GL never gives to a shader; ProgramFor then leaves the
    // program's name at 0.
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

// Cuts by vertex count alone, so for a triangle list chunkVertices has to be a multiple of three
// or a triangle would be split between pieces. With 2500 vertices and chunks of 1000 the pieces
// are (0, 1000), (1000, 1000) and (2000, 500); for a fan the last two join the fan.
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

// Looks the configuration up by its key and builds the program on a miss. A program that fails to
// build is stored too, with name 0, so it is not compiled again at every draw.
const DxDevice::Program* DxDevice::ProgramFor(const DxPipelineState& s) {
    uint64_t key = ProgramKey(s.stage);
    auto found = programs_.find(key);
    if (found != programs_.end()) return &found->second;
    Program p;
    std::string constants = StageConstants(s.stage);
    GLuint vs = Compile(GL_VERTEX_SHADER, "#version 330 core\n", kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, constants.c_str(), kFragmentShader);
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
    // A shader attached to a program is only marked for deletion here and lives on until the
    // program itself is deleted.
    if (vs) glDeleteShader(vs);
    if (fs) glDeleteShader(fs);
    if (p.name) {
        p.view = glGetUniformLocation(p.name, "view");
        p.projection = glGetUniformLocation(p.name, "projection");
        // Sampler uniforms are set on the program in use, and their values stay with it, so the
        // two units are assigned once, at creation. As this changes the program in use,
        // appliedProgram_ is cleared to make Apply bind its program again.
        glUseProgram(p.name);
        glUniform1i(glGetUniformLocation(p.name, "heap0"), 0);
        glUniform1i(glGetUniformLocation(p.name, "heap1"), 1);
        appliedProgram_ = nullptr;
    }
    // The map keeps its elements at fixed addresses when it grows, so this pointer and
    // appliedProgram_ stay valid as more programs are added.
    return &(programs_[key] = p);
}

// Needs a current GL context. On failure, whatever was already made remains in the members and is
// released by the destructor.
bool DxDevice::Create(int targetHeight, DxTextureHeap* heap) {
    targetHeight_ = targetHeight;
    heap_ = heap;
    if (!heap_) return false;
    // The configurations the renderer draws with must compile here, or the
    // device is refused.
    DxPipelineState textured = state_;
    // The texture pointer is a mere marker and is never followed: ProgramKey and StageConstants
    // look only at whether it is null.
    textured.stage[0] = {DxOpModulate2x, DxOpModulate, 0, DxAddressWrap, DxFilterLinear, DxFilterLinear, DxMipPoint,
                         reinterpret_cast<const DxTextureSurface*>(1)};
    if (!ProgramFor(state_)->name || !ProgramFor(textured)->name) return false;

    for (Buffers& set : buffers_)
        if (!MakeBuffers(set)) return false;
    // With less-or-equal, a later pass over the same geometry at the same depth still draws.
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    return glGetError() == GL_NO_ERROR;
}

// Makes one buffer set and describes its layout to GL. The vertex array object remembers each
// attribute's buffer and format, so Flush only has to bind it.
bool DxDevice::MakeBuffers(Buffers& b) {
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.texVbo);
    glGenBuffers(1, &b.ibo);
    // The vertex array comes first because the index buffer binding is stored in it. Flush relies
    // on this when it fills the index buffer without binding it.
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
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
    // Attribute pointers take the array buffer bound at the moment of the call, so from here on
    // they read the per-vertex texture places.
    glBindBuffer(GL_ARRAY_BUFFER, b.texVbo);
    const GLsizei texStride = sizeof(VertexTextures);
    glEnableVertexAttribArray(4);
    // The integer form hands the values to the shader's unsigned inputs unconverted; the plain
    // form would turn them into floats. Attribute 5 starts eight bytes later, at the second
    // stage's rectangle.
    glVertexAttribIPointer(4, 4, GL_UNSIGNED_SHORT, texStride, reinterpret_cast<void*>(offsetof(VertexTextures, rect)));
    glEnableVertexAttribArray(5);
    glVertexAttribIPointer(5, 4, GL_UNSIGNED_SHORT, texStride,
                           reinterpret_cast<void*>(offsetof(VertexTextures, rect) + 4 * sizeof(uint16_t)));
    glEnableVertexAttribArray(6);
    glVertexAttribIPointer(6, 2, GL_UNSIGNED_BYTE, texStride, reinterpret_cast<void*>(offsetof(VertexTextures, levels)));
    // glGetError also returns an error raised before this call and not yet read, which counts as a
    // failure here too.
    return glGetError() == GL_NO_ERROR;
}

namespace {
// Fills the bound buffer from its start, growing its storage only when the
// data no longer fits.
void Fill(GLenum target, const void* data, size_t bytes, size_t& capacity) {
    if (bytes > capacity) {
        // Half as much again is reserved so that slowly growing scenes do not reallocate each
        // time: 1000 bytes reserve 1500, and 1600 bytes then reserve 2400. The old contents are
        // lost, which does no harm because the data is written whole from the start.
        capacity = bytes + bytes / 2;
        glBufferData(target, GLsizeiptr(capacity), nullptr, GL_DYNAMIC_DRAW);
    }
    glBufferSubData(target, 0, GLsizeiptr(bytes), data);
}
}  // namespace

// The GL context must still be current. Buffer names of zero are ignored by glDeleteBuffers, so a
// partly made set needs no special case.
DxDevice::~DxDevice() {
    for (auto& [key, p] : programs_)
        if (p.name) glDeleteProgram(p.name);
    for (Buffers& b : buffers_) {
        if (b.vao) glDeleteVertexArrays(1, &b.vao);
        const GLuint names[3] = {b.vbo, b.texVbo, b.ibo};
        glDeleteBuffers(3, names);
    }
}

// Takes the place on the heap at the time of queuing. After this the surface itself is not read
// again, as Apply needs only the page numbers and whether a texture was set, but its texels must
// stay where they are until Flush. A stage without a texture gets zeros.
DxDevice::VertexTextures DxDevice::TexturesNow() const {
    VertexTextures t{};
    for (int s = 0; s < 2; ++s) {
        const DxTextureSurface* surface = state_.stage[s].texture;
        if (!surface) continue;
        t.rect[s][0] = uint16_t(surface->heapX);
        t.rect[s][1] = uint16_t(surface->heapY);
        t.rect[s][2] = uint16_t(surface->width);
        t.rect[s][3] = uint16_t(surface->height);
        t.levels[s] = uint8_t(surface->levels.size());
    }
    return t;
}

void DxDevice::Queue(int type, const DxVertex* vertices, int count, const DxVertex* centre,
                     const DxVertex* previous) {
    // Dropped primitives leave before any record is made, so a pending state change stays pending
    // for the next one that is kept.
    if (count <= 0 || OutsideView(vertices, count, centre, previous)) return;
    // The test holds for filled triangles only: points and lines light pixels by other rules.
    if (dropUncovered && state_.fillMode == 3 && CoversNoPixelCentre(vertices, count, centre, previous)) return;
    // Blending by source alpha with full alpha gives the source: such
    // primitives are drawn without it, which is faster and the same.
    const bool opaque = Opaque(vertices, count) && (!centre || Opaque(centre, 1)) && (!previous || Opaque(previous, 1));
    const Pages pages = PagesNow();
    // An opaque primitive may also join a blended record, which draws it as
    // it is; a long enough run of them at the record's end goes on as a
    // record of its own without blending.
    const bool joins = !stateDirty_ && !records_.empty() && records_.back().pages == pages &&
                       (records_.back().opaque == opaque || (opaque && joinOpaque));
    if (!joins) {
        // A record that starts only because the pages or the opacity differ shares the latest
        // snapshot; a new copy is taken only after a state change.
        if (stateDirty_ || snapshots_.empty()) snapshots_.push_back(state_);
        records_.push_back({uint32_t(snapshots_.size() - 1), uint32_t(indices_.size()), 0, opaque, pages});
        stateDirty_ = false;
        opaqueRun_ = 0;
    }
    const uint32_t base = uint32_t(vertices_.size());
    size_t before = indices_.size();
    // Only blended records count runs. The first opaque primitive notes where its indices start
    // and a translucent one resets the count. At the 16th in a row the blended record is cut back
    // to that start, and a new opaque record takes over the 15 already indexed; the 16th is added
    // to it below. Vertices and indices stay in place, so the drawing order does not change.
    if (!records_.back().opaque) {
        if (!opaque) {
            opaqueRun_ = 0;
        } else if (opaqueRun_++ == 0) {
            opaqueRunStart_ = uint32_t(before);
        } else if (opaqueRun_ == kOpaqueRunAlone) {
            Record& blended = records_.back();
            blended.indexCount = opaqueRunStart_ - blended.firstIndex;
            records_.push_back({blended.state, opaqueRunStart_, uint32_t(before) - opaqueRunStart_, true, pages});
        }
    }
    if (type == DxTriangleFan) {
        // The fan's centre first, then its rim (with the previous piece's
        // last vertex when it continues one).
        uint32_t rim = base + 1;
        vertices_.push_back(centre ? *centre : vertices[0]);
        if (centre && previous) vertices_.push_back(*previous);
        vertices_.insert(vertices_.end(), vertices + (centre ? 0 : 1), vertices + count);
        const uint32_t end = uint32_t(vertices_.size());
        // A first piece of 5 vertices has 4 on the rim and gives 3 triangles. A later piece of 4,
        // with the previous vertex added, has 5 on the rim and gives 4, the first of them closing
        // the seam.
        for (uint32_t i = rim; i + 1 < end; ++i) {
            indices_.push_back(base);
            indices_.push_back(i);
            indices_.push_back(i + 1);
        }
    } else if (type == DxTriangleList) {
        vertices_.insert(vertices_.end(), vertices, vertices + count);
        // One or two vertices left over at the end of a list are stored but get no indices, so
        // they draw nothing.
        for (int i = 0; i + 2 < count; i += 3)
            for (int k = 0; k < 3; ++k) indices_.push_back(base + uint32_t(i + k));
    }
    // The texture places run parallel to the vertices: resize fills just the new entries with the
    // current textures and leaves the earlier ones as they were.
    vertexTextures_.resize(vertices_.size(), TexturesNow());
    records_.back().indexCount += uint32_t(indices_.size() - before);
}

DxDevice::Pages DxDevice::PagesNow() const {
    // Only the stages that sample (as the program's constants have it).
    Pages pages = {-1, -1};
    const DxStageState* stage = state_.stage;
    // A disabled first stage ends the chain, so a texture set on the second stage does not count
    // and cannot split a batch.
    if (stage[0].colorOp == DxOpDisable) return pages;
    if (stage[0].texture) pages[0] = int16_t(stage[0].texture->heapPage);
    if (stage[1].colorOp != DxOpDisable && stage[1].texture) pages[1] = int16_t(stage[1].texture->heapPage);
    return pages;
}

// True means that blending can be left out: with full source alpha the result is source times one
// plus destination times zero. It is therefore false when blending is off or uses other factors,
// where there is nothing to leave out.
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
            // Selecting the texel discards all alpha made before, so the earlier sources are
            // cleared before this stage's texture is noted. Modulating keeps them and adds the
            // texture, while the remaining operations pass the earlier alpha on unchanged.
            if (st.alphaOp == DxOpSelectArg1) fromVertices = false, fromTexture[0] = false, fromTexture[1] = false;
            if (st.alphaOp == DxOpSelectArg1 || st.alphaOp == DxOpModulate || st.alphaOp == DxOpModulate2x)
                fromTexture[i] = true;
        }
    }
    // A stage without a texture samples as white with full alpha, so it cannot make the primitive
    // translucent.
    for (int i = 0; i < 2; ++i)
        if (fromTexture[i] && s.stage[i].texture && !s.stage[i].texture->opaque) return false;
    if (fromVertices)
        for (int i = 0; i < count; ++i)
            if ((vertices[i].colour >> 24) != 0xFF) return false;
    return true;
}

// Keeps a bit for each plane that every vertex so far lies beyond. A triangle is convex, so if one
// bit survives, no part of the primitive can reach the view. The caller ensures at least one
// vertex; with none, the starting bits would read as outside.
bool DxDevice::OutsideView(const DxVertex* vertices, int count, const DxVertex* centre, const DxVertex* previous) {
    // The product is rebuilt only when either matrix differs from the copy it was made from, so
    // runs of primitives under one camera share it.
    if (std::memcmp(clipOf_, state_.view, sizeof state_.view) != 0 ||
        std::memcmp(clipOf_ + 16, state_.projection, sizeof state_.projection) != 0) {
        std::memcpy(clipOf_, state_.view, sizeof state_.view);
        std::memcpy(clipOf_ + 16, state_.projection, sizeof state_.projection);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) {
                // Vertices are row vectors here, multiplied by the view and then the projection,
                // so element (r, c) is row r of the view times column c of the projection.
                float sum = 0;
                for (int k = 0; k < 4; ++k) sum += state_.view[r * 4 + k] * state_.projection[k * 4 + c];
                clipRows_.r[r][c] = sum;
            }
        clipReach_ = 0;
        // The sum of a column's absolute values, times the largest of |x|, |y|, |z| and 1, bounds
        // that clip coordinate. Column 2, the depth, is left out because CoversNoPixelCentre uses
        // the bound for screen positions.
        for (int c : {0, 1, 3}) {
            float reach = 0;
            for (int r = 0; r < 4; ++r) reach += std::fabs(clipRows_.r[r][c]);
            clipReach_ = std::max(clipReach_, reach);
        }
    }
    const ClipRows& rows = clipRows_;
    // A vertex off the left and the top gives 9 and another off the left gives 1; 31 & 9 & 1
    // leaves 1, so they are outside. One off the left and one off the right give 1 & 2 = 0, so the
    // primitive may cross the view.
    unsigned all = 31;
    auto code = [&](const DxVertex& v) {
        const ClipVector c = Clip(rows, v);
        const float x = c[0], y = c[1], z = c[2], w = c[3];
        // The absolute value makes the test stricter than the plane itself for a vertex behind the
        // camera, where w is negative, so nothing visible is dropped. At w = 100 the edge lies at
        // about 100.1.
        const float edge = std::fabs(w) * 1.001f + 1e-4f;
        unsigned out = 0;
        if (x < -edge) out |= 1;
        if (x > edge) out |= 2;
        if (y < -edge) out |= 4;
        if (y > edge) out |= 8;
        // The near plane is at z = 0, before the vertex shader remaps depth for GL. There is no
        // test against the far plane, so primitives beyond it go to the GPU.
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
    // Positions are measured from the viewport's corner; as the viewport lies on whole pixels,
    // pixel centres are still at n + 0.5.
    const float halfWidth = 0.5f * float(state_.viewport[2]), halfHeight = 0.5f * float(state_.viewport[3]);
    float lowX = 0, highX = 0, lowY = 0, highY = 0, slack = 0;
    bool first = true;
    // The vertices' box on the screen, in pixels from the viewport's corner;
    // false when a vertex is not in front of the camera or the box is at
    // least a pixel wide and high (it then holds a pixel centre).
    auto add = [&](const DxVertex& v) {
        const ClipVector c = Clip(rows, v);
        const float w = c[3];
        // Written as a negation so that a w that is not a number also ends the test and the
        // primitive is kept. Dividing by a w near or below zero would give a meaningless screen
        // position.
        if (!(w > 1e-3f)) return false;
        const float inverse = 1 / w;
        const float sx = (c[0] * inverse + 1) * halfWidth, sy = (c[1] * inverse + 1) * halfHeight;
        float size = std::fabs(v.x) > std::fabs(v.y) ? std::fabs(v.x) : std::fabs(v.y);
        if (std::fabs(v.z) > size) size = std::fabs(v.z);
        if (size < 1) size = 1;
        // Huge or undefined values would leave the box without usable precision, so such a
        // primitive is kept as well.
        if (!(std::fabs(sx) < 1e6f && std::fabs(sy) < 1e6f && size < 1e30f)) return false;
        if (first) lowX = highX = sx, lowY = highY = sy, first = false;
        if (sx < lowX) lowX = sx;
        if (sx > highX) highX = sx;
        if (sy < lowY) lowY = sy;
        if (sy > highY) highY = sy;
        // The slack is the worst vertex's bound on its clip coordinates divided by its depth; the
        // margin below scales it to pixels.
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
    // Compares the last centre at or below the high end with the first at or above the low end.
    // From 3.6 to 4.3 these are 3 and 4, so no centre lies between; from 3.6 to 4.6 both are 4,
    // the centre at 4.5.
    auto holdsCentre = [&](float low, float high) {
        return std::floor(high + margin - 0.5f) >= std::ceil(low - margin - 0.5f);
    };
    // A centre must lie within the box on both axes, so a thin sliver that misses them on one axis
    // is dropped however long it is.
    if (holdsCentre(lowX, highX) && holdsCentre(lowY, highY)) return false;
    ++uncoveredDropped_;
    return true;
}

// The snapshots go as well, so the state is marked changed: the next primitive must store a new
// one for its record to point to. The vectors keep their memory for the next scene.
void DxDevice::Discard() {
    snapshots_.clear();
    records_.clear();
    vertices_.clear();
    vertexTextures_.clear();
    indices_.clear();
    stateDirty_ = true;
}

void DxDevice::Flush() {
    if (records_.empty()) return;
    // Makes the first Apply bind its program and send both matrices again; the other applied state
    // is trusted from one flush to the next until Forget is called.
    appliedProgram_ = nullptr;
    Buffers& b = buffers_[nextBuffers_];
    // The sets are taken in the order 0, 1, 2, 0, so a set is written again only on the third
    // flush after its last use.
    nextBuffers_ = (nextBuffers_ + 1) % kBufferSets;
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    Fill(GL_ARRAY_BUFFER, vertices_.data(), vertices_.size() * sizeof(DxVertex), b.capacity[0]);
    glBindBuffer(GL_ARRAY_BUFFER, b.texVbo);
    Fill(GL_ARRAY_BUFFER, vertexTextures_.data(), vertexTextures_.size() * sizeof(VertexTextures), b.capacity[1]);
    Fill(GL_ELEMENT_ARRAY_BUFFER, indices_.data(), indices_.size() * sizeof(uint32_t), b.capacity[2]);
    for (const Record& r : records_) {
        // A primitive of an unknown type or with too few vertices can leave a record without
        // indices.
        if (r.indexCount == 0) continue;
        Apply(snapshots_[r.state], r.opaque, r.pages);
        // GL takes the start as a byte offset into the index buffer: first index 6 becomes offset
        // 24.
        glDrawElements(GL_TRIANGLES, GLsizei(r.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(r.firstIndex) * sizeof(uint32_t)));
        ++drawCalls_;
    }
    Discard();
}

// Compares the wanted state with the last one sent and issues GL calls for the differences, or for
// everything after Forget or on first use.
void DxDevice::Apply(const DxPipelineState& state, bool opaque, const Pages& pages) {
    const bool all = !appliedValid_;
    const DxPipelineState& a = applied_;
    // Works on a copy because an opaque record turns blending off. The copy is also what is
    // remembered at the end, so the next comparison is made with what GL really has.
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
            // Create declares counter-clockwise faces to be the front, so culling those means
            // culling GL_FRONT.
            glCullFace(s.cullMode == DxCullCounterClockwise ? GL_FRONT : GL_BACK);
        }
    }
    if (all || s.fillMode != a.fillMode)
        glPolygonMode(GL_FRONT_AND_BACK, s.fillMode == 1 ? GL_POINT : s.fillMode == 2 ? GL_LINE : GL_FILL);
    if (all || s.blendEnable != a.blendEnable) (s.blendEnable ? glEnable : glDisable)(GL_BLEND);
    if (all || s.srcBlend != a.srcBlend || s.destBlend != a.destBlend)
        glBlendFunc(BlendFactor(s.srcBlend), BlendFactor(s.destBlend));
    // The viewport's y counts from the top, GL's from the bottom: with a target height of 480, y =
    // 20 and height 100 start at 480 - 20 - 100 = 360.
    if (all || std::memcmp(s.viewport, a.viewport, sizeof s.viewport) != 0)
        glViewport(s.viewport[0], targetHeight_ - s.viewport[1] - s.viewport[3], s.viewport[2], s.viewport[3]);
    if (all || s.minZ != a.minZ || s.maxZ != a.maxZ) glDepthRange(s.minZ, s.maxZ);
    const Program* program = ProgramFor(s);
    const bool newProgram = program != appliedProgram_;
    if (newProgram) glUseProgram(program->name);
    // Uniforms belong to a program, so a newly bound one needs both matrices even if they have not
    // changed. They are stored by rows for row vectors, which is the memory layout GL expects for
    // column vectors, hence no transpose.
    if (all || newProgram || std::memcmp(s.view, a.view, sizeof s.view) != 0)
        glUniformMatrix4fv(program->view, 1, GL_FALSE, s.view);
    if (all || newProgram || std::memcmp(s.projection, a.projection, sizeof s.projection) != 0)
        glUniformMatrix4fv(program->projection, 1, GL_FALSE, s.projection);
    appliedProgram_ = program;
    // Each sampling stage's heap page on its unit.
    if (all || appliedGeneration_ != heap_->Generation()) {
        // No page has the number -2, so every sampling stage binds its texture again once the
        // heap's generation has changed.
        appliedPages_ = {-2, -2};
        appliedGeneration_ = heap_->Generation();
    }
    for (int unit = 0; unit < 2; ++unit) {
        // A stage that samples nothing leaves its unit alone, so the page bound there can still
        // serve a later record.
        if (pages[unit] < 0 || pages[unit] == appliedPages_[unit]) continue;
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_2D, heap_->Name(pages[unit]));
        // A sampler object on the unit would override the filter and wrap settings of the heap
        // texture, on which the shader's filtering relies.
        glBindSampler(unit, 0);
        appliedPages_[unit] = pages[unit];
    }
    applied_ = s;
    appliedValid_ = true;
}
