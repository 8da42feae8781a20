// The 3D path: shade tables, polygon transform, near-plane clip at z = 1 and
// the fan walk that hands triangles to the rasteriser.
#include <cstring>

#include "data/Texture.h"
#include "map/Poly.h"
#include "render/soft/SoftBands.h"
#include "render/soft/SoftRender.h"

namespace {
using CameraVertex = SoftCameraVertex;

// Screen positions are kept within +-2^28 so that the rasteriser's integer
// differences cannot overflow; only vertices hundreds of thousands of
// frame widths away (or not numbers at all) are moved.
int32_t ScreenCoordinate(double value) {
    constexpr int32_t kLimit = 1 << 28;
    int32_t v = TruncToInt(value);
    if (v == INT32_MIN && !(value < 0)) v = kLimit;  // NaN or too large
    return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
}

RasterVertex Project(const CameraVertex& p, int width, int height, float yScale, const Texture* texture) {
    RasterVertex out;
    float invZ = static_cast<float>(1.0 / p.z);
    out.invZ = invZ;
    out.sx = ScreenCoordinate((static_cast<double>(p.x) * invZ * 0.5 + 0.5) * width);
    out.sy = ScreenCoordinate((-static_cast<double>(p.y) * invZ * yScale + 0.5) * height);
    if (texture) {
        out.uOverZ = static_cast<float>(static_cast<double>(texture->width) * p.u * invZ);
        out.vOverZ = static_cast<float>(static_cast<double>(texture->height) * p.v * invZ);
    }
    out.colour = p.colour;
    return out;
}

// The point at z = 1 on the edge from v towards u, with v's colour.
RasterVertex Clip(const CameraVertex& v, const CameraVertex& u, int width, int height, float yScale,
                  const Texture* texture) {
    float t = v.z == u.z ? 0.0f : static_cast<float>((static_cast<double>(v.z) - 1.0) / (static_cast<double>(v.z) - u.z));
    float x = static_cast<float>(v.x + static_cast<double>(t) * (static_cast<double>(u.x) - v.x));
    float y = static_cast<float>(v.y + static_cast<double>(t) * (static_cast<double>(u.y) - v.y));
    float tu = static_cast<float>(v.u + static_cast<double>(t) * (static_cast<double>(u.u) - v.u));
    float tv = static_cast<float>(v.v + static_cast<double>(t) * (static_cast<double>(u.v) - v.v));
    RasterVertex out;
    out.invZ = 1.0f;
    out.sx = ScreenCoordinate((static_cast<double>(x) * 0.5 + 0.5) * width);
    out.sy = ScreenCoordinate((-static_cast<double>(y) * yScale + 0.5) * height);
    if (texture) {
        out.uOverZ = static_cast<float>(static_cast<double>(texture->width) * tu);
        out.vOverZ = static_cast<float>(static_cast<double>(texture->height) * tv);
    }
    out.colour = v.colour;
    return out;
}

}  // namespace

void SoftRender::SetPalette(int slot, const uint16_t* colours) {
    if (slot < 0 || slot >= 16 || !colours) return;
    FlushTriangles();
    if (!shadeTables[slot]) shadeTables[slot] = std::make_unique<uint16_t[]>(32 * 256);
    BuildShadeTables(colours, shadeTables[slot].get());
    target_->shadeTables[slot] = shadeTables[slot].get();
}

void SoftRender::SetRasterThreads(int count) {
    requestedThreads_ = count < 0 ? 0 : count;
    ChooseBands();
}

int SoftRender::RasterThreads() const { return bands_->Threads(); }

void SoftRender::FlushTriangles() {
    if (bands_ && !bands_->Empty()) bands_->Flush(*target_);
}

void SoftRender::DrawPolyList(PolyList* list) {
    DrawEachPoly(list, listEntriesDrawn);
}

void SoftRender::DrawPoly(Poly* poly) {
    ++polysDrawn;
    if (!poly || poly->vertexCount <= 0 || !poly->vertices) return;
    const int n = poly->vertexCount;
    const Texture* texture = poly->texture;
    if (cameraScratch_.size() < static_cast<size_t>(n)) cameraScratch_.resize(n);
    CameraVertex* cam = cameraScratch_.data();
    for (int i = 0; i < n; ++i) {
        const PolyVertex& pv = poly->vertices[i];
        float p[3] = {pv.x, pv.y, pv.z};
        TransformPoint(p);
        cam[i] = {p[0], p[1], p[2], pv.u, pv.v, pv.colour};
    }
    int f = -1;
    for (int i = 0; i < n; ++i)
        if (cam[i].z >= 1.0f) {
            f = i;
            break;
        }
    if (f < 0) return;
    const int w = viewportWidth, h = viewportHeight;
    auto emit = [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
        if (bands_->Active()) bands_->Queue(a, b, c, texture);
        else RasterTriangle(*target_, 0, h, a, b, c, texture);
    };
    const RasterVertex anchor = Project(cam[f], w, h, yScale, texture);
    RasterVertex prev, cur;
    bool first = false, behind = false;
    auto add = [&](const RasterVertex& next) {
        prev = cur;
        cur = next;
        if (first) emit(anchor, prev, cur);
        else first = true;
    };
    int l = (f + 1) % n;
    while (l != f) {
        const CameraVertex& v = cam[l];
        const CameraVertex& u = cam[(l + n - 1) % n];
        if (v.z >= 1.0f) {
            if (behind) {
                // Back in front: the cut edge first, then v itself.
                add(Clip(v, u, w, h, yScale, texture));
                behind = false;
                continue;
            }
            add(Project(v, w, h, yScale, texture));
        } else if (!behind) {
            add(Clip(v, u, w, h, yScale, texture));
            behind = true;
        }
        l = (l + 1) % n;
    }
    if (behind) {
        prev = cur;
        cur = Clip(cam[f], cam[(f + n - 1) % n], w, h, yScale, texture);
        if (first) emit(anchor, prev, cur);
    }
}
