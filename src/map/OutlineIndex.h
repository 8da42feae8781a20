// The edges of an outline being cut with the single-precision diagonal test
// (the exact one searches an OutlineTree), found by place and by direction,
// so that a diagonal test visits the edges near the diagonal instead of all
// of them and still answers exactly as the test over every edge does.
//
// Why the answers stay exact. The crossing test intersects the diagonal's
// line with each edge's line in single precision. Where the two lines meet
// at an angle of more than about a degree the computed crossing lies within
// a small distance of the true one (a 10,000th of the coordinates' largest
// magnitude; the margin allows ten times that), so an edge can only block
// when it passes within that margin of the diagonal: those are found in a
// grid of cells.
// Lines nearly parallel may be computed to meet anywhere, so every edge
// whose direction lies within a window of the diagonal's is tested as well,
// except axis-aligned ones against an exactly parallel diagonal, whose
// determinant comes out exactly zero. The midpoint's even-odd test counts
// the edges a ray towards +x meets. Their computed crossing with the ray
// never leaves the edge's own x range by more than rounding, so in rows of
// a second grid an edge that crosses the row from border to border and
// lies wholly right of the point (beyond that rounding) certainly flips
// it: those are counted per row by their first column, and only the edges
// that pass near the point, or end in the row, reach the point's height and
// are not wholly left of it, are tested one by one.
// Horizontal edges never flip the test and are left out of the rows.
//
// Edges taken out of use stay in the lists until a search next passes
// them, which drops them; the order the lists are searched in never
// changes an answer (the parity is a count, the crossing test an "any").
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "map/Outline.h"
#include "map/SearchWork.h"

class OutlineIndex : public SearchWork {
public:
    // Indexes edges between the points `points` (kept by reference); edges
    // are added with AddEdge.
    explicit OutlineIndex(const std::vector<OutlinePoint>& points);

    // Adds the edge from point a to point b and returns its number.
    int AddEdge(int a, int b);

    // The searches hand each edge over as its end points (from, to).
    //
    // The even-odd test of (x, y) over the edges in use: flips(from, to)
    // says whether one of them flips it. Edges that certainly flip it are
    // only counted.
    template <class Flips>
    bool RayParity(double x, double y, Flips&& flips);
    // Takes an edge out of use: no search finds it again.
    void RemoveEdge(int edge);
    // Calls visit(from, to) once for every edge in use that the crossing
    // test of the segment from point a to point b can find blocking (and
    // for others), until visit returns true; returns whether it did.
    template <class Visit>
    bool EdgesNearSegment(int a, int b, Visit&& visit);
    // TakeWork: the cells and list entries the searches looked at.

private:
    // An edge's end points, kept with it so that a search touches one
    // record per edge.
    struct Edge {
        OutlinePoint p, q;
        uint32_t stamp;  // query that last visited it
        bool live;
    };
    // Edges by the cells within `margin` of them, rows of columns.
    struct Grid {
        double x0 = 0, y0 = 0, cellW = 1, cellH = 1, margin = 0;
        double perW = 1, perH = 1;  // 1 / cellW, 1 / cellH
        int columns = 1, rows = 1;
        std::vector<std::vector<int>> cells;
        void Shape(double x0, double y0, double x1, double y1, double cell, double margin);
        int Column(double x) const;
        int Row(double y) const;
        // Calls cell(index) for the cells within the margin of the segment
        // p-q, row by row, until it returns true; returns whether it did.
        template <class Cell>
        bool CellsNear(const OutlinePoint& p, const OutlinePoint& q, Cell&& cell) const;
    };
    // Registers (sign 1) or unregisters (-1) an edge with the ray rows:
    // in each row it crosses from border to border it is counted at its
    // first column and listed in the cells of its columns; in rows it ends
    // in it is listed whole, in the bands of its heights and the groups of
    // columns of its width.
    void RayRows(int edge, int sign);
    void CountAt(int row, int column, int sign);
    // The band of a height, over all rows: rising with the height, so that
    // an edge from lo to hi is listed in the band of every height between.
    static constexpr int kBands = 8;
    int Band(double y) const;
    // Groups of ray columns, kGroups to a row, rising with x: the edges
    // listed in a band only in groups wholly left of a point lie wholly left
    // of it and never flip it.
    static constexpr int kGroups = 4;
    int Group(double x) const { return rays_.Column(x) / groupColumns_; }
    std::vector<int>& RowEnds(int band, int group) {
        return rowEnds_[static_cast<size_t>(band) * kGroups + static_cast<size_t>(group)];
    }
    int CountFrom(int row, int column) const;
    static double FoldedAngle(const OutlinePoint& p, const OutlinePoint& q);
    // Edges by direction: kAngleSlots slots share the folded angles [0, pi).
    static constexpr int kAngleSlots = 1024;
    static int AngleSlot(double angle);
    // How far the single-precision crossing of a segment running `along`
    // and `across` with an edge square to `across` may lie from the true one,
    // along the segment (a generous bound on the roundings).
    double ErrorAlong(double along, double across) const {
        return 16 * 0x1p-24 * reach_ * (std::fabs(along) / std::fabs(across) + 1) + 1;
    }
    // Calls f(edge) for the edges in use of a list not yet visited by this
    // query, dropping those out of use, until f returns true; returns
    // whether it did.
    template <class F>
    bool Scan(std::vector<int>& list, F&& f) {
        const uint32_t query = query_;
        int* entries = list.data();
        size_t count = list.size();
        bool found = false;
        int64_t looked = 1;  // the cell or list itself
        for (size_t k = 0; k < count; ++looked) {
            Edge& edge = edges_[static_cast<size_t>(entries[k])];
            if (!edge.live) {
                entries[k] = entries[--count];
                continue;
            }
            ++k;
            if (edge.stamp == query) continue;
            edge.stamp = query;
            if (f(edge)) {
                found = true;
                break;
            }
        }
        list.resize(count);
        work_ += looked;
        return found;
    }

