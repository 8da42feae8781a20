// The software rasteriser as first written, line for line, kept as the
// reference that the renderer's faster paths must match pixel for pixel and
// depth for depth.
#include "support/ReferenceSoft.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "data/Texture.h"
#include "map/Poly.h"
#include "render/soft/SoftRender.h"

namespace {

// Depth is stored as 1/z times this, so nearer is larger: z = 1 gives 2^31 and z = 2 gives 2^30.
constexpr double kDepthScale = 2147483648.0;  // 2^31

// The test is worded so that NaN fails it too, as casting NaN or an out-of-range value to an
// integer is undefined.
int32_t Trunc(double value) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) return INT32_MIN;
    return static_cast<int32_t>(value);
}

// One side of a triangle, followed downwards through up to two edges. The float fields hold the
// values on the current row; when remaining reaches 0, Next must take over from Step.
struct Edge {
    const RasterVertex* chain[3] = {};
    int end = 0;          // index in chain of the current edge's lower vertex
    float x = 0, uz = 0, vz = 0, iz = 0;
    float xStep = 0, uzStep = 0, vzStep = 0, izStep = 0;
    int remaining = 0;

    // Edge from p to q; false when it has no rows.
    bool SetUp(const RasterVertex* p, const RasterVertex* q) {
        int rows = q->sy - p->sy;
        if (rows <= 0) return false;
        float k = static_cast<float>(1.0 / rows);
        xStep = static_cast<float>(static_cast<double>(q->sx - p->sx) * k);
        uzStep = static_cast<float>(static_cast<double>(k) * (static_cast<double>(q->uOverZ) - p->uOverZ));
        vzStep = static_cast<float>(static_cast<double>(k) * (static_cast<double>(q->vOverZ) - p->vOverZ));
        izStep = static_cast<float>(static_cast<double>(k) * (static_cast<double>(q->invZ) - p->invZ));
        x = static_cast<float>(p->sx);
        uz = p->uOverZ;
        vz = p->vOverZ;
        iz = p->invZ;
        remaining = rows;
        return true;
    }
    // Moves to the chain's next edge; false when there is none or it is flat.
    bool Next() {
        if (end >= 2) return false;
        ++end;
        return SetUp(chain[end - 1], chain[end]);
    }
    void Step() {
        x += xStep;
        uz += uzStep;
        vz += vzStep;
        iz += izStep;
    }
    // Jumps n rows with one multiplication, which can round differently from n calls of Step, so
    // the two are not interchangeable. n must not exceed remaining.
    void Advance(int n) {
        x = static_cast<float>(x + static_cast<double>(xStep) * n);
        uz = static_cast<float>(uz + static_cast<double>(uzStep) * n);
        vz = static_cast<float>(vz + static_cast<double>(vzStep) * n);
        iz = static_cast<float>(iz + static_cast<double>(izStep) * n);
        remaining -= n;
    }
};

// A depth value from 1/z * 2^31 (0 for anything that is not a number).
inline uint32_t DepthValue(double scaled) {
    if (!(scaled > 0)) return 0;
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
}

// 16.16 texel coordinate of a u/z (or v/z) at depth value z.
inline int32_t Texel1616(float overZ, uint32_t z) {
    // Depth 0 is read as 1 to avoid dividing by zero. With z = 2^31 an overZ of 3.5 gives 3.5 *
    // 65536 = 229376, texel 3 and a half.
    float zf = static_cast<float>(z == 0 ? 1u : z);
    return Trunc(static_cast<double>(overZ) * (kDepthScale / zf) * 65536.0);
}

struct Span {
    const uint8_t* image;
    int maskU, maskV;
    int texWidth;
    const uint16_t* shade;
};

