#include "map/Outline.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "map/OutlineIndex.h"

double SignedArea(const Outline& outline) {
    const std::vector<OutlinePoint>& p = outline.points;
    double area = 0;
    for (int i = 0, n = outline.Count(); i < n; ++i) {
        const OutlinePoint &a = p[i], &b = p[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2;
}

bool PieceFolds(const Outline& piece, double loopArea) {
    const std::vector<OutlinePoint>& p = piece.points;
    for (int i = 1; i + 1 < piece.Count(); ++i) {
        const double ux = static_cast<double>(p[i].x) - p[0].x, uy = static_cast<double>(p[i].y) - p[0].y;
        const double vx = static_cast<double>(p[i + 1].x) - p[0].x, vy = static_cast<double>(p[i + 1].y) - p[0].y;
        const double cross = ux * vy - uy * vx;
        // Rounding of large coordinates must not make a sliver between
        // points in a line count as wound either way. (The sums bound the
        // lengths from above, so most triangles need no square roots.)
        const double size = (std::fabs(ux) + std::fabs(uy)) * (std::fabs(vx) + std::fabs(vy));
        if (std::fabs(cross) <= 2e-9 * size && std::fabs(cross) <= 1e-9 * std::hypot(ux, uy) * std::hypot(vx, vy))
            continue;
        if (loopArea == 0 || (cross < 0) != (loopArea < 0)) return true;
    }
    return false;
}

bool PiecesFold(const OutlineSet& set, const Outline& loop) {
    const double area = SignedArea(loop);
    for (const Outline& piece : set.pieces)
        if (PieceFolds(piece, area)) return true;
    return false;
}

namespace {
// Whether the edge from point j to point i flips the even-odd test of
// (x, y): it spans y and meets the ray from (x, y) towards +x.
bool RayCrosses(const OutlinePoint& pj, const OutlinePoint& pi, float x, float y) {
    return ((pi.y <= y && y < pj.y) || (pj.y <= y && y < pi.y)) &&
           x < pi.x + (pj.x - pi.x) * (y - pi.y) / (pj.y - pi.y);
}

// Strictly inside (lo, hi) and at least `margin` from both ends.
bool WellInside(float c, float e0, float e1, float margin) {
    const float lo = std::min(e0, e1), hi = std::max(e0, e1);
    return c > lo && c < hi && c - lo >= margin && hi - c >= margin;
}

// Within [lo, hi] and more than `margin` from both ends.
bool ClearOfEnds(float c, float e0, float e1, float margin) {
    const float lo = std::min(e0, e1), hi = std::max(e0, e1);
    return c >= lo && c <= hi && c - lo > margin && hi - c > margin;
}

// A candidate diagonal from P to Q and its line A x + B y + C = 0.
struct Diagonal {
    OutlinePoint P, Q;
    float A, B, C;
    bool alongX;
    Diagonal(const OutlinePoint& p, const OutlinePoint& q)
        : P(p), Q(q), A(p.y - q.y), B(q.x - p.x), C((q.y - p.y) * p.x - (q.x - p.x) * p.y),
          alongX(std::fabs(q.x - p.x) > std::fabs(q.y - p.y)) {}
    OutlinePoint Midpoint() const { return {(P.x + Q.x) * 0.5f, (P.y + Q.y) * 0.5f}; }

    // Whether the edge from K to L crosses it.
    bool CrossedBy(const OutlinePoint& K, const OutlinePoint& L) const {
        const float A2 = K.y - L.y, B2 = L.x - K.x, C2 = (L.y - K.y) * K.x - (L.x - K.x) * K.y;
        const float det = A * B2 - B * A2;
        // Signed on purpose: edges meeting the segment from the other side
        // are skipped as well as parallel ones.
        if (det < 0.001f) return false;
        const float X = (B * C2 - C * B2) / det;
        const float Y = -(A * C2 - C * A2) / det;
        const bool onSegment = alongX ? WellInside(X, P.x, Q.x, 0.001f) : WellInside(Y, P.y, Q.y, 0.001f);
        if (!onSegment) return false;
        const bool edgeAlongX = std::fabs(L.x - K.x) > std::fabs(L.y - K.y);
        return edgeAlongX ? ClearOfEnds(X, K.x, L.x, 0.001f) : ClearOfEnds(Y, K.y, L.y, 0.01f);
    }
};
}  // namespace

bool PointInOutline(const Outline& outline, float x, float y) {
    const std::vector<OutlinePoint>& p = outline.points;
    const int n = outline.Count();
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
        if (RayCrosses(p[j], p[i], x, y)) inside = !inside;
    return inside;
}

bool DiagonalBlocked(const Outline& outline, int a, int i) {
    const std::vector<OutlinePoint>& p = outline.points;
    const int n = outline.Count();
    if (i == (a + 1) % n || a == (i + 1) % n) return false;  // an edge
    const Diagonal d(p[a], p[i]);
    const OutlinePoint mid = d.Midpoint();
    if (!PointInOutline(outline, mid.x, mid.y)) return true;
    for (int k = 0; k < n; ++k)
        if (d.CrossedBy(p[k], p[(k + 1) % n])) return true;
    return false;
}

namespace {
// Piece 0 while it is cut, as a ring of its points by their first numbers:
// a cut takes the points between its ends out, and the edge from the
// first end then runs to the last.
class Ring {
public:
    Ring(std::vector<OutlinePoint>&& points, bool indexed)
        : points_(std::move(points)), count_(static_cast<int>(points_.size())) {
        next_.resize(static_cast<size_t>(count_));
        for (int v = 0; v < count_; ++v) next_[static_cast<size_t>(v)] = (v + 1) % count_;
        if (!indexed) return;
        index_ = std::make_unique<OutlineIndex>(points_);
        edgeOf_.resize(static_cast<size_t>(count_));
        for (int v = 0; v < count_; ++v) edgeOf_[static_cast<size_t>(v)] = index_->AddEdge(v, Next(v));
    }

    int Count() const { return count_; }
    int Next(int v) const { return next_[static_cast<size_t>(v)]; }

    // DiagonalBlocked of the ring's outline for its points a and i. The
    // crossing search ends at the first edge that blocks.
    bool Blocked(int a, int i) {
        if (i == Next(a) || a == Next(i)) return false;  // an edge
        const Diagonal d(Point(a), Point(i));
        const OutlinePoint mid = d.Midpoint();
        bool inside = false;
        if (index_) {
            inside = index_->RayParity(mid.x, mid.y, [&](const OutlinePoint& j, const OutlinePoint& k) {
                return RayCrosses(j, k, mid.x, mid.y);
            });
        } else {
            ForEachEdge(a, [&](int v) {
                if (RayCrosses(Point(v), Point(Next(v)), mid.x, mid.y)) inside = !inside;
                return false;
            });
        }
        if (!inside) return true;
        if (index_)
            return index_->EdgesNearSegment(
                a, i, [&](const OutlinePoint& k, const OutlinePoint& l) { return d.CrossedBy(k, l); });
        return ForEachEdge(a, [&](int v) { return d.CrossedBy(Point(v), Point(Next(v))); });
    }

    // Takes the points after a up to (not including) last out of the ring.
    void CutBetween(int a, int last) {
        if (index_)
            for (int v = a; v != last; v = Next(v)) index_->RemoveEdge(edgeOf_[static_cast<size_t>(v)]);
        for (int v = Next(a); v != last; v = Next(v)) --count_;
        next_[static_cast<size_t>(a)] = last;
        if (index_) edgeOf_[static_cast<size_t>(a)] = index_->AddEdge(a, last);
    }

    // `count` points from v on.
    Outline Run(int v, int count) const {
        Outline run;
        run.points.reserve(static_cast<size_t>(count));
        for (int j = 0; j < count; ++j, v = Next(v)) run.points.push_back(Point(v));
        return run;
    }

private:
    const OutlinePoint& Point(int v) const { return points_[static_cast<size_t>(v)]; }
    // Calls f(v) for the edge from each point v of the ring, from `start`
    // round, until f is true; returns whether it was.
    template <class F>
    bool ForEachEdge(int start, F&& f) const {
        int v = start;
        for (int j = 0; j < count_; ++j, v = Next(v))
            if (f(v)) return true;
        return false;
    }

    std::vector<OutlinePoint> points_;
    std::vector<int> next_;
    int count_;
    std::unique_ptr<OutlineIndex> index_;
    std::vector<int> edgeOf_;  // current edge from each point (indexed search)
};

// Outlines from this many points on are cut through the index.
constexpr int kIndexedFrom = 32;
}  // namespace

CutResult DecomposeOutline(OutlineSet& set, int64_t* budget, DiagonalSearch search) {
    if (set.pieces.empty() || set.pieces[0].Count() == 0) return CutResult::Fans;
    const bool indexed = search == DiagonalSearch::Indexed ||
                         (search == DiagonalSearch::Auto && set.pieces[0].Count() >= kIndexedFrom);
    Ring ring(std::move(set.pieces[0].points), indexed);  // piece 0 is made again at the end
    int a = 0;
    int tries = ring.Count();
    bool progress = true;
    bool finished = true;
    while (progress && tries > 0) {
        progress = false;
        const int n = ring.Count();
        int k = 1;
        int i = ring.Next(ring.Next(a));
        while (i != a) {
            ++k;
            if (budget) {
                // A diagonal test walks every edge twice (midpoint, crossings).
                *budget -= 2 * static_cast<int64_t>(n);
                if (*budget < 0) {
                    finished = false;
                    break;
                }
            }
            if (ring.Blocked(a, i)) {
                progress = true;
                if (k < 3) {
                    a = ring.Next(a);  // already the segment to a + 2 is blocked
                } else {
                    // The piece a, a + 1, ..., a + k - 1 goes; a stays, now
                    // followed by a + k - 1, and the ring starts at a again.
                    int last = a;
                    for (int j = 1; j < k; ++j) last = ring.Next(last);
                    set.pieces.push_back(ring.Run(a, k));
                    ring.CutBetween(a, last);
                    tries = ring.Count();
                }
                break;
            }
            i = ring.Next(i);  // when i comes back to a, the outline is a fan from a
        }
        if (!finished) break;
        --tries;
    }
    set.pieces[0] = ring.Run(a, ring.Count());
    if (!finished) return CutResult::BudgetRanOut;
    return progress ? CutResult::TriesRanOut : CutResult::Fans;
}
