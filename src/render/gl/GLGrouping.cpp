// OpenGLRender: scene polygons held back and drawn grouped by texture. The
// driver copies its whole fragment state (some 25 KB) into the frame it is
// building whenever a texture binding changes, and revalidates and draws
// what it has gathered, so a scene of many small polygons in changing
// textures costs far more in bindings than in pixels. Held back, each
// polygon's extent on screen and in the world decides where it may go
// (GLDrawOrder); one that cannot make a fragment is not sent (far away most
// polygons fall between pixel centres).
#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "render/gl/OpenGLRender.h"

namespace {
// Depth is 1 - 1/(2w) at eye distance w, so one step of a 24-bit depth
// buffer spans 2^-23 w^2 of distance there. Depths are taken as possibly
// equal within 64 steps, along a ray up to twice as long as w, and within
// 1/64 of a unit anywhere.
constexpr float kTieGrowth = 256.0f / 16777216.0f;
constexpr float kTieFloor = 1.0f / 64.0f;
constexpr int kPixelMargin = 2;  // rounding of the rasteriser and of the estimate
// Twice the area, in square pixels, a triangle needs for its facing to be
// beyond doubt.
constexpr double kClearArea = 1.0 / 16;
// How far, relative to w, a corner must lie beyond a side of the view volume
// to be beyond it whatever the driver's rounding.
constexpr float kOutsideMargin = 1.0f / 4096;
// How near, in pixels, a triangle must come to a pixel centre to be taken as
// covering it: far beyond the driver's snapping of corners to 1/256 pixel.
constexpr double kCentreMargin = 1.0 / 8;
constexpr double kMaxCentresTested = 16;

void Multiply(const float* a, const float* b, float* out) {  // column-major a x b
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k) sum += a[k * 4 + r] * b[c * 4 + k];
            out[c * 4 + r] = sum;
        }
}
}  // namespace

void OpenGLRender::QueuePoly(Poly& poly) {
    if (!orderOpen_) {
        GLfloat projection[16], modelView[16];
        glGetFloatv(GL_PROJECTION_MATRIX, projection);
        glGetFloatv(GL_MODELVIEW_MATRIX, modelView);
        Multiply(projection, modelView, clipMatrix_);
        glGetIntegerv(GL_VIEWPORT, viewport_);
        orderCamera_[0] = posX;
        orderCamera_[1] = posY;
        orderCamera_[2] = posZ;
        drawOrder_.Reset(viewport_[2], viewport_[3]);
        orderOpen_ = true;
    }
    const PolyState state = StateOf(poly);
    const uint32_t key = state.textured ? state.texture : 0;
    bool solid = state.depthTest && (!state.textured || SolidTexture(key));
    for (int32_t i = 0; i < poly.vertexCount && solid; ++i) solid = (poly.vertices[i].colour >> 24) == 0xFF;
    bool drawsNothing;
    const GLPolyExtent extent = ExtentOf(poly, solid, drawsNothing);
    if (drawsNothing) {  // the driver would make no fragment of it
        ++polysDrawn;
        ++polysLeftOut;
        return;
    }
    drawOrder_.Add(&poly, key, extent);
}

void OpenGLRender::DrawQueued() {
    if (!orderOpen_) return;
    orderOpen_ = false;
    groupsDrawn += drawOrder_.GroupCount();
    // Each polygon goes as the fan it is; the state cache passes on only the
    // state that changes between groups. Fans cost the driver fewer corners
    // than the same polygons cut into triangles.
    drawOrder_.ForEach([&](Poly* poly) { DrawNow(*poly, orderCamera_); });
}

