// Triangle set-up, edge walking and 16-pixel perspective runs. Stored
// quantities are float32; products and quotients are formed in double and
// rounded when stored; every conversion to integer truncates.
#include "render/soft/SoftRaster.h"

#include <algorithm>
#include <cstddef>
#include <cmath>
#include <cstring>
#include <type_traits>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "data/Texture.h"

namespace {

constexpr double kDepthScale = 2147483648.0;  // 2^31

// Edge from vertex p to q of the setup; false when it has no rows.
bool SetUpEdge(RasterEdge& e, const RasterVertex& p, const RasterVertex& q) {
    int rows = q.sy - p.sy;
    if (rows <= 0) return false;
    float k = static_cast<float>(1.0 / rows);
    e.xStep = static_cast<float>(static_cast<double>(q.sx - p.sx) * k);
    e.uzStep = static_cast<float>(static_cast<double>(k) * (static_cast<double>(q.uOverZ) - p.uOverZ));
    e.vzStep = static_cast<float>(static_cast<double>(k) * (static_cast<double>(q.vOverZ) - p.vOverZ));
    e.izStep = static_cast<float>(static_cast<double>(k) * (static_cast<double>(q.invZ) - p.invZ));
    e.x = static_cast<float>(p.sx);
    e.uz = p.uOverZ;
    e.vz = p.vOverZ;
    e.iz = p.invZ;
    e.remaining = rows;
    return true;
}

// Moves to the chain's next edge; false when there is none or it is flat.
bool NextEdge(RasterEdge& e, const RasterVertex* v) {
    if (e.end >= 2) return false;
    ++e.end;
    return SetUpEdge(e, v[e.chain[e.end - 1]], v[e.chain[e.end]]);
}

void Advance(RasterEdge& e, int n) {
    e.x = static_cast<float>(e.x + static_cast<double>(e.xStep) * n);
    e.uz = static_cast<float>(e.uz + static_cast<double>(e.uzStep) * n);
    e.vz = static_cast<float>(e.vz + static_cast<double>(e.vzStep) * n);
    e.iz = static_cast<float>(e.iz + static_cast<double>(e.izStep) * n);
    e.remaining -= n;
}

// One row down on one side; false when its chain has ended.
inline bool StepRow(RasterEdge& e, const RasterVertex* v) {
    if (--e.remaining == 0) return NextEdge(e, v);
    e.x += e.xStep;
    e.uz += e.uzStep;
    e.vz += e.vzStep;
    e.iz += e.izStep;
    return true;
}

inline bool StepBoth(RasterWalk& w, const RasterVertex* v) {
    ++w.y;
    if (!StepRow(w.left, v)) return false;
    return StepRow(w.right, v);
}

// A depth value from 1/z * 2^31 (0 for anything that is not a number).
inline uint32_t DepthValue(double scaled) {
    if (!(scaled > 0)) return 0;
    return scaled >= 4294967295.0 ? 0xFFFFFFFFu : static_cast<uint32_t>(scaled);
}

// 16.16 texel coordinates of u/z and v/z at depth value z: u/z times
// 2^31 / z times 2^16. Scaling by a power of two is exact in double (no
// overflow or subnormal can arise from a float and a depth value), so the
// two factors are taken as one, 2^47 / z, with the same results.
inline void Texel1616(float uz, float vz, uint32_t z, uint32_t* u, uint32_t* v) {
    double scale = kDepthScale * 65536.0 / static_cast<float>(z == 0 ? 1u : z);
    *u = static_cast<uint32_t>(TruncToInt(static_cast<double>(uz) * scale));
    *v = static_cast<uint32_t>(TruncToInt(static_cast<double>(vz) * scale));
}

#if defined(__clang__)
#define ZANDREL_UNROLL _Pragma("unroll")
#elif defined(__GNUC__)
#define ZANDREL_UNROLL _Pragma("GCC unroll 16")
#else
#define ZANDREL_UNROLL
#endif

// Texel addressing. The runs step v in a scaled form, v << scale (mod
// 2^32), which steps exactly as v does; for a power-of-two width with
// width x height <= 2^16 texels the row then lands in the bits that the
// 16-bit shift of u leaves, so the row's multiply and its variable shift
// both go.
struct ShiftAddress {
    int scale;
    uint32_t vMask, uMask;  // vMask: the row mask shifted left by scale
    uint32_t Scale(uint32_t v) const { return v << scale; }
    uint32_t operator()(uint32_t u, uint32_t vScaled) const { return ((vScaled >> 16) & vMask) + ((u >> 16) & uMask); }
};
struct MultiplyAddress {
    int vMask, uMask, width;
    uint32_t Scale(uint32_t v) const { return v; }
    int operator()(uint32_t u, uint32_t v) const {
        return ((static_cast<int32_t>(v) >> 16) & vMask) * width + ((static_cast<int32_t>(u) >> 16) & uMask);
    }
};

// Plots `count` pixels (kCount of them when it is not 0, so that the run
// of 16 unrolls) stepping u, v and z linearly.
template <int kCount, class Address>
inline void PlotRun(const uint8_t* image, const uint16_t* shade, const Address& at, uint16_t* out,
                    uint32_t* zb, int count, uint32_t u, uint32_t v, uint32_t z, uint32_t su, uint32_t sv,
                    uint32_t dz) {
    const int n = kCount > 0 ? kCount : count;
    ZANDREL_UNROLL
    for (int i = 0; i < n; ++i) {
        if (z >= zb[i]) {
            uint8_t texel = image[at(u, v)];
            if (texel != 255) {
                out[i] = shade[texel];
                zb[i] = z;
            }
        }
        u += su, v += sv, z += dz;
    }
}

// Where a span starts: its first column and pixel count, u/z and v/z at
// its first pixel with their steps, and z (depth value) with its step.
struct SpanStart {
    int xs, m;
    float uz, vz, du, dv;
    uint32_t z, dz;
};

// False when the span between the two sides draws nothing.
inline bool StartSpan(const RasterEdge& left, const RasterEdge& right, int width, SpanStart* s) {
    int xl = TruncToInt(left.x), xr = TruncToInt(right.x);
    if (xl >= xr || xl >= width || xr < 0) return false;
    s->xs = xl > 0 ? xl : 0;
    int xe = xr < width ? xr : width - 1;
    s->m = xe - s->xs + 1;
    float k = static_cast<float>(1.0 / (xr - xl));
    s->du = static_cast<float>((static_cast<double>(right.uz) - left.uz) * k);
    s->dv = static_cast<float>((static_cast<double>(right.vz) - left.vz) * k);
    s->dz = static_cast<uint32_t>(TruncToInt((static_cast<double>(right.iz) - left.iz) * k * kDepthScale));
    uint32_t z = DepthValue(static_cast<double>(left.iz) * kDepthScale);
    int32_t skip = TruncToInt(s->xs - static_cast<double>(left.x));
    s->uz = static_cast<float>(left.uz + static_cast<double>(skip) * s->du);
    s->vz = static_cast<float>(left.vz + static_cast<double>(skip) * s->dv);
    s->z = z + s->dz * static_cast<uint32_t>(skip);
    return true;
}

template <class Address>
void DrawSpan(const RasterSetup& s, const Address& at, uint16_t* frame, uint32_t* depth, const RasterEdge& left,
              const RasterEdge& right, int width) {
    SpanStart span;
    if (!StartSpan(left, right, width, &span)) return;
    float uz = span.uz, vz = span.vz;
    const uint32_t dz = span.dz;
    uint32_t z = span.z;
    uint32_t u, v;
    Texel1616(uz, vz, z, &u, &v);
    int m = span.m;
    uint16_t* out = frame + span.xs;
    uint32_t* zb = depth + span.xs;
    const uint8_t* image = s.image;
    const uint16_t* shade = s.shade ? s.shade : &s.flat;
    const double du16 = 16.0 * span.du, dv16 = 16.0 * span.dv;
    while (m >= 16) {
        uz = static_cast<float>(uz + du16);
        vz = static_cast<float>(vz + dv16);
        uint32_t zEnd = z + dz * 16u;
        uint32_t uEnd, vEnd;
        Texel1616(uz, vz, zEnd, &uEnd, &vEnd);
        uint32_t su = static_cast<uint32_t>(static_cast<int32_t>(uEnd - u) >> 4);
        uint32_t sv = static_cast<uint32_t>(static_cast<int32_t>(vEnd - v) >> 4);
        PlotRun<16>(image, shade, at, out, zb, 16, u, at.Scale(v), z, su, at.Scale(sv), dz);
        out += 16, zb += 16, z = zEnd, m -= 16;
        u = uEnd, v = vEnd;
    }
    if (m > 0) {
        uz = static_cast<float>(uz + static_cast<double>(m) * span.du);
        vz = static_cast<float>(vz + static_cast<double>(m) * span.dv);
        uint32_t zEnd = z + dz * static_cast<uint32_t>(m);
        uint32_t uEnd, vEnd;
        Texel1616(uz, vz, zEnd, &uEnd, &vEnd);
        uint32_t su = static_cast<uint32_t>(static_cast<int32_t>(uEnd - u) / m);
        uint32_t sv = static_cast<uint32_t>(static_cast<int32_t>(vEnd - v) / m);
        PlotRun<0>(image, shade, at, out, zb, m, u, at.Scale(v), z, su, at.Scale(sv), dz);
    }
}

#if defined(__SSE2__)
// The same spans four pixels to a vector (SSE2), for shift addressing,
// whose texel offsets fit in 16 bits. A run first tests the depth of all
// its pixels and is skipped when none passes, u and v at its ends then
// being left uncomputed; a run that draws fetches texels one by one and
// writes whole vectors, pixels that do not change getting their old
// values back. The integers are those of the scalar loop: lane i of a run
// holds u + i su, v + i sv and z + i dz, modulo 2^32, as stepping gives.

// i * s in lane i, for s in lane k of `step`, whose lane 2 is 0.
template <int k>
inline __m128i Steps(__m128i step) {
    constexpr int z = 2;
    __m128i r = _mm_add_epi32(_mm_shuffle_epi32(step, _MM_SHUFFLE(k, k, k, z)),
                              _mm_shuffle_epi32(step, _MM_SHUFFLE(k, k, z, z)));
    return _mm_add_epi32(r, _mm_shuffle_epi32(step, _MM_SHUFFLE(k, z, z, z)));
}

// Depth values with the top bit flipped compare as signed integers in the
// order the values have unsigned.
const __m128i kFlip = _mm_set1_epi32(static_cast<int>(0x80000000u));

struct LaneRun {
    __m128i z[4];     // the run's depth values, top bit flipped
    __m128i keep[2];  // 16-bit lanes, all ones where the pixel fails the depth test
    unsigned kept;    // bit i set: pixel i fails
};

// Tests the depth of the 16 pixels at zb; lanes from `count` on count as
// failing.
template <bool kTail>
inline void TestDepth(const uint32_t* zb, int count, LaneRun* r) {
    __m128i keep[4];
    for (int q = 0; q < 4; ++q) {
        __m128i old = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(zb + 4 * q)), kFlip);
        keep[q] = _mm_cmpgt_epi32(old, r->z[q]);
        if (kTail) {
            const __m128i lane = _mm_setr_epi32(4 * q, 4 * q + 1, 4 * q + 2, 4 * q + 3);
            keep[q] = _mm_or_si128(keep[q], _mm_cmpgt_epi32(lane, _mm_set1_epi32(count - 1)));
        }
    }
    r->keep[0] = _mm_packs_epi32(keep[0], keep[1]);
    r->keep[1] = _mm_packs_epi32(keep[2], keep[3]);
    r->kept = static_cast<unsigned>(_mm_movemask_epi8(_mm_packs_epi16(r->keep[0], r->keep[1])));
}

