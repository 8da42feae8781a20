// The few pieces of fixed-function state the OpenGL renderer changes from
// polygon to polygon, remembered as last set, so that a polygon sends the
// driver only what differs from the one before. Mesa revalidates (and
// copies) a good part of its state on every change it is told of, and the
// texture binding most of all.
#pragma once

#include <GL/gl.h>

#include <cstdint>

class GLStateCache {
public:
    enum Cap { DepthTest, Texture2D, CullFace, Blend, kCaps };

    // When false every request goes to the driver, changed or not: the
    // reference the renderer's tests hold the remembered path to.
    bool skipUnchanged = true;
    // Texture bindings that reached the driver, for the benchmarks.
    int64_t texturesBound = 0;

    void Enable(Cap cap, bool on);
    void CullFaceMode(GLenum mode);
    void BindTexture(GLuint name);
    void TexEnvMode(GLint mode);

    // Something outside these calls changed the binding (uploads, deletes):
    // the next BindTexture goes to the driver.
    void ForgetTexture() { texture_ = kUnknown; }
    // Nothing is known any more (a new frame: others may have used the context).
    void ForgetAll();

private:
    static constexpr int64_t kUnknown = -1;
    int64_t caps_[kCaps] = {kUnknown, kUnknown, kUnknown, kUnknown};
    int64_t cullFace_ = kUnknown;
    int64_t texture_ = kUnknown;
    int64_t envMode_ = kUnknown;
};
