#include "render/dx/DxDevice.h"

#include <epoxy/gl.h>

#include <cstddef>
#include <cstring>

#include "render/dx/DxStates.h"

namespace {

const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec4 colour;
layout(location = 2) in vec2 texCoord0;
layout(location = 3) in vec2 texCoord1;
uniform mat4 view;
uniform mat4 projection;
out vec4 diffuse;
out vec2 coord0;
out vec2 coord1;
void main() {
    vec4 clip = projection * (view * vec4(position, 1.0));
    // Depth 0 lies at clip z = 0 (the near plane z = 1), as the device's
    // depth range runs from 0 to w; GL's runs from -w to w.
    clip.z = 2.0 * clip.z - clip.w;
    gl_Position = clip;
    diffuse = colour;
    coord0 = texCoord0;
    coord1 = texCoord1;
}
)";

// The texture stages: colour and alpha operation per stage, the first
// disabled stage ends the chain. Argument 1 is the stage's texel, argument 2
// what the stages before made (the vertex colour at the first stage).
const char* kFragmentShader = R"(#version 330 core
in vec4 diffuse;
in vec2 coord0;
in vec2 coord1;
uniform sampler2D texture0;
uniform sampler2D texture1;
uniform int colorOp[2];
uniform int alphaOp[2];
uniform int texCoordIndex[2];
uniform int hasTexture[2];
out vec4 fragColour;

vec4 Texel(int s) {
    if (hasTexture[s] == 0) return vec4(1.0);
    vec2 uv = texCoordIndex[s] == 0 ? coord0 : coord1;
    return s == 0 ? texture(texture0, uv) : texture(texture1, uv);
}

// A channel of 0x80 is one: multiplying and doubling leaves a texel under a
// normal-brightness colour as it is.
vec4 Combine(int op, vec4 texel, vec4 current) {
    if (op == 2) return texel;
    if (op == 3) return current;
    if (op == 4) return texel * current;
    return min(texel * current * (255.0 / 128.0), vec4(1.0));
}

void main() {
    vec4 current = diffuse;
    for (int s = 0; s < 2; ++s) {
        if (colorOp[s] == 1) break;
        vec4 texel = Texel(s);
        vec3 rgb = Combine(colorOp[s], texel, current).rgb;
        float a = alphaOp[s] == 1 ? current.a : Combine(alphaOp[s], texel, current).a;
        current = vec4(rgb, a);
    }
    fragColour = current;
}
)";

