// From a polygon to screen triangles: the view transform, the near cut at
// z = 1 and the fan from the first vertex in front, shared by the drawing at
// once and the band workers.
#pragma once

#include "render/soft/SoftRaster.h"

struct PolyVertex;
struct Texture;

// A polygon vertex in camera space, as the fan walk clips and projects it.
struct SoftCameraVertex {
    float x, y, z, u, v;
    uint32_t colour;
};

struct SoftProjection {
    int width = 0, height = 0;
    float yScale = 0;
};

// p' = p * matrix for each vertex, as Render::TransformPoint computes it.
void TransformVertices(const float* matrix, const PolyVertex* in, int count, SoftCameraVertex* out);
RasterVertex ProjectVertex(const SoftCameraVertex& p, const SoftProjection& view, const Texture* texture);
// The point at z = 1 on the edge from v towards u, with v's colour.
RasterVertex ClipVertex(const SoftCameraVertex& v, const SoftCameraVertex& u, const SoftProjection& view,
                        const Texture* texture);

// Calls emit(a, b, c) for each triangle of the fan, in order.
template <class Emit>
void FanTriangles(const SoftCameraVertex* cam, int n, const SoftProjection& view, const Texture* texture,
                  Emit&& emit) {
    int f = -1;
    for (int i = 0; i < n; ++i)
        if (cam[i].z >= 1.0f) {
            f = i;
            break;
        }
    if (f < 0) return;
    const RasterVertex anchor = ProjectVertex(cam[f], view, texture);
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
        const SoftCameraVertex& v = cam[l];
        const SoftCameraVertex& u = cam[(l + n - 1) % n];
        if (v.z >= 1.0f) {
            if (behind) {
                // Back in front: the cut edge first, then v itself.
                add(ClipVertex(v, u, view, texture));
                behind = false;
                continue;
            }
            add(ProjectVertex(v, view, texture));
        } else if (!behind) {
            add(ClipVertex(v, u, view, texture));
            behind = true;
        }
        l = (l + 1) % n;
    }
    if (behind) {
        prev = cur;
        cur = ClipVertex(cam[f], cam[(f + n - 1) % n], view, texture);
        if (first) emit(anchor, prev, cur);
    }
}
