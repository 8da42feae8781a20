#include "map/OutlineIndex.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// The crossing grid's margin as a share of the largest coordinate
// magnitude: single-precision crossings of lines meeting at more than the
// direction window's angle land within about a 10,000th of it; this is ten
// times that.
constexpr double kMarginShare = 1.0 / 1024;
// Cells to a row or column at most. Cells are about as large as the
// outline's bounds per point, so there are never many more cells than
// points: the cap keeps long thin outlines' cells from growing wider than
// their height.
constexpr int kMostCells = 16384;

// Adds an edge to a list, which starts with room for a few: growing each
// list from one entry cost most of the index's allocations.
void Push(std::vector<int>& list, int edge) {
    if (list.capacity() == 0) list.reserve(8);
    list.push_back(edge);
}
}  // namespace

void OutlineIndex::Grid::Shape(double left, double top, double right, double bottom, double cell,
                               double reach) {
    x0 = left, y0 = top, margin = reach;
    columns = std::clamp(static_cast<int>((right - left) / cell) + 1, 1, kMostCells);
    rows = std::clamp(static_cast<int>((bottom - top) / cell) + 1, 1, kMostCells);
    cellW = std::max((right - left) / columns, 1e-3);
    cellH = std::max((bottom - top) / rows, 1e-3);
    perW = 1 / cellW, perH = 1 / cellH;
    cells.assign(static_cast<size_t>(columns) * rows, {});
}

// The cell of a place clamped to the grid (any rounding of it is covered
// by the margins, as long as every caller rounds alike).
int OutlineIndex::Grid::Column(double x) const {
    const double t = (x - x0) * perW;
    if (!(t > 0)) return 0;
    return t < columns - 1 ? static_cast<int>(t) : columns - 1;
}

int OutlineIndex::Grid::Row(double y) const {
    const double t = (y - y0) * perH;
    if (!(t > 0)) return 0;
    return t < rows - 1 ? static_cast<int>(t) : rows - 1;
}

OutlineIndex::OutlineIndex(const std::vector<OutlinePoint>& points) : points_(points) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, reach = 0;
    if (!points.empty()) x0 = x1 = points[0].x, y0 = y1 = points[0].y;
    for (const OutlinePoint& p : points) {
        x0 = std::min<double>(x0, p.x), x1 = std::max<double>(x1, p.x);
        y0 = std::min<double>(y0, p.y), y1 = std::max<double>(y1, p.y);
        reach = std::max({reach, std::fabs(double(p.x)), std::fabs(double(p.y))});
    }
    // Square cells, about one per point (the crossing grid's twice as wide:
    // its wide margin otherwise puts long runs of close parallel edges in
    // many cells each).
    const double cell = std::max(std::sqrt((x1 - x0) * (y1 - y0) / std::max<size_t>(points.size(), 1)),
                                 std::max(x1 - x0, y1 - y0) / kMostCells);
    reach_ = reach;
    edges_.reserve(2 * points.size());  // the loop's edges and the cuts'
    const double margin = reach * kMarginShare + 2;
    near_.Shape(x0, y0, x1, y1, std::max(2 * cell, margin), margin);
    rays_.Shape(x0, y0, x1, y1, cell, RoundingMargin(points));
    groupColumns_ = (rays_.columns + kGroups - 1) / kGroups;
    rowEnds_.assign(static_cast<size_t>(rays_.rows) * kBands * kGroups, {});
    rowCounts_.assign(static_cast<size_t>(rays_.rows) * (rays_.columns + 1), 0);
    rowTotals_.assign(static_cast<size_t>(rays_.rows), 0);
    byAngle_.assign(kAngleSlots, {});
}

void OutlineIndex::CountAt(int row, int column, int sign) {
    int* tree = &rowCounts_[static_cast<size_t>(row) * (rays_.columns + 1)];
    for (int i = column + 1; i <= rays_.columns; i += i & -i) tree[i] += sign;
    rowTotals_[static_cast<size_t>(row)] += sign;
}