uint32_t Compile(GLenum kind, const char* source) {
    GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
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

GLint MinFilter(int min, int mip) {
    bool linear = min == DxFilterLinear;
    if (mip == DxMipPoint) return linear ? GL_LINEAR_MIPMAP_NEAREST : GL_NEAREST_MIPMAP_NEAREST;
    if (mip == DxMipLinear) return linear ? GL_LINEAR_MIPMAP_LINEAR : GL_NEAREST_MIPMAP_LINEAR;
    return linear ? GL_LINEAR : GL_NEAREST;
}

GLint Wrap(int address) {
    if (address == DxAddressClamp) return GL_CLAMP_TO_EDGE;
    if (address == DxAddressMirror) return GL_MIRRORED_REPEAT;
    return GL_REPEAT;
}

bool SameSampler(const DxStageState& a, const DxStageState& b) {
    return a.address == b.address && a.magFilter == b.magFilter && a.minFilter == b.minFilter &&
           a.mipFilter == b.mipFilter;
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

bool DxDevice::Create(int targetHeight) {
    targetHeight_ = targetHeight;
    GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader);
    GLuint fs = Compile(GL_FRAGMENT_SHADER, kFragmentShader);
    if (!vs || !fs) {
        if (vs) glDeleteShader(vs);
        if (fs) glDeleteShader(fs);
        return false;
    }
    program_ = glCreateProgram();
    glAttachShader(program_, vs);
    glAttachShader(program_, fs);
    glLinkProgram(program_);
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint linked = 0;
    glGetProgramiv(program_, GL_LINK_STATUS, &linked);
    if (!linked) return false;
    uView_ = glGetUniformLocation(program_, "view");
    uProjection_ = glGetUniformLocation(program_, "projection");
    uColorOp_ = glGetUniformLocation(program_, "colorOp");
    uAlphaOp_ = glGetUniformLocation(program_, "alphaOp");
    uTexCoord_ = glGetUniformLocation(program_, "texCoordIndex");
    uHasTexture_ = glGetUniformLocation(program_, "hasTexture");
    glUseProgram(program_);
    glUniform1i(glGetUniformLocation(program_, "texture0"), 0);
    glUniform1i(glGetUniformLocation(program_, "texture1"), 1);

    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glGenBuffers(1, &ibo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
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
    glGenSamplers(2, samplers_);
    glDepthFunc(GL_LEQUAL);
    glFrontFace(GL_CCW);
    return glGetError() == GL_NO_ERROR;
}

DxDevice::~DxDevice() {
    if (program_) glDeleteProgram(program_);
    if (vao_) glDeleteVertexArrays(1, &vao_);
    if (vbo_) glDeleteBuffers(1, &vbo_);
    if (ibo_) glDeleteBuffers(1, &ibo_);
    if (samplers_[0]) glDeleteSamplers(2, samplers_);
}

void DxDevice::Queue(int type, const DxVertex* vertices, int count, const DxVertex* centre,
                     const DxVertex* previous) {
    if (count <= 0) return;
    if (stateDirty_ || records_.empty()) {
        snapshots_.push_back(state_);
        records_.push_back({uint32_t(snapshots_.size() - 1), uint32_t(indices_.size()), 0});
        stateDirty_ = false;
    }
    const uint32_t base = uint32_t(vertices_.size());
    size_t before = indices_.size();
    if (type == DxTriangleFan) {
        // The fan's centre first, then its rim (with the previous piece's
        // last vertex when it continues one).
        uint32_t rim = base + 1;
        vertices_.push_back(centre ? *centre : vertices[0]);
        if (centre && previous) vertices_.push_back(*previous);
        vertices_.insert(vertices_.end(), vertices + (centre ? 0 : 1), vertices + count);
        const uint32_t end = uint32_t(vertices_.size());
        for (uint32_t i = rim; i + 1 < end; ++i) {
            indices_.push_back(base);
            indices_.push_back(i);
            indices_.push_back(i + 1);
        }
    } else if (type == DxTriangleList) {
        vertices_.insert(vertices_.end(), vertices, vertices + count);
        for (int i = 0; i + 2 < count; i += 3)
            for (int k = 0; k < 3; ++k) indices_.push_back(base + uint32_t(i + k));
    }
    records_.back().indexCount += uint32_t(indices_.size() - before);
}

void DxDevice::Discard() {
    snapshots_.clear();
    records_.clear();
    vertices_.clear();
    indices_.clear();
    stateDirty_ = true;
}

void DxDevice::Flush() {
    if (records_.empty()) return;
    glUseProgram(program_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(DxVertex)), vertices_.data(), GL_STREAM_DRAW);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices_.size() * sizeof(uint32_t)), indices_.data(),
                 GL_STREAM_DRAW);
    for (const Record& r : records_) {
        if (r.indexCount == 0) continue;
        Apply(snapshots_[r.state]);
        glDrawElements(GL_TRIANGLES, GLsizei(r.indexCount), GL_UNSIGNED_INT,
                       reinterpret_cast<void*>(size_t(r.firstIndex) * sizeof(uint32_t)));
        ++drawCalls_;
    }
    Discard();
}

void DxDevice::Apply(const DxPipelineState& s) {
    const bool all = !appliedValid_;
    const DxPipelineState& a = applied_;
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
    if (all || std::memcmp(s.view, a.view, sizeof s.view) != 0) glUniformMatrix4fv(uView_, 1, GL_FALSE, s.view);
    if (all || std::memcmp(s.projection, a.projection, sizeof s.projection) != 0)
        glUniformMatrix4fv(uProjection_, 1, GL_FALSE, s.projection);
    bool opsChanged = all;
    for (int i = 0; i < 2; ++i) {
        const DxStageState& st = s.stage[i];
        const DxStageState& at = a.stage[i];
        opsChanged = opsChanged || st.colorOp != at.colorOp || st.alphaOp != at.alphaOp ||
                     st.texCoordIndex != at.texCoordIndex || (st.texture != 0) != (at.texture != 0);
        if (all || st.texture != at.texture) {
            glActiveTexture(GL_TEXTURE0 + i);
            glBindTexture(GL_TEXTURE_2D, st.texture);
        }
        if (all || !SameSampler(st, at)) {
            glBindSampler(GLuint(i), samplers_[i]);
            glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_S, Wrap(st.address));
            glSamplerParameteri(samplers_[i], GL_TEXTURE_WRAP_T, Wrap(st.address));
            glSamplerParameteri(samplers_[i], GL_TEXTURE_MAG_FILTER,
                                st.magFilter == DxFilterLinear ? GL_LINEAR : GL_NEAREST);
            glSamplerParameteri(samplers_[i], GL_TEXTURE_MIN_FILTER, MinFilter(st.minFilter, st.mipFilter));
        }
    }
    if (opsChanged) {
        const GLint colorOps[2] = {s.stage[0].colorOp, s.stage[1].colorOp};
        const GLint alphaOps[2] = {s.stage[0].alphaOp, s.stage[1].alphaOp};
        const GLint coords[2] = {s.stage[0].texCoordIndex, s.stage[1].texCoordIndex};
        const GLint has[2] = {s.stage[0].texture != 0, s.stage[1].texture != 0};
        glUniform1iv(uColorOp_, 2, colorOps);
        glUniform1iv(uAlphaOp_, 2, alphaOps);
        glUniform1iv(uTexCoord_, 2, coords);
        glUniform1iv(uHasTexture_, 2, has);
    }
    applied_ = s;
    appliedValid_ = true;
}