// Shift addressing in vector form, held in locals so that the compiler
// need not reload it after every store.
struct LaneAddress {
    __m128i scale, uMask, vMask;
    explicit LaneAddress(const ShiftAddress& at)
        : scale(_mm_cvtsi32_si128(at.scale)),
          uMask(_mm_set1_epi32(static_cast<int>(at.uMask))),
          vMask(_mm_set1_epi32(static_cast<int>(at.vMask))) {}
    __m128i operator()(__m128i u, __m128i v) const {
        return _mm_add_epi32(_mm_and_si128(_mm_srli_epi32(v, 16), vMask), _mm_and_si128(_mm_srli_epi32(u, 16), uMask));
    }
};

// The four quads of a run's u (or v) lanes, from the first pixel's value
// and the step in lane k of `start` and `step` (whose lanes 2 and 3 are 0),
// shifted left by `scale` bits.
template <int k>
inline void Quads(__m128i start, __m128i step, __m128i scale, __m128i* q) {
    const __m128i ramp = Steps<k>(step);
    const __m128i first = _mm_shuffle_epi32(start, _MM_SHUFFLE(k, k, k, k));
    const __m128i four = _mm_slli_epi32(_mm_shuffle_epi32(step, _MM_SHUFFLE(k, k, k, k)), 2);
    q[0] = _mm_sll_epi32(_mm_add_epi32(first, ramp), scale);
    const __m128i step4 = _mm_sll_epi32(four, scale);
    q[1] = _mm_add_epi32(q[0], step4);
    q[2] = _mm_add_epi32(q[1], step4);
    q[3] = _mm_add_epi32(q[2], step4);
}