    const std::vector<OutlinePoint>& points_;
    std::vector<Edge> edges_;
    uint32_t query_ = 0;
    double reach_ = 0;  // largest coordinate magnitude
    Grid near_, rays_;
    // Per band of a ray row (kBands to a row) and group of its columns
    // (RowEnds): the edges that end in the row and reach into the band's
    // heights and the group's columns.
    std::vector<std::vector<int>> rowEnds_;
    int groupColumns_ = 1;  // ray columns to a group
    std::vector<int> rowCounts_;             // per ray row: Fenwick tree over first columns
    std::vector<int> rowTotals_;
    std::vector<std::vector<int>> byAngle_;  // per angle slot: edges neither exactly horizontal nor vertical
    std::vector<int> horizontal_, vertical_;
};

template <class Cell>
bool OutlineIndex::Grid::CellsNear(const OutlinePoint& p, const OutlinePoint& q, Cell&& cell) const {
    const double px = p.x, py = p.y, qx = q.x, qy = q.y;
    const double lo = std::min(py, qy) - margin, hi = std::max(py, qy) + margin;
    const int r0 = Row(lo), r1 = Row(hi);
    for (int r = r0; r <= r1; ++r) {
        // The part of the segment within the margin of this row's band.
        const double bandLo = std::max(lo, y0 + r * cellH - margin);
        const double bandHi = std::min(hi, y0 + (r + 1) * cellH + margin);
        double xa = std::min(px, qx), xb = std::max(px, qx);
        if (qy != py) {
            const double ta = std::clamp((bandLo - py) / (qy - py), 0.0, 1.0);
            const double tb = std::clamp((bandHi - py) / (qy - py), 0.0, 1.0);
            const double ua = px + (qx - px) * ta, ub = px + (qx - px) * tb;
            xa = std::min(ua, ub), xb = std::max(ua, ub);
        }
        const int c0 = Column(xa - margin), c1 = Column(xb + margin);
        for (int c = c0; c <= c1; ++c)
            if (cell(r * columns + c)) return true;
    }
    return false;
}

template <class Flips>
bool OutlineIndex::RayParity(double x, double y, Flips&& flips) {
    ++query_;
    const int r = rays_.Row(y);
    const int c0 = rays_.Column(x - rays_.margin), c1 = rays_.Column(x + rays_.margin);
    // Crossing the row wholly right of x: they flip it.
    bool parity = CountFrom(r, c1 + 1) & 1;
    auto test = [&](const Edge& e) {
        if (flips(e.p, e.q)) parity = !parity;
        return false;
    };
    const int band = std::clamp(Band(y), r * kBands, r * kBands + kBands - 1);
    for (int g = Group(x - rays_.margin); g < kGroups; ++g) Scan(RowEnds(band, g), test);
    for (int c = c0; c <= c1; ++c) Scan(rays_.cells[static_cast<size_t>(r * rays_.columns + c)], test);
    return parity;
}

template <class Visit>
bool OutlineIndex::EdgesNearSegment(int a, int b, Visit&& visit) {
    ++query_;
    const OutlinePoint& p = points_[static_cast<size_t>(a)];
    const OutlinePoint& q = points_[static_cast<size_t>(b)];
    auto test = [&](const Edge& e) { return visit(e.p, e.q); };
    if (near_.CellsNear(p, q, [&](int cell) { return Scan(near_.cells[static_cast<size_t>(cell)], test); }))
        return true;
    // Nearly parallel edges, wherever they lie.
    constexpr double kWindow = 0.02, kPi = 3.14159265358979323846;
    const double angle = FoldedAngle(p, q);
    // The slots that hold the window, round past pi, and one more each
    // side against rounding (edges outside the window are harmless).
    const int first = AngleSlot(angle - kWindow + kPi) - 1, slots = AngleSlot(angle + kWindow + kPi) - first + 2;
    for (int k = 0; k < slots; ++k)
        if (Scan(byAngle_[static_cast<size_t>((first + k) % kAngleSlots)], test)) return true;
    // Axis-aligned edges meet an exactly parallel segment with a zero
    // determinant. Against a segment near their direction the crossing's
    // other coordinate comes out exact but for rounding, and the one along
    // the segment within ErrorAlong of the true one: within the margin the
    // grid has found them already, else all are tested.
    const bool near0 = angle < kWindow || angle > kPi - kWindow;
    const bool near90 = std::fabs(angle - kPi / 2) < kWindow;
    const double dx = double(q.x) - p.x, dy = double(q.y) - p.y;
    if (near0 && dy != 0 && ErrorAlong(dx, dy) > near_.margin && Scan(horizontal_, test)) return true;
    if (near90 && dx != 0 && ErrorAlong(dy, dx) > near_.margin && Scan(vertical_, test)) return true;
    return false;
}
