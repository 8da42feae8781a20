#include "map/Outline.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "map/OutlineIndex.h"
#include "map/OutlineTree.h"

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

// Twice the signed area of the triangle p, q, r. Exact for whole-numbered
// coordinates below 2^25 in magnitude: the differences and their products
// then fit a double's mantissa.
double Orient(double px, double py, double qx, double qy, double rx, double ry) {
    return (qx - px) * (ry - py) - (qy - py) * (rx - px);
}

bool OppositeSigns(double u, double v) { return (u < 0 && v > 0) || (u > 0 && v < 0); }

// The diagonal tests of a short outline: single precision, as designed.
struct RoundedTest {
    Diagonal d;
    OutlinePoint mid;
    RoundedTest(const OutlinePoint& p, const OutlinePoint& q) : d(p, q), mid(d.Midpoint()) {}
    // Whether the edge from j to k flips the midpoint's even-odd test.
    bool Flips(const OutlinePoint& j, const OutlinePoint& k) const { return RayCrosses(j, k, mid.x, mid.y); }
    bool Blocks(const OutlinePoint& k, const OutlinePoint& l) const { return d.CrossedBy(k, l); }
};

// The diagonal tests of a long outline: exact. The segment is blocked by an
// edge that crosses it and by a point on it between its ends; the midpoint
// (exact in double) by the same even-odd rule, its crossing decided by the
// side of the edge it lies on instead of a rounded x.
struct ExactTest {
    double px, py, qx, qy;
    struct {
        double x, y;
    } mid;
    bool alongX;
    ExactTest(const OutlinePoint& p, const OutlinePoint& q)
        : px(p.x), py(p.y), qx(q.x), qy(q.y), mid{(px + qx) / 2, (py + qy) / 2},
          alongX(std::fabs(qx - px) > std::fabs(qy - py)) {}
    bool Flips(const OutlinePoint& j, const OutlinePoint& k) const {
        if (!((k.y <= mid.y && mid.y < j.y) || (j.y <= mid.y && mid.y < k.y))) return false;
        // Left of the edge from k to j when it rises: the ray meets it.
        const double side = Orient(k.x, k.y, j.x, j.y, mid.x, mid.y);
        return j.y > k.y ? side > 0 : side < 0;
    }
    // Whether a point in line with the segment lies between its ends.
    bool Between(const OutlinePoint& k) const {
        return alongX ? std::min(px, qx) < k.x && k.x < std::max(px, qx)
                      : std::min(py, qy) < k.y && k.y < std::max(py, qy);
    }
    bool Blocks(const OutlinePoint& k, const OutlinePoint& l) const {
        const double sk = Orient(px, py, qx, qy, k.x, k.y), sl = Orient(px, py, qx, qy, l.x, l.y);
        if ((sk == 0 && Between(k)) || (sl == 0 && Between(l))) return true;
        return OppositeSigns(sk, sl) &&
               OppositeSigns(Orient(k.x, k.y, l.x, l.y, px, py), Orient(k.x, k.y, l.x, l.y, qx, qy));
    }
};

// DiagonalBlocked over the edges from each point of an outline, given as
// forEachEdge(f), which calls f(from, to) until it returns true.
template <class Test, class ForEachEdge>
bool BlockedOnEdges(const Test& test, ForEachEdge&& forEachEdge) {
    bool inside = false;
    forEachEdge([&](const OutlinePoint& j, const OutlinePoint& k) {
        if (test.Flips(j, k)) inside = !inside;
        return false;
    });
    if (!inside) return true;
    return forEachEdge([&](const OutlinePoint& k, const OutlinePoint& l) { return test.Blocks(k, l); });
}
}  // namespace

bool PointInOutline(const Outline& outline, float x, float y) {
    const std::vector<OutlinePoint>& p = outline.points;
    const int n = outline.Count();
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++)
        if (RayCrosses(p[j], p[i], x, y)) inside = !inside;
    return inside;
}

DiagonalTest TestFor(const Outline& loop) {
    return loop.Count() > kRoundedTestUpTo ? DiagonalTest::Exact : DiagonalTest::Rounded;
}

bool DiagonalBlocked(const Outline& outline, int a, int i) { return DiagonalBlocked(outline, a, i, TestFor(outline)); }

bool DiagonalBlocked(const Outline& outline, int a, int i, DiagonalTest test) {
    const std::vector<OutlinePoint>& p = outline.points;
    const int n = outline.Count();
    if (i == (a + 1) % n || a == (i + 1) % n) return false;  // an edge
    // The even-odd test pairs each point with the one before it, the
    // crossings each point with the one after it.
    auto edges = [&](auto&& f) {
        for (int k = 0; k < n; ++k)
            if (f(p[k], p[(k + 1) % n])) return true;
        return false;
    };
    if (test == DiagonalTest::Exact) return BlockedOnEdges(ExactTest(p[a], p[i]), edges);
    return BlockedOnEdges(RoundedTest(p[a], p[i]), edges);
}