int OutlineIndex::CountFrom(int row, int column) const {
    const int* tree = &rowCounts_[static_cast<size_t>(row) * (rays_.columns + 1)];
    int before = 0;
    for (int i = std::min(column, rays_.columns); i > 0; i -= i & -i) before += tree[i];
    return rowTotals_[static_cast<size_t>(row)] - before;
}

int OutlineIndex::Band(double y) const {
    const double t = (y - rays_.y0) * rays_.perH * kBands;
    if (!(t > 0)) return 0;
    return t < rays_.rows * kBands - 1 ? static_cast<int>(t) : rays_.rows * kBands - 1;
}

void OutlineIndex::RayRows(int e, int sign) {
    const OutlinePoint& p = edges_[static_cast<size_t>(e)].p;
    const OutlinePoint& q = edges_[static_cast<size_t>(e)].q;
    const double px = p.x, py = p.y, qx = q.x, qy = q.y, m = rays_.margin;
    const double lo = std::min(py, qy), hi = std::max(py, qy);
    for (int r = rays_.Row(lo), last = rays_.Row(hi); r <= last; ++r) {
        const double bandLo = rays_.y0 + r * rays_.cellH, bandHi = bandLo + rays_.cellH;
        // Every height the row's rays can have lies within the edge's range.
        if (!(lo < bandLo - m && hi > bandHi + m)) {
            if (sign > 0) {
                const int g0 = Group(std::min(px, qx) - m), g1 = Group(std::max(px, qx) + m);
                for (int b = std::max(Band(lo), r * kBands), to = std::min(Band(hi), r * kBands + kBands - 1); b <= to; ++b)
                    for (int g = g0; g <= g1; ++g) Push(RowEnds(b, g), e);
            }
            continue;
        }
        const double ta = (bandLo - m - py) / (qy - py), tb = (bandHi + m - py) / (qy - py);
        const double ua = px + (qx - px) * ta, ub = px + (qx - px) * tb;
        const int c0 = rays_.Column(std::min(ua, ub) - m), c1 = rays_.Column(std::max(ua, ub) + m);
        if (sign > 0)
            for (int c = c0; c <= c1; ++c) Push(rays_.cells[static_cast<size_t>(r * rays_.columns + c)], e);
        CountAt(r, c0, sign);
    }
}

void OutlineIndex::RemoveEdge(int e) {
    Edge& edge = edges_[static_cast<size_t>(e)];
    if (!edge.live) return;
    edge.live = false;
    if (edge.p.y != edge.q.y) RayRows(e, -1);
}

int OutlineIndex::AngleSlot(double angle) {
    // Angles from 0 to 3 pi: the folded angle and a window round it.
    return static_cast<int>(std::floor(angle / kPi * kAngleSlots));
}

double OutlineIndex::FoldedAngle(const OutlinePoint& p, const OutlinePoint& q) {
    double angle = std::atan2(double(q.y) - p.y, double(q.x) - p.x);
    if (angle < 0) angle += kPi;
    if (angle >= kPi) angle -= kPi;
    return angle;
}

int OutlineIndex::AddEdge(int a, int b) {
    const int e = static_cast<int>(edges_.size());
    const OutlinePoint& p = points_[static_cast<size_t>(a)];
    const OutlinePoint& q = points_[static_cast<size_t>(b)];
    edges_.push_back({p, q, query_, true});
    near_.CellsNear(p, q, [&](int cell) {
        Push(near_.cells[static_cast<size_t>(cell)], e);
        return false;
    });
    if (p.y == q.y)
        horizontal_.push_back(e);
    else if (p.x == q.x)
        vertical_.push_back(e);
    else
        Push(byAngle_[static_cast<size_t>(AngleSlot(FoldedAngle(p, q)))], e);
    if (p.y != q.y) RayRows(e, 1);
    return e;
}