// Draws the pixels of a tested run at out/zb: lanes 0 and 1 of uv are the
// first pixel's u and v, of step their steps.
inline void PlotLanes(const uint8_t* image, const uint16_t* shade, const LaneAddress at, uint16_t* out,
                      uint32_t* zb, const LaneRun& r, __m128i uv, __m128i step) {
    __m128i u[4], v[4];
    Quads<0>(uv, step, _mm_setzero_si128(), u);
    Quads<1>(uv, step, at.scale, v);
    for (int h = 0; h < 2; ++h) {
        if (((r.kept >> (8 * h)) & 0xFF) == 0xFF) continue;
        const __m128i a = at(u[2 * h], v[2 * h]);
        const __m128i b = at(u[2 * h + 1], v[2 * h + 1]);
        __m128i colour = _mm_setzero_si128();
#define ZANDREL_TEXEL(lane, from, word) \
    colour = _mm_insert_epi16(colour, shade[image[_mm_extract_epi16(from, word)]], lane);
        ZANDREL_TEXEL(0, a, 0) ZANDREL_TEXEL(1, a, 2) ZANDREL_TEXEL(2, a, 4) ZANDREL_TEXEL(3, a, 6)
        ZANDREL_TEXEL(4, b, 0) ZANDREL_TEXEL(5, b, 2) ZANDREL_TEXEL(6, b, 4) ZANDREL_TEXEL(7, b, 6)
#undef ZANDREL_TEXEL
        const __m128i keep = _mm_or_si128(r.keep[h], _mm_cmpeq_epi16(colour, _mm_set1_epi16(kClearShade)));
        const __m128i za = _mm_xor_si128(r.z[2 * h], kFlip), zc = _mm_xor_si128(r.z[2 * h + 1], kFlip);
        auto* o = reinterpret_cast<__m128i*>(out + 8 * h);
        auto* d = reinterpret_cast<__m128i*>(zb + 8 * h);
        if (_mm_movemask_epi8(keep) == 0) {
            _mm_storeu_si128(o, colour);
            _mm_storeu_si128(d, za);
            _mm_storeu_si128(d + 1, zc);
            continue;
        }
        // new = old where kept, else the pixel's own: old ^ ((old ^ new) & ~keep).
        auto blend = [](__m128i old, __m128i now, __m128i kept) {
            return _mm_xor_si128(old, _mm_andnot_si128(kept, _mm_xor_si128(old, now)));
        };
        _mm_storeu_si128(o, blend(_mm_loadu_si128(o), colour, keep));
        _mm_storeu_si128(d, blend(_mm_loadu_si128(d), za, _mm_unpacklo_epi16(keep, keep)));
        _mm_storeu_si128(d + 1, blend(_mm_loadu_si128(d + 1), zc, _mm_unpackhi_epi16(keep, keep)));
    }
}