// Draws one row between two edges. Texture coordinates are divided by depth only at the ends of
// runs of up to 16 pixels and go linearly in between, while depth moves by a constant step.
void DrawSpan(const Span& s, uint16_t* frame, uint32_t* depth, const Edge& left, const Edge& right,
              int width) {
    int xl = Trunc(left.x), xr = Trunc(right.x);
    if (xl >= xr || xl >= width || xr < 0) return;
    int xs = xl > 0 ? xl : 0;
    // The right end is drawn too: xl = 3 and xr = 6 fill four pixels, though the steps are taken
    // over xr - xl = 3.
    int xe = xr < width ? xr : width - 1;
    float k = static_cast<float>(1.0 / (xr - xl));
    float du = static_cast<float>((static_cast<double>(right.uz) - left.uz) * k);
    float dv = static_cast<float>((static_cast<double>(right.vz) - left.vz) * k);
    int32_t dz = Trunc((static_cast<double>(right.iz) - left.iz) * k * kDepthScale);
    uint32_t z = DepthValue(static_cast<double>(left.iz) * kDepthScale);
    // Pixels cut off at the left border: left.x = -5.5 gives xs = 0 and skip = 5. With no cut the
    // difference is a fraction that truncates to 0.
    int32_t skip = Trunc(xs - static_cast<double>(left.x));
    float uz = static_cast<float>(left.uz + static_cast<double>(skip) * du);
    float vz = static_cast<float>(left.vz + static_cast<double>(skip) * dv);
    // Unsigned arithmetic wraps modulo 2^32, so a negative dz still subtracts correctly without
    // signed overflow.
    z += static_cast<uint32_t>(dz) * static_cast<uint32_t>(skip);
    int32_t u = Texel1616(uz, z), v = Texel1616(vz, z);
    int m = xe - xs + 1;
    uint16_t* out = frame + xs;
    uint32_t* zb = depth + xs;
    while (m > 0) {
        int run = m >= 16 ? 16 : m;
        uz = static_cast<float>(uz + static_cast<double>(run) * du);
        vz = static_cast<float>(vz + static_cast<double>(run) * dv);
        uint32_t zEnd = z + static_cast<uint32_t>(dz) * static_cast<uint32_t>(run);
        int32_t uEnd = Texel1616(uz, zEnd), vEnd = Texel1616(vz, zEnd);
        int32_t du16 = static_cast<int32_t>(static_cast<uint32_t>(uEnd) - static_cast<uint32_t>(u));
        int32_t dv16 = static_cast<int32_t>(static_cast<uint32_t>(vEnd) - static_cast<uint32_t>(v));
        // The shift rounds down and the division towards zero, so they differ for negative steps:
        // -17 >> 4 is -2, but -17 / 16 is -1. A full run must keep the shift.
        int32_t su = run == 16 ? du16 >> 4 : du16 / run;
        int32_t sv = run == 16 ? dv16 >> 4 : dv16 / run;
        for (int i = 0; i < run; ++i) {
            // Equal depth passes, so of two surfaces at the same depth the one drawn later shows.
            if (z >= *zb) {
                uint8_t texel = s.image[((v >> 16) & s.maskV) * s.texWidth + ((u >> 16) & s.maskU)];
                // Texel 255 is a hole: neither colour nor depth is written, so what lies behind
                // can still be drawn afterwards.
                if (texel != 255) {
                    *out = s.shade[texel];
                    *zb = z;
                }
            }
            ++out;
            ++zb;
            u = static_cast<int32_t>(static_cast<uint32_t>(u) + static_cast<uint32_t>(su));
            v = static_cast<int32_t>(static_cast<uint32_t>(v) + static_cast<uint32_t>(sv));
            z += static_cast<uint32_t>(dz);
        }
        m -= run;
        u = uEnd;
        v = vEnd;
    }
}

}  // namespace

