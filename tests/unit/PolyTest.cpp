/*
 * Checks the growable polygon and the list that owns polygons. A Poly gathers vertices in blocks
 * of four slots, with a parallel array that takes each vertex's colour as it is added; Append then
 * settles the polygon's axis and puts it at the end of a PolyList. Given a named polygon, Append
 * copies the arrays but takes the sub-polygons away from the caller; given a temporary or moved
 * one, it must produce an equal element. Copy, by contrast, duplicates the sub-polygons too. Each
 * element owns the next, which is why releasing a long list needs care.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

#include "map/Poly.h"

namespace {
// The derived fields are exact for the small whole numbers used here (x = 7 gives u = 3.5, z = 7
// gives v = 1.75), so copies can be compared for equality.
PolyVertex Vertex(float x, float y, float z, uint32_t colour = 0) {
    PolyVertex v;
    v.x = x;
    v.y = y;
    v.z = z;
    v.colour = colour;
    v.u = x * 0.5f;
    v.v = z * 0.25f;
    return v;
}

// The axis is set by hand because Append may leave it alone; the tests need a known value to see
// whether it changed.
Poly PolyOf(const std::vector<PolyVertex>& vertices, int32_t axis = 0) {
    Poly p;
    for (const PolyVertex& v : vertices) p.AddVertex(v);
    p.axis = axis;
    return p;
}

// Counts by following the owning links, independently of the list's own count, so that the two can
// be checked against each other.
int Length(const PolyList& list) {
    int n = 0;
    for (const PolyListElem* e = list.first.get(); e; e = e->next.get()) ++n;
    return n;
}
}  // namespace

TEST(Poly, NewPolygonHasFourEmptySlots) {
    Poly p;
    EXPECT_EQ(p.capacity, 4);
    EXPECT_EQ(p.vertexCount, 0);
    EXPECT_EQ(p.axis, 0);
    EXPECT_EQ(p.one, 1);
    EXPECT_EQ(p.flags, 0u);
    EXPECT_NE(p.vertices, nullptr);
    EXPECT_NE(p.builtColours, nullptr);
    EXPECT_EQ(p.texture, nullptr);
    EXPECT_EQ(p.secondTexture, nullptr);
    EXPECT_EQ(p.subPolys, nullptr);
}

TEST(Poly, VerticesGrowFourSlotsAtATimeAndKeepWhatWasThere) {
    struct Case {
        int added, capacity;
    };
    // The capacity is the vertex count rounded up to a multiple of four, and at least 4: a fifth
    // vertex makes it 8, a ninth 12. The full counts 4 and 8 show that a new block is added only
    // when a vertex needs it.
    for (Case c : {Case{1, 4}, {4, 4}, {5, 8}, {8, 8}, {9, 12}, {13, 16}}) {
        Poly p;
        for (int i = 0; i < c.added; ++i) p.AddVertex(Vertex(float(i), 0, 0, 0xFF000000u + i));
        EXPECT_EQ(p.capacity, c.capacity) << c.added;
        ASSERT_EQ(p.vertexCount, c.added);
        for (int i = 0; i < c.added; ++i) {
            EXPECT_EQ(p.vertices[i].x, float(i));
            EXPECT_EQ(p.vertices[i].colour, 0xFF000000u + i);
            EXPECT_EQ(p.builtColours[i], 0xFF000000u + i);
        }
    }
}

TEST(Poly, AppendCopiesEveryAllocatedSlotAndLeavesTheCallersArrays) {
    Poly p = PolyOf({Vertex(0, 0, 0, 1), Vertex(1, 0, 0, 2), Vertex(1, 1, 0, 3), Vertex(0, 1, 0, 4),
                     Vertex(7, 7, 7, 5)});
    p.vertexCount = 4;  // four of eight slots in use; slot 4 still holds a vertex
    p.flags = PolyTwoSided;
    p.source = 12;
    p.sourceSector = 3;
    p.subPolys = std::make_unique<Poly[]>(2);
    p.subPolyCount = 2;
    // Append empties p.subPolys, so the address is noted beforehand to recognise the same array in
    // the copy.
    Poly* subs = p.subPolys.get();
    PolyList list;
    Append(list, p);

    ASSERT_EQ(Length(list), 1);
    const Poly& copy = list.first->poly;
    EXPECT_EQ(copy.capacity, 8);
    EXPECT_EQ(copy.vertexCount, 4);
    EXPECT_NE(copy.vertices.get(), p.vertices.get());
    EXPECT_NE(copy.builtColours.get(), p.builtColours.get());
    // Runs to the capacity of 8, not the count of 4, so the leftover vertex in slot 4 and the
    // never-filled slots 5 to 7 must match too.
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(copy.vertices[i].x, p.vertices[i].x) << i;
        EXPECT_EQ(copy.vertices[i].v, p.vertices[i].v) << i;
        EXPECT_EQ(copy.builtColours[i], p.builtColours[i]) << i;
    }
    EXPECT_EQ(copy.vertices[4].colour, 5u);
    EXPECT_EQ(copy.flags, PolyTwoSided);
    EXPECT_EQ(copy.source, 12);
    EXPECT_EQ(copy.sourceSector, 3);
    EXPECT_EQ(copy.one, 1);
    // The sub-polygons go with the list's copy.
    EXPECT_EQ(copy.subPolys.get(), subs);
    EXPECT_EQ(copy.subPolyCount, 2);
    EXPECT_EQ(p.subPolys, nullptr);
    // The caller may go on building in its own polygon.
    p.vertexCount = 0;
    // The count was reset, so this overwrites slot 0 of p. If the arrays were shared, the copy's
    // first x would turn from 0 into 9.
    p.AddVertex(Vertex(9, 9, 9));
    EXPECT_EQ(copy.vertices[0].x, 0.0f);

    Poly second = PolyOf({Vertex(0, 0, 0)});
    Append(list, second);
    EXPECT_EQ(Length(list), 2);
    EXPECT_EQ(list.last, list.first->next.get());
}

TEST(Poly, SizedAndMovedInPolygonsMatchGrownAndCopiedOnes) {
    // A polygon sized for its vertices up front and handed over to the list
    // gives the very element that growing one vertex at a time and
    // appending a copy gives: same slots, same contents in all of them.
    for (int count : {0, 1, 3, 4, 5, 8, 9, 23}) {
        // With 23 vertices both should end with 24 slots; with 0 the sized polygon must still have
        // the capacity of a default one.
        Poly grown, sized(count);
        for (int i = 0; i < count; ++i) {
            const PolyVertex v = Vertex(float(i), float(i % 3), float(-i), 0xFF000000u + i);
            grown.AddVertex(v);
            sized.AddVertex(v);
        }
        EXPECT_EQ(sized.capacity, grown.capacity) << count;
        for (Poly* p : {&grown, &sized}) {
            p->flags = PolyTwoSided;
            p->source = -2;
            p->sourceSector = 5;
            p->subPolys = std::make_unique<Poly[]>(1);
            p->subPolyCount = 1;
        }
        // Taken before the move, after which sized no longer owns the array; the list's element
        // must hold this very one, not a duplicate.
        const Poly* subs = sized.subPolys.get();
        PolyList copied, moved;
        Append(copied, grown);
        Append(moved, std::move(sized));
        ASSERT_EQ(Length(moved), 1);
        const Poly &a = copied.first->poly, &b = moved.first->poly;
        EXPECT_EQ(b.capacity, a.capacity) << count;
        EXPECT_EQ(b.vertexCount, a.vertexCount) << count;
        EXPECT_EQ(b.axis, a.axis) << count;
        EXPECT_EQ(b.flags, a.flags);
        EXPECT_EQ(b.source, a.source);
        EXPECT_EQ(b.sourceSector, a.sourceSector);
        EXPECT_EQ(b.one, 1);
        EXPECT_EQ(b.subPolys.get(), subs);
        EXPECT_EQ(b.subPolyCount, 1);
        for (int i = 0; i < a.capacity; ++i) {
            // Compares raw bytes, unused slots included, so a slot left uninitialised by either
            // way of building could fail here.
            EXPECT_EQ(0, memcmp(&b.vertices[i], &a.vertices[i], sizeof(PolyVertex))) << count << " slot " << i;
            EXPECT_EQ(b.builtColours[i], a.builtColours[i]) << count << " slot " << i;
        }
    }
}

// Coordinates are truncated before the extent is taken: x from -0.9 to 0.9 becomes 0 to 0, extent
// 0, whereas truncating the difference of 1.8 would give 1. When X and Z tie for smallest the
// previous axis stays, even axis 1 with a Y extent of 10. Without vertices there is nothing to
// measure and the axis also stays.
TEST(Poly, AxisIsTheAxisOfSmallestTruncatedExtent) {
    struct Case {
        const char* what;
        std::vector<PolyVertex> vertices;
        int32_t before, after;
    };
    const std::vector<Case> cases = {
        {"floor 10x10 at constant height",
         {Vertex(0, -2, 0), Vertex(10, -2, 0), Vertex(10, -2, 10), Vertex(0, -2, 10)}, 0, 1},
        {"wall 10 along X, 3 high, constant Z",
         {Vertex(0, 0, 5), Vertex(10, 0, 5), Vertex(10, 3, 5), Vertex(0, 3, 5)}, 0, 2},
        {"wall along Z at constant X",
         {Vertex(4, 0, 0), Vertex(4, 0, 8), Vertex(4, 2, 8), Vertex(4, 2, 0)}, 2, 0},
        {"x and z both truncate to one value: tie keeps axis 1",
         {Vertex(0.1f, 0, 2.05f), Vertex(0.5f, 10, 2.95f), Vertex(0.3f, 5, 2.5f)}, 1, 1},
        {"same polygon keeps axis 2",
         {Vertex(0.1f, 0, 2.05f), Vertex(0.5f, 10, 2.95f), Vertex(0.3f, 5, 2.5f)}, 2, 2},
        // Truncation towards zero: x -0.9..0.9 has extent 0, not 1, so X
        // wins instead of tying with Y.
        {"truncation is towards zero",
         {Vertex(-0.9f, 0, 0), Vertex(0.9f, 1, 0), Vertex(0, 0, 5)}, 2, 0},
        {"no vertices keeps axis", {}, 2, 2},
    };
    for (const Case& c : cases) {
        Poly p = PolyOf(c.vertices, c.before);
        PolyList list;
        Append(list, p);
        // Append settles the axis on the caller's polygon as well as on the list's copy.
        EXPECT_EQ(p.axis, c.after) << c.what;
        EXPECT_EQ(list.first->poly.axis, c.after) << c.what;
    }
}

TEST(Poly, ClearReleasesEveryElement) {
    PolyList empty;
    Clear(empty);
    EXPECT_TRUE(empty.Empty());
    EXPECT_EQ(empty.last, nullptr);

    PolyList list;
    Poly p = PolyOf({Vertex(0, 0, 0), Vertex(1, 0, 0), Vertex(1, 1, 0)});
    // The same polygon can be appended repeatedly because each call copies its arrays.
    for (int i = 0; i < 3; ++i) Append(list, p);
    // Copy returns a temporary, so this goes through the append that takes a polygon over.
    Append(list, p.Copy());
    ASSERT_EQ(Length(list), 4);
    EXPECT_EQ(list.count, 4);  // both appends count
    Clear(list);
    EXPECT_TRUE(list.Empty());
    EXPECT_EQ(list.last, nullptr);
    EXPECT_EQ(list.count, 0);
    // Appending relies on both ends having been reset: the new element must become first and last
    // at once.
    Append(list, p);  // a cleared list is usable again
    EXPECT_EQ(Length(list), 1);
    EXPECT_EQ(list.count, 1);
    EXPECT_EQ(list.last, list.first.get());
}

TEST(Poly, ALongListIsReleasedWithoutDeepRecursion) {
    // Element-by-element destruction through nested owners would need one
    // stack frame per element and overflow here.
    Poly p;
    {
        PolyList list;
        // Empty polygons will do, since only the number of links matters. The list is released at
        // the closing brace, before the test reports success.
        for (int i = 0; i < 400000; ++i) Append(list, p);
    }
    SUCCEED();
}

TEST(Poly, CopyIsDeepIncludingSubPolygons) {
    Poly p = PolyOf({Vertex(1, 2, 3, 7)});
    p.subPolys = std::make_unique<Poly[]>(1);
    p.subPolyCount = 1;
    p.subPolys[0].AddVertex(Vertex(4, 5, 6, 8));
    // Unlike Append, Copy leaves p its own sub-polygons, so both polygons hold an array afterwards
    // and the addresses must differ.
    Poly c = p.Copy();
    EXPECT_NE(c.vertices.get(), p.vertices.get());
    ASSERT_NE(c.subPolys, nullptr);
    EXPECT_NE(c.subPolys.get(), p.subPolys.get());
    EXPECT_EQ(c.subPolyCount, 1);
    EXPECT_EQ(c.subPolys[0].vertexCount, 1);
    EXPECT_EQ(c.subPolys[0].builtColours[0], 8u);
    EXPECT_EQ(c.vertices[0].z, 3.0f);
}
