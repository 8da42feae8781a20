// The edges of an outline being cut with the exact diagonal test, found
// through a tree of bounding boxes over runs of its points, so that a test
// visits the edges near the diagonal's line and its midpoint's ray instead
// of all of them, and answers as the test over every edge does.
//
// The outline is a ring whose points keep their first numbers: a cut takes
// a run of points out and the edge from the point before the run then runs
// to the one after it, so the points left in any range of numbers follow
// each other round the ring and their edges form one chain. Each leaf of
// the tree holds the edges from a few consecutive points, each node the box
// round the edges of its leaves; a cut refits the boxes it changed.
//
// Exact tests block a diagonal only by an edge or point that meets it, so a
// box whose corners all lie clear of the diagonal's line, on one side, or
// clear of the segment's bounds, holds no edge that can block it. The
// midpoint's even-odd test counts the edges that rise or fall through its
// height right of it: a box wholly above or below that height holds none,
// a box wholly left of the point none that meets its ray, and over a box
// wholly right of it the count comes from its chain's ends alone (each edge
// flips the count when its ends lie on different sides of the height, so
// along a chain the flips add up to whether its first and last points do).
// The margins kept from the boxes' edges cover any rounding of the
// orientations and midpoints the tests compute.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "map/Outline.h"
#include "map/SearchWork.h"

class OutlineTree : public SearchWork {
public:
    // The ring of the points `points` in the order next[v] gives (v + 1
    // round at the start), both kept by reference.
    OutlineTree(const std::vector<OutlinePoint>& points, const std::vector<int>& next);

    // Takes the points after a up to (not including) last out of use. Call
    // it before the ring links a to last; the boxes are refitted at the next
    // search.
    void Cut(int a, int last);

    // The searches hand each edge in use over as its end points (from, to).
    //
    // The even-odd test of (x, y): flips(from, to) says whether an edge
    // flips it. Edges wholly right of the point are only counted.
    template <class Flips>
    bool RayParity(double x, double y, Flips&& flips);
    // Calls visit(from, to) for every edge in use that can meet the segment
    // from point a to point b (and for others), until visit returns true;
    // returns whether it did.
    template <class Visit>
    bool EdgesNearSegment(int a, int b, Visit&& visit);
    // TakeWork: the nodes and edges the searches looked at.

private:
    // Points to a leaf.
    static constexpr int kLeafPoints = 8;
    struct Node {
        float x0, y0, x1, y1;  // bounds of its edges
        int first, last;       // its first and last point in use; -1 when none
    };

    const OutlinePoint& Point(int v) const { return points_[static_cast<size_t>(v)]; }
    int Next(int v) const { return next_[static_cast<size_t>(v)]; }
    void FitLeaf(int node);
    void FitNode(int node);
    void Refit();
    // Calls f(from, to) for the edges in use from the points of a leaf
    // until it returns true; returns whether it did.
    template <class F>
    bool LeafEdges(int node, F&& f) {
        const int from = (node - leaves_) * kLeafPoints, to = std::min(from + kLeafPoints, count_);
        for (int v = from; v < to; ++v) {
            if (!inUse_[static_cast<size_t>(v)]) continue;
            ++work_;
            if (f(Point(v), Point(Next(v)))) return true;
        }
        return false;
    }
    // Walks the tree from the root, descending into the nodes in use for
    // which enter(node) is true, and calls leaf(node) at their leaves until
    // it returns true; returns whether it did.
    template <class Enter, class Leaf>
    bool Walk(Enter&& enter, Leaf&& leaf);

    const std::vector<OutlinePoint>& points_;
    const std::vector<int>& next_;
    int count_;                    // points at the start
    int leaves_ = 1;               // leaf slots, a power of two: leaf k is node leaves_ + k
    std::vector<Node> nodes_;      // node 1 the root, the children of k at 2k and 2k + 1
    std::vector<char> inUse_;      // per point
    std::vector<int> stale_;       // leaves to refit
    std::vector<char> staleMark_;  // per leaf: listed in stale_
    double margin_ = 1;
};

template <class Enter, class Leaf>
bool OutlineTree::Walk(Enter&& enter, Leaf&& leaf) {
    Refit();
    auto entered = [&](int node) {
        ++work_;
        const Node& n = nodes_[static_cast<size_t>(node)];
        return n.first >= 0 && enter(n);
    };
    if (!entered(1)) return false;
    int stack[64];
    int depth = 0;
    stack[depth++] = 1;
    while (depth > 0) {
        const int node = stack[--depth];
        if (node >= leaves_) {
            if (leaf(node)) return true;
            continue;
        }
        if (entered(2 * node + 1)) stack[depth++] = 2 * node + 1;
        if (entered(2 * node)) stack[depth++] = 2 * node;
    }
    return false;
}

template <class Flips>
bool OutlineTree::RayParity(double x, double y, Flips&& flips) {
    bool parity = false;
    auto above = [&](int v) { return Point(v).y > y; };
    Walk(
        [&](const Node& n) {
            // Every edge with both ends above, or neither, keeps the count.
            if (n.y0 > y || n.y1 <= y || n.x1 < x - margin_) return false;
            if (n.x0 > x + margin_) {
                if (above(n.first) != above(Next(n.last))) parity = !parity;
                return false;
            }
            return true;
        },
        [&](int node) {
            return LeafEdges(node, [&](const OutlinePoint& j, const OutlinePoint& k) {
                if (flips(j, k)) parity = !parity;
                return false;
            });
        });
    return parity;
}

template <class Visit>
bool OutlineTree::EdgesNearSegment(int a, int b, Visit&& visit) {
    const double px = Point(a).x, py = Point(a).y, qx = Point(b).x, qy = Point(b).y;
    const double dx = qx - px, dy = qy - py, m = margin_;
    const double left = std::min(px, qx) - m, right = std::max(px, qx) + m;
    const double low = std::min(py, qy) - m, high = std::max(py, qy) + m;
    // Twice the area of p, q, r is dx (ry - py) - dy (rx - px); a point
    // farther than the margin from the line gives more than this.
    const double clear = m * (std::fabs(dx) + std::fabs(dy));
    return Walk(
        [&](const Node& n) {
            if (n.x0 > right || n.x1 < left || n.y0 > high || n.y1 < low) return false;
            const double u0 = dx * (n.y0 - py), u1 = dx * (n.y1 - py);
            const double v0 = dy * (n.x0 - px), v1 = dy * (n.x1 - px);
            const double most = std::max(u0, u1) - std::min(v0, v1), least = std::min(u0, u1) - std::max(v0, v1);
            return least <= clear && most >= -clear;
        },
        [&](int node) { return LeafEdges(node, visit); });
}