// Sorts the vertices by row, finds which side bends at the middle one, then walks both sides down
// together, a span per row. A null texture means one flat colour, taken from the top vertex.
void ReferenceTriangle(const RasterTarget& target, int bandTop, int bandBottom, const RasterVertex& a,
                    const RasterVertex& b, const RasterVertex& c, const Texture* texture) {
    if (texture && (!texture->deviceHandle || texture->width <= 0 || texture->height <= 0)) return;
    if (texture && (texture->palette < 0 || texture->palette >= 16)) return;
    const RasterVertex* top = &a;
    const RasterVertex* mid = &b;
    const RasterVertex* bot = &c;
    auto order = [](const RasterVertex*& p, const RasterVertex*& q) {
        if (p->sy > q->sy) {
            const RasterVertex* t = p;
            p = q;
            q = t;
        }
    };
    order(top, mid);
    order(top, bot);
    order(mid, bot);
    const int width = target.width, height = target.height;
    if (top->sy == bot->sy || top->sy >= height || bot->sy < 0) return;
    // Rows top.sy .. bot.sy - 1 are the most a triangle can draw.
    if (top->sy >= bandBottom || bot->sy <= bandTop) return;
    if (top->sx < 0 && mid->sx < 0 && bot->sx < 0) return;
    if (top->sx >= width && mid->sx >= width && bot->sx >= width) return;

    // d is the long edge's x on the middle row minus the middle vertex's x. For (10,0), (0,5),
    // (20,10), r is 0.5 and d = 5 + 10 - 0 = 15; being positive, it puts the middle vertex on the
    // left. A d of 0 draws nothing.
    float r = static_cast<float>(static_cast<double>(mid->sy - top->sy) / static_cast<double>(bot->sy - top->sy));
    int d = Trunc(static_cast<double>(bot->sx - top->sx) * r) + top->sx - mid->sx;
    if (d == 0) return;
    Edge left, right;
    Edge& bent = d > 0 ? left : right;    // the side holding the middle vertex
    Edge& straight = d > 0 ? right : left;
    bent.chain[0] = top, bent.chain[1] = mid, bent.chain[2] = bot;
    // The long edge fills only the last two slots and starts with end at 2, so Next refuses at
    // once and never reads the null.
    straight.chain[0] = nullptr, straight.chain[1] = top, straight.chain[2] = bot;
    straight.end = 2;
    if (!straight.SetUp(top, bot)) return;
    bent.end = 1;
    if (!bent.SetUp(top, mid)) {
        bent.end = 2;
        if (!bent.SetUp(mid, bot)) return;
    }

    static const uint8_t kFlatTexel = 0;
    uint16_t flat = 0;
    Span span;
    if (texture) {
        const uint16_t* tables = target.shadeTables[texture->palette];
        if (!tables) return;
        span = {static_cast<const uint8_t*>(texture->deviceHandle), texture->width - 1, texture->height - 1,
                texture->width, tables + ((top->colour >> 3) & 31) * 256};
    } else {
        // Each 8-bit channel is divided by 4 and capped at 31, so 124 and above are full strength.
        // 0xFF8040 becomes 31, 31 and 16, packed as 0xFFD0.
        auto channel = [&](int shift) { return std::min<uint32_t>(31, ((top->colour >> shift) & 255) >> 2); };
        flat = static_cast<uint16_t>(channel(16) << 11 | channel(8) << 6 | channel(0));
        span = {&kFlatTexel, 0, 0, 1, &flat};
    }

    const int last = bandBottom < height ? bandBottom : height;
    int y = top->sy;
    while (y < last) {
        if (y < 0) {
            // Whole blocks of rows above the screen are skipped at once.
            bool rightFirst = right.remaining < left.remaining;
            Edge& out = rightFirst ? right : left;
            Edge& other = rightFirst ? left : right;
            // n is the shorter side's row count. From y = -10 with 4 rows on the left and 20 on
            // the right, the first pass reaches y = -6 and the left side's next edge; the second
            // moves both sides 6 rows to y = 0.
            int n = out.remaining;
            // An edge that ends exactly on row 0 is changed here too, so that
            // it is not walked past its lower vertex.
            if (-y >= n) {
                other.Advance(n);
                y += n;
                if (!out.Next()) return;
            } else {
                left.Advance(-y);
                right.Advance(-y);
                y = 0;
            }
            continue;
        }
        // Rows above the band are stepped through rather than jumped, so the rounding of the edge
        // values does not depend on where the band starts.
        if (y >= bandTop) DrawSpan(span, target.rows[y], target.depth[y], left, right, width);
        ++y;
        // At an edge's end Next reloads the exact values of the vertex there, dropping the error
        // Step gathered. With no further edge the triangle is finished, so the bottom vertex's own
        // row is not drawn.
        if (--left.remaining == 0) {
            if (!left.Next()) return;
        } else {
            left.Step();
        }
        if (--right.remaining == 0) {
            if (!right.Next()) return;
        } else {
            right.Step();
        }
    }
}

