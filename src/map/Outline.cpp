#include "map/Outline.h"

#include <cmath>

double SignedArea(const Outline& outline) {
    const std::vector<OutlinePoint>& p = outline.points;
    double area = 0;
    for (int i = 0, n = outline.Count(); i < n; ++i) {
        const OutlinePoint &a = p[i], &b = p[(i + 1) % n];
        area += static_cast<double>(a.x) * b.y - static_cast<double>(b.x) * a.y;
    }
    return area / 2;
}

bool PiecesFold(const OutlineSet& set, const Outline& loop) {
    const double area = SignedArea(loop);
    for (const Outline& piece : set.pieces) {
        const std::vector<OutlinePoint>& p = piece.points;
        for (int i = 1; i + 1 < piece.Count(); ++i) {
            const double ux = static_cast<double>(p[i].x) - p[0].x, uy = static_cast<double>(p[i].y) - p[0].y;
            const double vx = static_cast<double>(p[i + 1].x) - p[0].x, vy = static_cast<double>(p[i + 1].y) - p[0].y;
            const double cross = ux * vy - uy * vx;
            // Rounding of large coordinates must not make a sliver between
            // points in a line count as wound either way.
            if (std::fabs(cross) <= 1e-9 * std::hypot(ux, uy) * std::hypot(vx, vy)) continue;
            if (area == 0 || (cross < 0) != (area < 0)) return true;
        }
    }
    return false;
}

bool PointInOutline(const Outline& outline, float x, float y) {
    const std::vector<OutlinePoint>& p = outline.points;
    const int n = outline.Count();
    bool inside = false;
    for (int i = 0, j = n - 1; i < n; j = i++) {
        if (((p[i].y <= y && y < p[j].y) || (p[j].y <= y && y < p[i].y)) &&
            x < p[i].x + (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y))
            inside = !inside;
    }
    return inside;
}

namespace {
// Strictly inside (lo, hi) and at least `margin` from both ends.
bool WellInside(float c, float e0, float e1, float margin) {
    const float lo = std::fmin(e0, e1), hi = std::fmax(e0, e1);
    return c > lo && c < hi && c - lo >= margin && hi - c >= margin;
}

// Within [lo, hi] and more than `margin` from both ends.
bool ClearOfEnds(float c, float e0, float e1, float margin) {
    const float lo = std::fmin(e0, e1), hi = std::fmax(e0, e1);
    return c >= lo && c <= hi && c - lo > margin && hi - c > margin;
}
}  // namespace

bool DiagonalBlocked(const Outline& outline, int a, int i) {
    const std::vector<OutlinePoint>& p = outline.points;
    const int n = outline.Count();
    if (i == (a + 1) % n || a == (i + 1) % n) return false;  // an edge
    const OutlinePoint P = p[a], Q = p[i];
    if (!PointInOutline(outline, (P.x + Q.x) * 0.5f, (P.y + Q.y) * 0.5f)) return true;

    const float A = P.y - Q.y, B = Q.x - P.x, C = (Q.y - P.y) * P.x - (Q.x - P.x) * P.y;
    const bool segmentAlongX = std::fabs(Q.x - P.x) > std::fabs(Q.y - P.y);
    for (int k = 0; k < n; ++k) {
        const OutlinePoint K = p[k], L = p[(k + 1) % n];
        const float A2 = K.y - L.y, B2 = L.x - K.x, C2 = (L.y - K.y) * K.x - (L.x - K.x) * K.y;
        const float det = A * B2 - B * A2;
        // Signed on purpose: edges meeting the segment from the other side
        // are skipped as well as parallel ones.
        if (det < 0.001f) continue;
        const float X = (B * C2 - C * B2) / det;
        const float Y = -(A * C2 - C * A2) / det;
        const bool onSegment = segmentAlongX ? WellInside(X, P.x, Q.x, 0.001f) : WellInside(Y, P.y, Q.y, 0.001f);
        if (!onSegment) continue;
        const bool edgeAlongX = std::fabs(L.x - K.x) > std::fabs(L.y - K.y);
        const bool onEdge = edgeAlongX ? ClearOfEnds(X, K.x, L.x, 0.001f) : ClearOfEnds(Y, K.y, L.y, 0.01f);
        if (onEdge) return true;
    }
    return false;
}

namespace {
// Points first, first + 1, ..., first + count - 1 of the outline, wrapping.
Outline Run(const Outline& from, int first, int count) {
    const int n = from.Count();
    Outline run;
    run.points.reserve(static_cast<size_t>(count));
    for (int j = 0; j < count; ++j) run.points.push_back(from.points[static_cast<size_t>((first + j) % n)]);
    return run;
}
}  // namespace

CutResult DecomposeOutline(OutlineSet& set, int64_t* budget) {
    if (set.pieces.empty() || set.pieces[0].Count() == 0) return CutResult::Fans;
    int a = 0;
    int tries = set.pieces[0].Count();
    bool progress = true;
    bool finished = true;
    while (progress && tries > 0) {
        progress = false;
        const int n = set.pieces[0].Count();
        int k = 1;
        int i = (a + 2) % n;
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
            if (DiagonalBlocked(set.pieces[0], a, i)) {
                progress = true;
                if (k < 3) {
                    a = (a + 1) % n;  // already the segment to a + 2 is blocked
                } else {
                    Outline& outline = set.pieces[0];
                    Outline piece = Run(outline, a, k);
                    Outline rest = Run(outline, (a + k - 1) % n, n - k + 1);
                    rest.points.insert(rest.points.begin(), outline.points[static_cast<size_t>(a)]);
                    set.pieces[0] = std::move(rest);
                    set.pieces.push_back(std::move(piece));
                    a = 0;
                    tries = set.pieces[0].Count();
                }
                break;
            }
            i = (i + 1) % n;  // when i comes back to a, the outline is a fan from a
        }
        if (!finished) break;
        --tries;
    }
    Outline& outline = set.pieces[0];
    set.pieces[0] = Run(outline, a, outline.Count());
    if (!finished) return CutResult::BudgetRanOut;
    return progress ? CutResult::TriesRanOut : CutResult::Fans;
}
