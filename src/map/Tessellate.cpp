#include "map/Tessellate.h"

#include <GL/glu.h>

#include <deque>
#include <memory>
#include <vector>

namespace {
// What the tessellator's callbacks fill in. Points live in a deque so that
// the addresses handed to the tessellator stay valid as crossings are added.
struct TessOutput {
    std::deque<OutlinePoint> points;
    std::vector<const OutlinePoint*> corners;  // three per triangle
    bool failed = false;
};

void OnVertex(void* vertex, void* data) {
    static_cast<TessOutput*>(data)->corners.push_back(static_cast<const OutlinePoint*>(vertex));
}

// Only there so that the tessellator hands out separate triangles, never
// fans or strips.
void OnEdgeFlag(GLboolean, void*) {}

void OnCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data) {
    auto* output = static_cast<TessOutput*>(data);
    output->points.push_back({static_cast<float>(coords[0]), static_cast<float>(coords[1])});
    *out = &output->points.back();
}

void OnError(GLenum, void* data) { static_cast<TessOutput*>(data)->failed = true; }

template <typename F>
_GLUfuncptr Callback(F* f) {
    return reinterpret_cast<_GLUfuncptr>(f);
}

struct TessDeleter {
    void operator()(GLUtesselator* t) const { gluDeleteTess(t); }
};

}  // namespace

OutlineSet TessellateOutline(const Outline& outline) {
    OutlineSet set;
    if (outline.Count() < 3) return set;
    std::unique_ptr<GLUtesselator, TessDeleter> tess(gluNewTess());
    if (!tess) return set;
    TessOutput output;
    for (const OutlinePoint& p : outline.points) output.points.push_back(p);
    std::vector<GLdouble> coords;
    coords.reserve(3 * output.points.size());
    for (const OutlinePoint& p : output.points) coords.insert(coords.end(), {GLdouble{p.x}, GLdouble{p.y}, 0.0});

    gluTessCallback(tess.get(), GLU_TESS_VERTEX_DATA, Callback(OnVertex));
    gluTessCallback(tess.get(), GLU_TESS_EDGE_FLAG_DATA, Callback(OnEdgeFlag));
    gluTessCallback(tess.get(), GLU_TESS_COMBINE_DATA, Callback(OnCombine));
    gluTessCallback(tess.get(), GLU_TESS_ERROR_DATA, Callback(OnError));
    gluTessProperty(tess.get(), GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_ODD);
    // Triangles come out counter-clockwise seen from +z, that is with a
    // positive area in map x and y.
    gluTessNormal(tess.get(), 0, 0, 1);
    gluTessBeginPolygon(tess.get(), &output);
    gluTessBeginContour(tess.get());
    for (size_t i = 0; i < outline.points.size(); ++i)
        gluTessVertex(tess.get(), &coords[3 * i], &output.points[i]);
    gluTessEndContour(tess.get());
    gluTessEndPolygon(tess.get());
    if (output.failed) return set;

    const bool clockwise = SignedArea(outline) < 0;
    for (size_t t = 0; t + 2 < output.corners.size(); t += 3) {
        Outline triangle;
        triangle.points = {*output.corners[t], *output.corners[t + 1], *output.corners[t + 2]};
        if (clockwise) std::swap(triangle.points[1], triangle.points[2]);
        set.pieces.push_back(std::move(triangle));
    }
    return set;
}
