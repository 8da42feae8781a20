#include "map/OutlineIndex.h"

namespace {
constexpr double kPi = 3.14159265358979323846;
// The crossing grid's margin as a share of the largest coordinate
// magnitude: single-precision crossings of lines meeting at more than the
// direction window's angle land within about a 10,000th of it; this is ten
// times that.
constexpr double kMarginShare = 1.0 / 1024;
// The ray grid's margin: a few roundings of the largest magnitude.
constexpr double kRoundingShare = 1e-5;
}  // namespace

void OutlineIndex::Grid::Shape(double left, double top, double right, double bottom, double cell,
                               double reach) {
    x0 = left, y0 = top, margin = reach;
    columns = std::clamp(static_cast<int>((right - left) / cell) + 1, 1, 1024);
    rows = std::clamp(static_cast<int>((bottom - top) / cell) + 1, 1, 1024);
    cellW = std::max((right - left) / columns, 1e-3);
    cellH = std::max((bottom - top) / rows, 1e-3);
    cells.assign(static_cast<size_t>(columns) * rows, {});
}

int OutlineIndex::Grid::Column(double x) const {
    return static_cast<int>(std::clamp(std::floor((x - x0) / cellW), 0.0, double(columns - 1)));
}

int OutlineIndex::Grid::Row(double y) const {
    return static_cast<int>(std::clamp(std::floor((y - y0) / cellH), 0.0, double(rows - 1)));
}

OutlineIndex::OutlineIndex(const std::vector<OutlinePoint>& points) : points_(points) {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0, reach = 0;
    if (!points.empty()) x0 = x1 = points[0].x, y0 = y1 = points[0].y;
    for (const OutlinePoint& p : points) {
        x0 = std::min<double>(x0, p.x), x1 = std::max<double>(x1, p.x);
        y0 = std::min<double>(y0, p.y), y1 = std::max<double>(y1, p.y);
        reach = std::max({reach, std::fabs(double(p.x)), std::fabs(double(p.y))});
    }
    // Square cells, about one per point.
    const double cell = std::max(std::sqrt((x1 - x0) * (y1 - y0) / std::max<size_t>(points.size(), 1)),
                                 std::max(x1 - x0, y1 - y0) / 1024);
    reach_ = reach;
    const double margin = reach * kMarginShare + 2;
    near_.Shape(x0, y0, x1, y1, std::max(cell, margin), margin);
    rays_.Shape(x0, y0, x1, y1, cell, reach * kRoundingShare + 1);
}

void OutlineIndex::Clear() {
    edges_.clear();
    stamp_.clear();
    for (Grid* grid : {&near_, &rays_})
        for (std::vector<int>& cell : grid->cells) cell.clear();
    byAngle_.clear();
    horizontal_.clear();
    vertical_.clear();
}

double OutlineIndex::FoldedAngle(const OutlinePoint& p, const OutlinePoint& q) {
    double angle = std::atan2(double(q.y) - p.y, double(q.x) - p.x);
    if (angle < 0) angle += kPi;
    if (angle >= kPi) angle -= kPi;
    return angle;
}

int OutlineIndex::AddEdge(int a, int b) {
    const int e = static_cast<int>(edges_.size());
    edges_.push_back({a, b});
    stamp_.push_back(0);
    const OutlinePoint& p = points_[static_cast<size_t>(a)];
    const OutlinePoint& q = points_[static_cast<size_t>(b)];
    for (Grid* grid : {&near_, &rays_})
        grid->CellsNear(p, q, [&](int cell) { grid->cells[static_cast<size_t>(cell)].push_back(e); });
    if (p.y == q.y)
        horizontal_.push_back(e);
    else if (p.x == q.x)
        vertical_.push_back(e);
    else
        byAngle_.emplace(FoldedAngle(p, q), e);
    return e;
}
