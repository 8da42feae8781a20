// The order the OpenGL renderer draws a scene's polygons in: grouped by the
// texture each binds, yet with every pixel as the order of the calls leaves
// it. A polygon moves ahead of earlier ones only where no pixel can tell:
//  - a polygon that is not solid (some alpha below full, or no depth test)
//    keeps its order with everything whose screen area may share a pixel
//    with it;
//  - two solid polygons (every fragment replaces the colour and writes
//    depth) may swap wherever they cannot meet at a pixel at equal depth,
//    since the nearer fragment then wins whichever comes first. Equal depths
//    (coplanar floors, depths the depth buffer cannot tell apart) need the
//    two closer in space than the depth margin; and polygons that touch
//    share no pixel where one's edge has it on one side and the other on
//    the other, touching along that very edge at most, which the
//    rasteriser then gives to exactly one of them.
// Each polygon joins the latest group of its texture unless something it
// must follow lies in a later group; then it opens a new group at the end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <unordered_map>
#include <vector>

struct Poly;

// Where a polygon may touch the frame and the world.
struct GLPolyExtent {
    // Solid: every fragment replaces the colour and writes depth.
    bool solid = false;
    // Pixels that may be drawn, inclusive.
    int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
    // World box, grown by the distance within which depths may tie (solid only).
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    // The outline (solid only): count world positions (x, y, z each) and the
    // window positions they are drawn at (x, y in pixels). outlineExact is
    // false where the rasteriser may draw other corners (a clipped polygon).
    int count = 0;
    const float* world = nullptr;
    const double* window = nullptr;
    bool outlineExact = false;
};

class GLDrawOrder {
public:
    // Starts an empty order for a frame of width x height pixels.
    void Reset(int width, int height);
    void Add(Poly* poly, uint32_t key, const GLPolyExtent& extent);
    int GroupCount() const { return static_cast<int>(groups_.size()); }
    // Every polygon added, in drawing order.
    template <class F>
    void ForEach(F&& draw) const {
        for (const Group& g : groups_)
            for (int32_t e = g.head; e >= 0; e = entries_[e].next) draw(entries_[e].poly);
    }

private:
    struct Entry {
        Poly* poly;
        int32_t next;  // next entry of the same group
    };
    struct Group {
        int32_t head, tail;
    };
    // A solid polygon as the pair test sees it.
    struct Shape {
        int32_t group;
        int x0, y0, x1, y1;
        float lo[3], hi[3];
        int32_t first, count;  // in world_ (3 per corner) and window_ (2 per corner)
        bool exact;
    };
    struct Cell {
        int32_t x, y, z;
        uint32_t stamp;
        int32_t head;         // latest link of a shape touching the cell
        int32_t latestGroup;  // the latest group of those shapes
    };
    struct CellBox {  // world cells, inclusive
        int32_t lo[3], hi[3];
    };
    struct Link {
        int32_t shape, next;
    };

    // The screen cells the extent's pixels lie in; false when none.
    bool CellsOf(const GLPolyExtent& e, int& c0, int& r0, int& c1, int& r1) const;
    int32_t MaxOnScreen(const std::vector<int32_t>& grid, const GLPolyExtent& e) const;
    void MarkOnScreen(std::vector<int32_t>& grid, const GLPolyExtent& e, int32_t group);
    // True where a solid shape of a group after `after` may share a pixel
    // with q at equal depth.
    bool SolidConflictAfter(const Shape& q, int32_t after);
    bool MayTie(const Shape& a, const Shape& b) const;
    bool EdgeSeparates(const Shape& a, const Shape& b) const;
    // The box's count world cells into cells_, made where new.
    void FindCells(const CellBox& box, size_t count);
    void LinkShape(int32_t shape);
    size_t SpaceCell(int32_t x, int32_t y, int32_t z);
    void GrowSpace();

    std::vector<Entry> entries_;
    std::vector<Group> groups_;
    std::unordered_map<uint32_t, int32_t> latestOfKey_;
    int width_ = 0, height_ = 0, columns_ = 0, rows_ = 0;
    std::vector<int32_t> screenAll_, screenClear_;
    bool anyClear_ = false;        // a polygon that is not solid was added
    int32_t barrier_ = -1;         // group every later polygon must follow
    std::vector<Shape> shapes_;
    std::vector<float> world_;
    std::vector<double> window_;
    std::vector<Link> links_;
    std::vector<uint32_t> seen_;   // per shape: the query that last tested it
    uint32_t query_ = 0;
    std::vector<size_t> cells_;    // of the shape being added
    std::vector<Cell> space_;      // open addressing, a cell is free when its stamp is old
    uint32_t stamp_ = 0;
    size_t spaceUsed_ = 0;
};