GLPolyExtent OpenGLRender::ExtentOf(const Poly& poly, bool solid, bool& drawsNothing) {
    GLPolyExtent e;
    const int32_t n = poly.vertexCount;
    drawsNothing = n < 3;
    if (drawsNothing) return e;
    constexpr float kInf = std::numeric_limits<float>::infinity();
    const int width = std::max(viewport_[2], 1), height = std::max(viewport_[3], 1);
    if (extentWorld_.size() < size_t(n) * 3) {
        extentWorld_.resize(size_t(n) * 3);
        extentWindow_.resize(size_t(n) * 2);
        extentClip_.resize(size_t(n) * 4);
    }
    const float* m = clipMatrix_;
    unsigned outside = ~0u;  // view volume planes every corner lies clearly beyond
    for (int32_t i = 0; i < n; ++i) {
        float* p = &extentWorld_[size_t(i) * 3];
        DrawnPosition(poly, poly.vertices[i], orderCamera_, p);
        // Column by column, each row summed in the same order as row by
        // row, so that the four rows may go at once.
        const float p0 = p[0], p1 = p[1], p2 = p[2];
        float c[4];
        for (int r = 0; r < 4; ++r) c[r] = m[r] * p0;
        for (int r = 0; r < 4; ++r) c[r] += m[4 + r] * p1;
        for (int r = 0; r < 4; ++r) c[r] += m[8 + r] * p2;
        for (int r = 0; r < 4; ++r) c[r] += m[12 + r];
        std::memcpy(&extentClip_[size_t(i) * 4], c, sizeof c);
        const float x = c[0], y = c[1], z = c[2], w = c[3];
        if (!std::isfinite(x) || !std::isfinite(y) || !std::isfinite(z) || !std::isfinite(w)) return FullFrame(e);
        const float edge = w + kOutsideMargin * std::fabs(w) + kOutsideMargin;
        outside &= (x < -edge) | (x > edge) << 1 | (y < -edge) << 2 | (y > edge) << 3 | (z < -edge) << 4;
    }
    // Wholly beyond one side of the view volume: clipped away to nothing.
    drawsNothing = outside != 0;
    if (drawsNothing) return e;
    float farthest = 0;
    bool exact = true;  // every corner drawn where it is projected to, well inside the rasteriser's range
    // The screen box of what is in front of the near plane: the corners
    // there and the points where edges cross it.
    double sx0 = kInf, sy0 = kInf, sx1 = -kInf, sy1 = -kInf;
    int inFront = 0;
    for (int k = 0; k < 3; ++k) e.lo[k] = kInf, e.hi[k] = -kInf;
    for (int32_t i = 0; i < n; ++i) {
        const float* p = &extentWorld_[size_t(i) * 3];
        for (int k = 0; k < 3; ++k) e.lo[k] = std::min(e.lo[k], p[k]), e.hi[k] = std::max(e.hi[k], p[k]);
        const float* c = &extentClip_[size_t(i) * 4];
        const float x = c[0], y = c[1], z = c[2], w = c[3];
        farthest = std::max(farthest, w);
        const double wx = (double(x) / w + 1.0) * 0.5 * width, wy = (double(y) / w + 1.0) * 0.5 * height;
        extentWindow_[size_t(i) * 2] = wx;
        extentWindow_[size_t(i) * 2 + 1] = wy;
        if (!(z >= -w) || !(std::fabs(wx - 0.5 * width) <= 1.5 * width) ||
            !(std::fabs(wy - 0.5 * height) <= 1.5 * height))
            exact = false;
        if (z + w >= 0) {  // in front of the near plane
            sx0 = std::min(sx0, wx), sx1 = std::max(sx1, wx), sy0 = std::min(sy0, wy), sy1 = std::max(sy1, wy);
            ++inFront;
        }
    }
    drawsNothing = exact && (FanCulled(poly) || MissesEveryPixelCentre(poly, sx0, sy0, sx1, sy1));
    if (drawsNothing) return e;
    for (int32_t i = 0; inFront > 0 && inFront < n && i < n; ++i) {
        const float* a = &extentClip_[size_t(i) * 4];
        const float* b = &extentClip_[size_t((i + 1) % n) * 4];
        const float da = a[2] + a[3], db = b[2] + b[3];  // >= 0 in front of the near plane
        if ((da >= 0) != (db >= 0)) {
            const float t = da / (da - db);
            float cut[4];
            for (int r = 0; r < 4; ++r) cut[r] = a[r] + (b[r] - a[r]) * t;
            if (!(cut[3] > 0)) return FullFrame(e);
            const double wx = (double(cut[0]) / cut[3] + 1.0) * 0.5 * width;
            const double wy = (double(cut[1]) / cut[3] + 1.0) * 0.5 * height;
            sx0 = std::min(sx0, wx), sx1 = std::max(sx1, wx), sy0 = std::min(sy0, wy), sy1 = std::max(sy1, wy);
        }
    }
    auto pixel = [](double v, int size, int grow) {
        return static_cast<int>(std::clamp(std::floor(v) + grow, -1.0, double(size)));
    };
    e.x0 = std::max(pixel(sx0, width, -kPixelMargin), 0);
    e.x1 = std::min(pixel(sx1, width, kPixelMargin), width - 1);
    e.y0 = std::max(pixel(sy0, height, -kPixelMargin), 0);
    e.y1 = std::min(pixel(sy1, height, kPixelMargin), height - 1);
    const float grow = kTieGrowth * farthest * farthest + kTieFloor;
    bool finiteBox = std::isfinite(grow);
    for (int k = 0; k < 3; ++k) {
        e.lo[k] -= grow, e.hi[k] += grow;
        finiteBox = finiteBox && std::isfinite(e.lo[k]) && std::isfinite(e.hi[k]);
    }
    e.solid = solid && finiteBox;
    e.count = n;
    e.world = extentWorld_.data();
    e.window = extentWindow_.data();
    e.outlineExact = exact;
    return e;
}

