/*
 * Sorts polygons into groups of one key, putting a polygon back into its key's latest group when
 * nothing in the groups after it could conflict. Add tests a polygon that is not solid against
 * everything marked in the 32-pixel screen cells it covers, and a solid one against the non-solid
 * marks there and the solid shapes it may tie with, found through a hash of world cells. A group
 * is a chain of entries in the order added. Reset must come first, as it sizes the grids and the
 * hash table.
 */
#include "render/gl/GLDrawOrder.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {
constexpr int kScreenCell = 32;          // pixels per side of a screen cell
constexpr float kSpaceCell = 32.0f;      // world units per side of a world cell
constexpr int64_t kMaxSpaceCells = 512;  // a larger box orders against everything
// Distance in pixels from an edge's line beyond which a corner lies on one
// side whatever the rasteriser's snapping of corners does.
constexpr double kSideGap = 1.0 / 32;

// Floor keeps negative coordinates apart from positive ones: -1 falls in cell -1, not 0. The clamp
// lets Add subtract two cell numbers within 32 bits.
int32_t CellOf(float v) {
    const float c = std::floor(v / kSpaceCell);
    return static_cast<int32_t>(std::clamp(c, -1.0e9f, 1.0e9f));
}

bool RectsMeet(int ax0, int ay0, int ax1, int ay1, int bx0, int by0, int bx1, int by1) {
    return ax0 <= bx1 && bx0 <= ax1 && ay0 <= by1 && by0 <= ay1;
}
}  // namespace

void GLDrawOrder::Reset(int width, int height) {
    entries_.clear();
    groups_.clear();
    latestOfKey_.clear();
    shapes_.clear();
    world_.clear();
    window_.clear();
    links_.clear();
    width_ = std::max(width, 1);
    height_ = std::max(height, 1);
    // Rounded up so that a partial cell at the edge counts: 650 pixels take 21 columns.
    columns_ = (width_ + kScreenCell - 1) / kScreenCell;
    rows_ = (height_ + kScreenCell - 1) / kScreenCell;
    screenAll_.assign(size_t(columns_) * rows_, -1);
    screenClear_.assign(size_t(columns_) * rows_, -1);
    anyClear_ = false;
    barrier_ = -1;
    // The table keeps its grown size across resets; raising the stamp makes its old cells count as
    // empty without touching them.
    if (space_.empty()) space_.resize(1 << 14);
    if (++stamp_ == 0) {  // the stamps wrapped: no cell may look current
        for (Cell& c : space_) c.stamp = 0;
        stamp_ = 1;
    }
    spaceUsed_ = 0;
}

// Clips the extent, whose far edges are inclusive, to the window. False means nothing is left, so
// an off-screen polygon marks no screen cell and meets no mark.
bool GLDrawOrder::CellsOf(const GLPolyExtent& e, int& c0, int& r0, int& c1, int& r1) const {
    const int x0 = std::max(e.x0, 0), y0 = std::max(e.y0, 0);
    const int x1 = std::min(e.x1, width_ - 1), y1 = std::min(e.y1, height_ - 1);
    if (x1 < x0 || y1 < y0) return false;
    c0 = x0 / kScreenCell, r0 = y0 / kScreenCell, c1 = x1 / kScreenCell, r1 = y1 / kScreenCell;
    return true;
}

int32_t GLDrawOrder::MaxOnScreen(const std::vector<int32_t>& grid, const GLPolyExtent& e) const {
    int c0, r0, c1, r1;
    if (!CellsOf(e, c0, r0, c1, r1)) return -1;
    int32_t best = -1;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) best = std::max(best, grid[size_t(r) * columns_ + c]);
    return best;
}

void GLDrawOrder::MarkOnScreen(std::vector<int32_t>& grid, const GLPolyExtent& e, int32_t group) {
    int c0, r0, c1, r1;
    if (!CellsOf(e, c0, r0, c1, r1)) return;
    for (int r = r0; r <= r1; ++r)
        for (int c = c0; c <= c1; ++c) {
            int32_t& cell = grid[size_t(r) * columns_ + c];
            // A polygon that joined an older group must not hide a later group already marked
            // here.
            cell = std::max(cell, group);
        }
}