// u/z and v/z in lanes 0 and 1, stepped and turned into texel coordinates
// both at once, with the scalar conversions' exact results.
inline __m128 StepPair(__m128 uvz, __m128d step) { return _mm_cvtpd_ps(_mm_add_pd(_mm_cvtps_pd(uvz), step)); }
inline __m128i TexelPair(__m128 uvz, uint32_t z) {
    const double scale = kDepthScale * 65536.0 / static_cast<float>(z == 0 ? 1u : z);
    return _mm_cvttpd_epi32(_mm_mul_pd(_mm_cvtps_pd(uvz), _mm_set1_pd(scale)));
}
inline uint32_t Lane(__m128i pair, int i) {
    return static_cast<uint32_t>(_mm_cvtsi128_si32(i ? _mm_shuffle_epi32(pair, 1) : pair));
}

// Inlined into the row loop: a call per span costs more than it saves.
__attribute__((always_inline)) inline void DrawSpanLanes(const RasterSetup& s, const ShiftAddress& at,
                                                         uint16_t* frame, uint32_t* depth, const RasterEdge& left,
                                                         const RasterEdge& right, int width) {
    SpanStart span;
    if (!StartSpan(left, right, width, &span)) return;
    __m128 uvz = _mm_setr_ps(span.uz, span.vz, 0, 0);
    const uint32_t dz = span.dz;
    uint32_t z = span.z;
    // u and v at the run's first pixel, when known.
    __m128i uv = _mm_setzero_si128();
    bool known = false;
    int m = span.m;
    int x = span.xs;
    const LaneAddress lanes(at);
    const uint8_t* image = s.image;
    const uint16_t* shade = s.shade ? s.shade : &s.flat;
    const __m128d step16 = _mm_setr_pd(16.0 * span.du, 16.0 * span.dv);
    LaneRun r;
    const __m128i zRamp = _mm_add_epi32(kFlip, Steps<0>(_mm_cvtsi32_si128(static_cast<int>(dz)))),
                  z4 = _mm_set1_epi32(static_cast<int>(dz << 2));
    // The run's depth values, top bit flipped, from its first.
    auto depthLanes = [&] {
        r.z[0] = _mm_add_epi32(_mm_set1_epi32(static_cast<int>(z)), zRamp);
        r.z[1] = _mm_add_epi32(r.z[0], z4);
        r.z[2] = _mm_add_epi32(r.z[1], z4);
        r.z[3] = _mm_add_epi32(r.z[2], z4);
    };
    while (m >= 16) {
        depthLanes();
        const __m128 uvzStart = uvz;
        uvz = StepPair(uvz, step16);
        uint32_t zEnd = z + dz * 16u;
        TestDepth<false>(depth + x, 16, &r);
        if (r.kept != 0xFFFF) {
            if (!known) uv = TexelPair(uvzStart, z);
            const __m128i uvEnd = TexelPair(uvz, zEnd);
            const __m128i step = _mm_srai_epi32(_mm_sub_epi32(uvEnd, uv), 4);
            PlotLanes(image, shade, lanes, frame + x, depth + x, r, uv, step);
            uv = uvEnd, known = true;
        } else {
            known = false;
        }
        x += 16, z = zEnd, m -= 16;
    }
    if (m <= 0) return;
    // A tail's vectors may reach past the span's end but not the row's:
    // the pixels beyond get their own values back, and no other thread
    // draws in the row meanwhile (bands are whole rows).
    const bool inRow = x + 16 <= width;
    if (inRow) {
        depthLanes();
        TestDepth<true>(depth + x, m, &r);
        if (r.kept == 0xFFFF) return;
    }
    const __m128 uvzEnd = StepPair(uvz, _mm_mul_pd(_mm_set1_pd(m), _mm_setr_pd(span.du, span.dv)));
    if (!known) uv = TexelPair(uvz, z);
    const __m128i uvEnd = TexelPair(uvzEnd, z + dz * static_cast<uint32_t>(m));
    // The steps, (end - start) / m truncated, both at once in double: the
    // quotient of an int32 by 1..15 is rounded by less than 2^-22, while a
    // quotient that is not whole lies at least 1/15 from every integer, so
    // truncating it gives the integer division's result.
    const __m128i step =
        _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_sub_epi32(uvEnd, uv)), _mm_set1_pd(static_cast<double>(m))));
    if (inRow)
        PlotLanes(image, shade, lanes, frame + x, depth + x, r, uv, step);
    else
        PlotRun<0>(image, shade, at, frame + x, depth + x, m, Lane(uv, 0), at.Scale(Lane(uv, 1)), z, Lane(step, 0),
                   at.Scale(Lane(step, 1)), dz);
}
#endif

