/*
 * Turns polygon vertices into the screen vertices the rasteriser takes. TransformVertices moves
 * them into camera space; FanTriangles then sends vertices with z of at least 1 to ProjectVertex
 * and edges crossing z = 1 to ClipVertex. Both give whole pixel positions and, when textured, u/z
 * and v/z in texels, which vary linearly across the screen.
 */
#include "render/soft/SoftProject.h"

#include "data/Texture.h"
#include "map/Poly.h"

namespace {
// Screen positions are kept within +-2^28 so that the rasteriser's integer
// differences cannot overflow; only vertices hundreds of thousands of
// frame widths away (or not numbers at all) are moved.
int32_t ScreenCoordinate(double value) {
    constexpr int32_t kLimit = 1 << 28;
    int32_t v = TruncToInt(value);
    if (v == INT32_MIN && !(value < 0)) v = kLimit;  // NaN or too large
    return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
}
}  // namespace

void TransformVertices(const float* m, const PolyVertex* in, int count, SoftCameraVertex* out) {
    for (int i = 0; i < count; ++i) {
        const PolyVertex& pv = in[i];
        const float x = pv.x, y = pv.y, z = pv.z;
        // The matrix is taken as affine: m[3], m[7], m[11] and m[15] are not read.
        out[i] = {x * m[0] + y * m[4] + z * m[8] + m[12], x * m[1] + y * m[5] + z * m[9] + m[13],
                  x * m[2] + y * m[6] + z * m[10] + m[14], pv.u, pv.v, pv.colour};
    }
}

RasterVertex ProjectVertex(const SoftCameraVertex& p, const SoftProjection& view, const Texture* texture) {
    RasterVertex out;
    // FanTriangles passes only z >= 1 here, which keeps 1/z within 0 to 1.
    float invZ = static_cast<float>(1.0 / p.z);
    out.invZ = invZ;
    // An x/z of -1, 0 or 1 lands on 0, width / 2 or width; sy negates y because rows count
    // downwards.
    out.sx = ScreenCoordinate((static_cast<double>(p.x) * invZ * 0.5 + 0.5) * view.width);
    out.sy = ScreenCoordinate((-static_cast<double>(p.y) * invZ * view.yScale + 0.5) * view.height);
    if (texture) {
        out.uOverZ = static_cast<float>(static_cast<double>(texture->width) * p.u * invZ);
        out.vOverZ = static_cast<float>(static_cast<double>(texture->height) * p.v * invZ);
    }
    out.colour = p.colour;
    return out;
}

RasterVertex ClipVertex(const SoftCameraVertex& v, const SoftCameraVertex& u, const SoftProjection& view,
                        const Texture* texture) {
    // With v.z = 0 and u.z = 4, t = -1 / -4 = 0.25, and 0 + 0.25 * 4 = 1. Equal depths would
    // divide by zero, so they yield v itself.
    float t = v.z == u.z ? 0.0f : static_cast<float>((static_cast<double>(v.z) - 1.0) / (static_cast<double>(v.z) - u.z));
    float x = static_cast<float>(v.x + static_cast<double>(t) * (static_cast<double>(u.x) - v.x));
    float y = static_cast<float>(v.y + static_cast<double>(t) * (static_cast<double>(u.y) - v.y));
    float tu = static_cast<float>(v.u + static_cast<double>(t) * (static_cast<double>(u.u) - v.u));
    float tv = static_cast<float>(v.v + static_cast<double>(t) * (static_cast<double>(u.v) - v.v));
    RasterVertex out;
    // The point lies at z = 1, so nothing below needs dividing by z.
    out.invZ = 1.0f;
    out.sx = ScreenCoordinate((static_cast<double>(x) * 0.5 + 0.5) * view.width);
    out.sy = ScreenCoordinate((-static_cast<double>(y) * view.yScale + 0.5) * view.height);
    if (texture) {
        out.uOverZ = static_cast<float>(static_cast<double>(texture->width) * tu);
        out.vOverZ = static_cast<float>(static_cast<double>(texture->height) * tv);
    }
    out.colour = v.colour;
    return out;
}