// Linear probing: the mask needs a power-of-two size, and the loop ends because FindCells keeps
// the table at most half full. A cell with an old stamp is taken as free and reset on the spot.
size_t GLDrawOrder::SpaceCell(int32_t x, int32_t y, int32_t z) {
    const size_t mask = space_.size() - 1;
    size_t i = (uint32_t(x) * 73856093u ^ uint32_t(y) * 19349663u ^ uint32_t(z) * 83492791u) & mask;
    for (;; i = (i + 1) & mask) {
        Cell& cell = space_[i];
        if (cell.stamp != stamp_) {
            cell = {x, y, z, stamp_, -1, -1};
            ++spaceUsed_;
            return i;
        }
        if (cell.x == x && cell.y == y && cell.z == z) return i;
    }
}

// Growing moves cells to other slots, so FindCells does it before collecting any into cells_. The
// chains survive, since their heads are indices into links_.
void GLDrawOrder::GrowSpace() {
    std::vector<Cell> old;
    old.swap(space_);
    space_.assign(old.size() * 2, Cell{0, 0, 0, 0, -1, -1});
    spaceUsed_ = 0;
    for (const Cell& c : old)
        if (c.stamp == stamp_) {
            Cell& cell = space_[SpaceCell(c.x, c.y, c.z)];
            cell.head = c.head;
            cell.latestGroup = c.latestGroup;
        }
}

// Leaves in cells_ the slots that SolidConflictAfter and LinkShape walk, so it must run before
// both for the same shape.
void GLDrawOrder::FindCells(const CellBox& box, size_t count) {
    while ((spaceUsed_ + count) * 2 > space_.size()) GrowSpace();
    cells_.clear();
    for (int32_t z = box.lo[2]; z <= box.hi[2]; ++z)
        for (int32_t y = box.lo[1]; y <= box.hi[1]; ++y)
            for (int32_t x = box.lo[0]; x <= box.hi[0]; ++x) cells_.push_back(SpaceCell(x, y, z));
}

void GLDrawOrder::LinkShape(int32_t shape) {
    const int32_t group = shapes_[shape].group;
    for (size_t i : cells_) {
        Cell& cell = space_[i];
        // Each cell chains its shapes newest first. A later shape can join an older group, so
        // groups along a chain are unordered and latestGroup has to be a maximum.
        links_.push_back({shape, cell.head});
        cell.head = static_cast<int32_t>(links_.size()) - 1;
        cell.latestGroup = std::max(cell.latestGroup, group);
    }
}

// An edge of a's outline with every other corner of a beyond the gap on one
// side and every corner of b beyond it on the other, except corners that are
// the edge's own two (the same world position, so drawn at the same place):
// then the two outlines share at most that edge.
bool GLDrawOrder::EdgeSeparates(const Shape& a, const Shape& b) const {
    const double* aw = &window_[size_t(a.first) * 2];
    const double* bw = &window_[size_t(b.first) * 2];
    const float* ap = &world_[size_t(a.first) * 3];
    const float* bp = &world_[size_t(b.first) * 3];
    for (int32_t i = 0; i < a.count; ++i) {
        const int32_t j = (i + 1) % a.count;
        const double px = aw[i * 2], py = aw[i * 2 + 1];
        const double ex = aw[j * 2] - px, ey = aw[j * 2 + 1] - py;
        const double length = std::hypot(ex, ey);
        if (!(length > kSideGap)) continue;
        auto side = [&](const double* w, int32_t k) { return (ex * (w[k * 2 + 1] - py) - ey * (w[k * 2] - px)) / length; };
        double sign = 0;
        bool ok = true;
        for (int32_t k = 0; k < a.count && ok; ++k) {
            if (k == i || k == j) continue;
            const double d = side(aw, k);
            if (std::fabs(d) <= kSideGap || (sign != 0 && (d > 0) != (sign > 0))) ok = false;
            sign = d;
        }
        // sign is still 0 when the outline has no corner besides the edge's two, which leaves no
        // inner side to compare with.
        if (!ok || sign == 0) continue;
        int touching = 0;
        bool touchesI = false, touchesJ = false;
        for (int32_t k = 0; k < b.count && ok; ++k) {
            const double d = side(bw, k);
            if ((d > 0) != (sign > 0) && std::fabs(d) > kSideGap) continue;
            const bool isI = !std::memcmp(&bp[k * 3], &ap[i * 3], 3 * sizeof(float));
            const bool isJ = !std::memcmp(&bp[k * 3], &ap[j * 3], 3 * sizeof(float));
            if (!isI && !isJ) ok = false;
            touchesI |= isI, touchesJ |= isJ;
            ++touching;
        }
        // Either b lies wholly beyond the edge or it shares both ends. A single shared corner does
        // not pass, so the pair stays a possible tie unless another edge separates it.
        if (ok && (touching == 0 || (touching == 2 && touchesI && touchesJ))) return true;
    }
    return false;
}