template <class Address>
void DrawRowsWith(const RasterTarget& target, const RasterSetup& s, const Address& at, RasterWalk* w, int last) {
    if (last > target.height) last = target.height;
    while (w->y < last) {
#if defined(__SSE2__)
        if constexpr (std::is_same_v<Address, ShiftAddress>)
            DrawSpanLanes(s, at, target.rows[w->y], target.depth[w->y], w->left, w->right, target.width);
        else
#endif
            DrawSpan(s, at, target.rows[w->y], target.depth[w->y], w->left, w->right, target.width);
        if (!StepBoth(*w, s.v)) {
            w->y = last;
            return;
        }
    }
}

}  // namespace

namespace {
// Plain vector stores: cheaper than memset's string instructions, which
// also make instruction counts meaningless.
void ZeroBytes(void* start, size_t bytes) {
#if defined(__SSE2__)
    auto* p = static_cast<uint8_t*>(start);
    const __m128i zero = _mm_setzero_si128();
    size_t i = 0;
    for (; i + 64 <= bytes; i += 64) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 16), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 32), zero);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i + 48), zero);
    }
    if (i < bytes) std::memset(p + i, 0, bytes - i);
#else
    std::memset(start, 0, bytes);
#endif
}
}  // namespace

void ClearRows(const RasterTarget& target, int top, int bottom) {
    for (int r = top; r < bottom; ++r) {
        ZeroBytes(target.rows[r], static_cast<size_t>(target.width) * 2);
        ZeroBytes(target.depth[r], static_cast<size_t>(target.width) * 4);
    }
}