// Anything anywhere: no pair test may let this polygon pass another.
GLPolyExtent& OpenGLRender::FullFrame(GLPolyExtent& e) const {
    e = GLPolyExtent();
    e.x1 = std::max(viewport_[2], 1) - 1;
    e.y1 = std::max(viewport_[3], 1) - 1;
    return e;
}

// True where no triangle of the fan comes within kCentreMargin of a pixel
// centre the viewport has: the rasteriser makes a fragment only where a
// triangle covers a centre. Only small polygons are looked at, centre by
// centre; (x0, y0) - (x1, y1) is the box of the window corners.
bool OpenGLRender::MissesEveryPixelCentre(const Poly& poly, double x0, double y0, double x1, double y1) const {
    const double* w = extentWindow_.data();
    // Columns and rows whose centres (i + 1/2) lie within the margin of the box.
    const int width = std::max(viewport_[2], 1), height = std::max(viewport_[3], 1);
    const double c0 = std::max(std::ceil(x0 - 0.5 - kCentreMargin), 0.0);
    const double c1 = std::min(std::floor(x1 - 0.5 + kCentreMargin), double(width - 1));
    const double r0 = std::max(std::ceil(y0 - 0.5 - kCentreMargin), 0.0);
    const double r1 = std::min(std::floor(y1 - 0.5 + kCentreMargin), double(height - 1));
    if (c1 < c0 || r1 < r0) return true;
    if ((c1 - c0 + 1) * (r1 - r0 + 1) > kMaxCentresTested) return false;
    // A centre is near a triangle when it lies within the margin of the
    // inner side of every edge, taking the edges either way round: the
    // triangle may turn either way, and a sliver's turn may flip in the
    // driver's rounding. An edge of no length (a corner twice) bounds nothing.
    for (int32_t i = 1; i + 1 < poly.vertexCount; ++i) {
        const double* t[3] = {w, w + i * 2, w + (i + 1) * 2};
        double ex[3], ey[3], length[3];
        for (int k = 0; k < 3; ++k) {
            ex[k] = t[(k + 1) % 3][0] - t[k][0], ey[k] = t[(k + 1) % 3][1] - t[k][1];
            length[k] = std::sqrt(ex[k] * ex[k] + ey[k] * ey[k]);
        }
        for (double r = r0; r <= r1; ++r)
            for (double c = c0; c <= c1; ++c) {
                const double px = c + 0.5, py = r + 0.5;
                bool inside = true, outside = true;
                for (int k = 0; k < 3; ++k) {
                    if (!(length[k] > 0)) continue;
                    const double side = ex[k] * (py - t[k][1]) - ey[k] * (px - t[k][0]);
                    inside = inside && side >= -kCentreMargin * length[k];
                    outside = outside && side <= kCentreMargin * length[k];
                }
                if (inside || outside) return false;
            }
    }
    return true;
}

// True where culling drops every triangle of the fan, each clearly facing
// the culled way; the window corners are in extentWindow_.
bool OpenGLRender::FanCulled(const Poly& poly) const {
    if (poly.flags & PolyTwoSided) return false;
    const bool dropFront = !(poly.flags & PolyCullReverse);  // front faces turn anticlockwise
    const double* w = extentWindow_.data();
    for (int32_t i = 1; i + 1 < poly.vertexCount; ++i) {
        const double area = (w[i * 2] - w[0]) * (w[(i + 1) * 2 + 1] - w[1]) -
                            (w[(i + 1) * 2] - w[0]) * (w[i * 2 + 1] - w[1]);
        if (!(std::fabs(area) > kClearArea) || (area > 0) != dropFront) return false;
    }
    return true;
}