namespace {

using CameraVertex = SoftCameraVertex;

// Screen positions are kept within +-2^28 so that the rasteriser's integer
// differences cannot overflow; only vertices hundreds of thousands of
// frame widths away (or not numbers at all) are moved.
int32_t ScreenCoordinate(double value) {
    constexpr int32_t kLimit = 1 << 28;
    int32_t v = Trunc(value);
    if (v == INT32_MIN && !(value < 0)) v = kLimit;  // NaN or too large
    return v < -kLimit ? -kLimit : v > kLimit ? kLimit : v;
}

// Needs a nonzero z; the callers pass only z of 1 or more. For x = 1, z = 2 and width 640, sx is
// (0.25 + 0.5) * 640 = 480. y is negated because rows count downwards.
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
    // From v.z = 4 to u.z = -2, t is 3 / 6 = 0.5, where z is 4 - 3 = 1. Equal depths would divide
    // by zero, so t is then 0.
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


// Transforms the vertices to camera space, then draws a fan around the first one with z of at
// least 1. Each run of vertices nearer than that is replaced by the two points where the outline
// crosses z = 1.
void ReferenceDrawPoly(const ReferenceView& view, const RasterTarget& target, const Poly* poly) {
    if (!poly || poly->vertexCount <= 0 || !poly->vertices) return;
    const int n = poly->vertexCount;
    const Texture* texture = poly->texture;
    std::vector<CameraVertex> scratch(n);
    CameraVertex* cam = scratch.data();
    for (int i = 0; i < n; ++i) {
        const PolyVertex& pv = poly->vertices[i];
        float p[3] = {pv.x, pv.y, pv.z};
        const float x = p[0], y = p[1], z = p[2];
        const float* m = view.matrix;
        p[0] = x * m[0] + y * m[4] + z * m[8] + m[12];
        p[1] = x * m[1] + y * m[5] + z * m[9] + m[13];
        p[2] = x * m[2] + y * m[6] + z * m[10] + m[14];
        cam[i] = {p[0], p[1], p[2], pv.u, pv.v, pv.colour};
    }
    int f = -1;
    for (int i = 0; i < n; ++i)
        if (cam[i].z >= 1.0f) {
            f = i;
            break;
        }
    if (f < 0) return;
    const int w = target.width, h = target.height;
    const float yScale = view.yScale;
    auto emit = [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& c) {
        ReferenceTriangle(target, 0, h, a, b, c, texture);
    };
    const RasterVertex anchor = Project(cam[f], w, h, yScale, texture);
    RasterVertex prev, cur;
    bool first = false, behind = false;
    auto add = [&](const RasterVertex& next) {
        prev = cur;
        cur = next;
        // The first call only stores its vertex. For A, B, C, D with anchor A, adding C emits A B
        // C and adding D emits A C D.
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
                // l stays put, so v comes round again with behind cleared and is then projected.
                continue;
            }
            add(Project(v, w, h, yScale, texture));
        } else if (!behind) {
            add(Clip(v, u, w, h, yScale, texture));
            behind = true;
        }
        l = (l + 1) % n;
    }
    // The outline is still behind when it returns to the anchor, so the cut on that last edge
    // closes the fan.
    if (behind) {
        prev = cur;
        cur = Clip(cam[f], cam[(f + n - 1) % n], w, h, yScale, texture);
        if (first) emit(anchor, prev, cur);
    }
}

// The view is copied because it can change between polygons, but the polygon is kept as a pointer,
// so it must stay alive and unchanged until DrawReference has run.
void RecordingSoftRender::DrawPoly(Poly* poly) {
    Drawn d{poly, {}};
    std::copy(viewMatrix, viewMatrix + 16, d.view.matrix);
    d.view.yScale = yScale;
    drawn.push_back(d);
    SoftRender::DrawPoly(poly);
}

ReferenceFrame DrawReference(const RecordingSoftRender& recorded) {
    const int w = recorded.viewportWidth, h = recorded.viewportHeight;
    ReferenceFrame out;
    out.pixels.assign(static_cast<size_t>(w) * h, 0);
    out.depth.assign(static_cast<size_t>(w) * h, 0);
    std::vector<uint16_t*> rows(h);
    std::vector<uint32_t*> depthRows(h);
    for (int r = 0; r < h; ++r) {
        rows[r] = &out.pixels[static_cast<size_t>(r) * w];
        depthRows[r] = &out.depth[static_cast<size_t>(r) * w];
    }
    RasterTarget target;
    target.rows = rows.data();
    target.depth = depthRows.data();
    target.width = w;
    target.height = h;
    for (int s = 0; s < 16; ++s) target.shadeTables[s] = recorded.shadeTables[s].get();
    // The recorded order matters because later polygons win at equal depth.
    for (const RecordingSoftRender::Drawn& d : recorded.drawn) ReferenceDrawPoly(d.view, target, d.poly);
    return out;
}

ReferenceFrame FrameOf(const SoftRender& render) {
    const int w = render.viewportWidth, h = render.viewportHeight;
    ReferenceFrame out;
    const Bitmap16* surface = render.FrameSurface();
    out.pixels.assign(surface->Pixels(), surface->Pixels() + static_cast<size_t>(w) * h);
    for (int r = 0; r < h; ++r) out.depth.insert(out.depth.end(), render.depthRows[r], render.depthRows[r] + w);
    return out;
}