void BuildShadeTables(const uint16_t* colours, uint16_t* tables) {
    for (int j = 0; j < 32; ++j)
        for (int i = 0; i < 256; ++i) {
            unsigned c = colours[i];
            unsigned r = ((c >> 10) & 31) * j >> 4, g = ((c >> 5) & 31) * j >> 4, b = (c & 31) * j >> 4;
            if (r > 31) r = 31;
            if (g > 31) g = 31;
            if (b > 31) b = 31;
            tables[j * 256 + i] = static_cast<uint16_t>(i == 255 ? kClearShade : r << 11 | g << 6 | b);
        }
}

bool SetUpTriangle(const RasterTarget& target, const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                   const Texture* texture, RasterSetup* setup) {
    if (texture && (!texture->deviceHandle || texture->width <= 0 || texture->height <= 0)) return false;
    if (texture && (texture->palette < 0 || texture->palette >= 16)) return false;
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
    if (top->sy == bot->sy || top->sy >= height || bot->sy < 0) return false;
    if (top->sx < 0 && mid->sx < 0 && bot->sx < 0) return false;
    if (top->sx >= width && mid->sx >= width && bot->sx >= width) return false;

    float r = static_cast<float>(static_cast<double>(mid->sy - top->sy) / static_cast<double>(bot->sy - top->sy));
    int d = TruncToInt(static_cast<double>(bot->sx - top->sx) * r) + top->sx - mid->sx;
    if (d == 0) return false;
    setup->v[0] = *top, setup->v[1] = *mid, setup->v[2] = *bot;
    const RasterVertex* v = setup->v;
    RasterEdge& bent = d > 0 ? setup->left : setup->right;  // the side holding the middle vertex
    RasterEdge& straight = d > 0 ? setup->right : setup->left;
    bent.chain[0] = 0, bent.chain[1] = 1, bent.chain[2] = 2;
    straight.chain[0] = 0, straight.chain[1] = 0, straight.chain[2] = 2;
    straight.end = 2;
    if (!SetUpEdge(straight, v[0], v[2])) return false;
    bent.end = 1;
    if (!SetUpEdge(bent, v[0], v[1])) {
        bent.end = 2;
        if (!SetUpEdge(bent, v[1], v[2])) return false;
    }
    if (!texture) {
        // An untextured triangle (the console's cursor) is one flat colour:
        // the top vertex's, 0x80 per channel being full brightness as in the
        // device renderers, drawn as a one-texel image.
        static const uint8_t kFlatTexel = 0;
        auto channel = [&](int shift) { return std::min<uint32_t>(31, ((v[0].colour >> shift) & 255) >> 2); };
        setup->flat = static_cast<uint16_t>(channel(16) << 11 | channel(8) << 6 | channel(0));
        setup->image = &kFlatTexel;
        setup->maskU = setup->maskV = 0;
        setup->texWidth = 1;
        setup->shiftU = 0;
        setup->shade = nullptr;
        return true;
    }
    const uint16_t* tables = target.shadeTables[texture->palette];
    if (!tables) return false;
    setup->image = static_cast<const uint8_t*>(texture->deviceHandle);
    setup->maskU = texture->width - 1;
    setup->maskV = texture->height - 1;
    setup->texWidth = texture->width;
    setup->shiftU = -1;
    if ((texture->width & (texture->width - 1)) == 0) {
        int shift = 0;
        while ((1 << shift) < texture->width) ++shift;
        if ((static_cast<int64_t>(setup->maskV) << shift) <= 0xFFFF) setup->shiftU = shift;
    }
    setup->shade = tables + ((v[0].colour >> 3) & 31) * 256;
    return true;
}

