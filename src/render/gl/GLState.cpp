/*
 * Each setter returns early when the remembered value matches the request, and otherwise calls GL
 * and stores the new value, even with skipUnchanged off.
 */
#include "render/gl/GLState.h"

namespace {
// Indexed by Cap, so the entries must keep the enum's order.
constexpr GLenum kCapNames[GLStateCache::kCaps] = {GL_DEPTH_TEST, GL_TEXTURE_2D, GL_CULL_FACE, GL_BLEND};
}  // namespace

void GLStateCache::Enable(Cap cap, bool on) {
    if (skipUnchanged && caps_[cap] == on) return;
    if (on)
        glEnable(kCapNames[cap]);
    else
        glDisable(kCapNames[cap]);
    caps_[cap] = on;
}

void GLStateCache::CullFaceMode(GLenum mode) {
    if (skipUnchanged && cullFace_ == mode) return;
    glCullFace(mode);
    cullFace_ = mode;
}

void GLStateCache::BindTexture(GLuint name) {
    if (skipUnchanged && texture_ == name) return;
    glBindTexture(GL_TEXTURE_2D, name);
    texture_ = name;
    ++texturesBound;
}

void GLStateCache::TexEnvMode(GLint mode) {
    if (skipUnchanged && envMode_ == mode) return;
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, mode);
    envMode_ = mode;
}

// The fields are 64 bits wide so that -1 equals neither a bool nor an unsigned 32-bit name or
// enum; the next request then cannot be skipped.
void GLStateCache::ForgetAll() {
    for (int64_t& c : caps_) c = kUnknown;
    cullFace_ = texture_ = envMode_ = kUnknown;
}