namespace {
// Piece 0 while it is cut, as a ring of its points by their first numbers:
// a cut takes the points between its ends out, and the edge from the
// first end then runs to the last.
class Ring {
public:
    Ring(Outline&& loop, bool indexed, DiagonalTest test)
        : exact_(test == DiagonalTest::Exact), points_(std::move(loop.points)),
          count_(static_cast<int>(points_.size())) {
        next_.resize(static_cast<size_t>(count_));
        for (int v = 0; v < count_; ++v) next_[static_cast<size_t>(v)] = (v + 1) % count_;
        if (!indexed) return;
        if (exact_) {
            tree_ = std::make_unique<OutlineTree>(points_, next_);
            return;
        }
        index_ = std::make_unique<OutlineIndex>(points_);
        edgeOf_.resize(static_cast<size_t>(count_));
        for (int v = 0; v < count_; ++v) edgeOf_[static_cast<size_t>(v)] = index_->AddEdge(v, Next(v));
    }

    int Count() const { return count_; }
    int Next(int v) const { return next_[static_cast<size_t>(v)]; }

    // DiagonalBlocked of the ring's outline for its points a and i. The
    // crossing search ends at the first edge that blocks. Adds the edges,
    // cells, list entries and tree nodes it looked at to *work.
    bool Blocked(int a, int i, int64_t* work) {
        if (i == Next(a) || a == Next(i)) return false;  // an edge
        if (exact_) {
            const ExactTest test(Point(a), Point(i));
            return tree_ ? Searched(test, *tree_, a, i, work) : OnEveryEdge(test, a, work);
        }
        const RoundedTest test(Point(a), Point(i));
        return index_ ? Searched(test, *index_, a, i, work) : OnEveryEdge(test, a, work);
    }

    // Takes the points after a up to (not including) last out of the ring.
    void CutBetween(int a, int last) {
        if (index_)
            for (int v = a; v != last; v = Next(v)) index_->RemoveEdge(edgeOf_[static_cast<size_t>(v)]);
        if (tree_) tree_->Cut(a, last);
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

    template <class Test>
    bool OnEveryEdge(const Test& test, int a, int64_t* work) const {
        return BlockedOnEdges(test, [&](auto&& f) {
            return ForEachEdge(a, [&](int v) {
                ++*work;
                return f(Point(v), Point(Next(v)));
            });
        });
    }

    // The same through an index of the edges (OutlineIndex or OutlineTree).
    template <class Test, class Search>
    static bool Searched(const Test& test, Search& search, int a, int i, int64_t* work) {
        const bool inside =
            search.RayParity(test.mid.x, test.mid.y, [&](const OutlinePoint& j, const OutlinePoint& k) {
                return test.Flips(j, k);
            });
        bool blocked = !inside;
        if (!blocked)
            blocked = search.EdgesNearSegment(
                a, i, [&](const OutlinePoint& k, const OutlinePoint& l) { return test.Blocks(k, l); });
        *work += search.TakeWork();
        return blocked;
    }

    // Calls f(v) for the edge from each point v of the ring, from `start`
    // round, until f is true; returns whether it was.
    template <class F>
    bool ForEachEdge(int start, F&& f) const {
        int v = start;
        for (int j = 0; j < count_; ++j, v = Next(v))
            if (f(v)) return true;
        return false;
    }

    bool exact_;  // the loop's DiagonalTest
    std::vector<OutlinePoint> points_;
    std::vector<int> next_;
    int count_;
    // The indexed search: for rounded tests the index, with the current
    // edge from each point in it; for exact tests the tree.
    std::unique_ptr<OutlineIndex> index_;
    std::vector<int> edgeOf_;
    std::unique_ptr<OutlineTree> tree_;
};

// Outlines from this many points on are cut through the index.
constexpr int kIndexedFrom = 32;
}  // namespace

CutResult DecomposeOutline(OutlineSet& set, int64_t* budget, DiagonalSearch search) {
    if (set.pieces.empty()) return CutResult::Fans;
    return DecomposeOutline(set, budget, search, TestFor(set.pieces[0]));
}

CutResult DecomposeOutline(OutlineSet& set, int64_t* budget, DiagonalSearch search, DiagonalTest test) {
    if (set.pieces.empty() || set.pieces[0].Count() == 0) return CutResult::Fans;
    const bool indexed = search == DiagonalSearch::Indexed ||
                         (search == DiagonalSearch::Auto && set.pieces[0].Count() >= kIndexedFrom);
    Ring ring(std::move(set.pieces[0]), indexed, test);  // piece 0 is made again at the end
    int a = 0;
    int tries = ring.Count();
    bool progress = true;
    bool finished = true;
    while (progress && tries > 0) {
        progress = false;
        int k = 1;
        int i = ring.Next(ring.Next(a));
        while (i != a) {
            ++k;
            int64_t work = 0;
            const bool blocked = ring.Blocked(a, i, &work);
            if (budget) {
                *budget -= std::max<int64_t>(work, 1);
                if (*budget < 0) {
                    finished = false;
                    break;
                }
            }
            if (blocked) {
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