bool StartWalk(const RasterSetup& s, RasterWalk* w) {
    w->left = s.left;
    w->right = s.right;
    w->y = s.v[0].sy;
    while (w->y < 0) {
        // Whole blocks of rows above the screen are skipped at once.
        bool rightFirst = w->right.remaining < w->left.remaining;
        RasterEdge& out = rightFirst ? w->right : w->left;
        RasterEdge& other = rightFirst ? w->left : w->right;
        int n = out.remaining;
        // An edge that ends exactly on row 0 is changed here too, so that
        // it is not walked past its lower vertex.
        if (-w->y >= n) {
            Advance(other, n);
            w->y += n;
            if (!NextEdge(out, s.v)) return false;
        } else {
            Advance(w->left, -w->y);
            Advance(w->right, -w->y);
            w->y = 0;
        }
    }
    return true;
}

static_assert(offsetof(RasterEdge, iz) == offsetof(RasterEdge, x) + 12 &&
                  offsetof(RasterEdge, izStep) == offsetof(RasterEdge, xStep) + 12,
              "a side's four values and its four steps each lie in one vector");

bool WalkTo(const RasterSetup& s, RasterWalk* w, int row) {
    while (w->y < row) {
#if defined(__SSE2__)
        // Rows on which neither side moves to its next edge: each side's
        // four values step in one vector, with the very float additions of
        // the walk row by row.
        const int n = std::min(row - w->y, std::min(w->left.remaining, w->right.remaining) - 1);
        if (n > 0) {
            __m128 left = _mm_loadu_ps(&w->left.x), right = _mm_loadu_ps(&w->right.x);
            const __m128 leftStep = _mm_loadu_ps(&w->left.xStep), rightStep = _mm_loadu_ps(&w->right.xStep);
            for (int i = 0; i < n; ++i) {
                left = _mm_add_ps(left, leftStep);
                right = _mm_add_ps(right, rightStep);
            }
            _mm_storeu_ps(&w->left.x, left);
            _mm_storeu_ps(&w->right.x, right);
            w->left.remaining -= n;
            w->right.remaining -= n;
            w->y += n;
            continue;
        }
#endif
        if (!StepBoth(*w, s.v)) return false;
    }
    return true;
}

void DrawRows(const RasterTarget& target, const RasterSetup& s, RasterWalk* w, int last) {
    if (s.shiftU >= 0) {
        DrawRowsWith(target, s,
                     ShiftAddress{s.shiftU, static_cast<uint32_t>(s.maskV) << s.shiftU, static_cast<uint32_t>(s.maskU)},
                     w, last);
    } else {
        DrawRowsWith(target, s, MultiplyAddress{s.maskV, s.maskU, s.texWidth}, w, last);
    }
}

void RasterTriangle(const RasterTarget& target, int bandTop, int bandBottom, const RasterVertex& a,
                    const RasterVertex& b, const RasterVertex& c, const Texture* texture) {
    RasterSetup setup;
    if (!SetUpTriangle(target, a, b, c, texture, &setup)) return;
    // Rows top.sy .. bot.sy - 1 are the most a triangle can draw.
    if (setup.v[0].sy >= bandBottom || setup.v[2].sy <= bandTop) return;
    RasterWalk walk;
    if (!StartWalk(setup, &walk) || !WalkTo(setup, &walk, bandTop)) return;
    DrawRows(target, setup, &walk, bandBottom);
}