// Boxes that merely touch count as meeting. Unless both outlines are exact, their corners cannot
// prove separation and the answer stays true.
bool GLDrawOrder::MayTie(const Shape& a, const Shape& b) const {
    if (!RectsMeet(a.x0, a.y0, a.x1, a.y1, b.x0, b.y0, b.x1, b.y1)) return false;
    for (int k = 0; k < 3; ++k)
        if (a.hi[k] < b.lo[k] || b.hi[k] < a.lo[k]) return false;
    if (!a.exact || !b.exact) return true;
    return !EdgeSeparates(a, b) && !EdgeSeparates(b, a);
}

bool GLDrawOrder::SolidConflictAfter(const Shape& q, int32_t after) {
    // A shape spanning several cells turns up several times; its seen_ mark lets each query test
    // it once. A new query number voids all old marks, except on wrapping, when they are cleared.
    if (++query_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        query_ = 1;
    }
    for (size_t i : cells_) {
        const Cell& cell = space_[i];
        if (cell.latestGroup <= after) continue;  // nothing there that q does not already follow
        for (int32_t l = cell.head; l >= 0; l = links_[l].next) {
            const int32_t s = links_[l].shape;
            if (seen_[s] == query_) continue;
            seen_[s] = query_;
            if (shapes_[s].group > after && MayTie(shapes_[s], q)) return true;
        }
    }
    return false;
}

// With keys A, B, A the first two polygons open groups 0 and 1. The third is appended to group 0,
// ahead of B, if it cannot conflict with B; otherwise it opens group 2, which later A polygons
// then try.
void GLDrawOrder::Add(Poly* poly, uint32_t key, const GLPolyExtent& e) {
    const int32_t last = static_cast<int32_t>(groups_.size()) - 1;
    auto latest = latestOfKey_.find(key);
    const int32_t target = latest != latestOfKey_.end() ? latest->second : -1;
    // Groups before the barrier precede a huge polygon that no cell lists. The barrier group
    // itself is allowed, as a newcomer goes behind its tail.
    bool join = target >= 0 && target >= barrier_;
    bool huge = false;
    Shape shape{};
    if (e.solid) {
        CellBox box;
        for (int k = 0; k < 3; ++k) box.lo[k] = CellOf(e.lo[k]), box.hi[k] = CellOf(e.hi[k]);
        const int64_t cells = int64_t(box.hi[0] - box.lo[0] + 1) * (box.hi[1] - box.lo[1] + 1) *
                              (box.hi[2] - box.lo[2] + 1);
        // A box from 0 to 255 on each axis covers 8 x 8 x 8 = 512 cells and is looked up; reaching
        // 256 makes 729, which is huge.
        huge = !(cells > 0 && cells <= kMaxSpaceCells);
        shape = {-1, e.x0, e.y0, e.x1, e.y1, {e.lo[0], e.lo[1], e.lo[2]},
                 {e.hi[0], e.hi[1], e.hi[2]}, static_cast<int32_t>(world_.size() / 3), e.count, e.outlineExact};
        if (!huge) {
            FindCells(box, size_t(cells));
            world_.insert(world_.end(), e.world, e.world + size_t(e.count) * 3);
            window_.insert(window_.end(), e.window, e.window + size_t(e.count) * 2);
        }
        // A huge shape has no cells to search, so it joins just when no group follows the target.
        if (join && huge) join = target == last;
        if (join && anyClear_) join = MaxOnScreen(screenClear_, e) <= target;
        if (join && !huge) join = !SolidConflictAfter(shape, target);
    } else if (join) {
        join = MaxOnScreen(screenAll_, e) <= target;
    }

    int32_t group;
    const int32_t index = static_cast<int32_t>(entries_.size());
    if (join) {
        group = target;
        // Linked ahead of the push below, which places the new entry at exactly this index.
        entries_[groups_[group].tail].next = index;
        groups_[group].tail = index;
    } else {
        group = static_cast<int32_t>(groups_.size());
        groups_.push_back({index, index});
        latestOfKey_[key] = group;
    }
    entries_.push_back({poly, -1});

    MarkOnScreen(screenAll_, e, group);
    if (!e.solid) {
        MarkOnScreen(screenClear_, e, group);
        anyClear_ = true;
    } else if (huge) {
        // A huge shape is in the last group here, joined or new, so the barrier never moves back.
        barrier_ = group;
    } else {
        shape.group = group;
        shapes_.push_back(shape);
        seen_.resize(shapes_.size(), 0);
        LinkShape(static_cast<int32_t>(shapes_.size()) - 1);
    }
}
