// The OpenGL renderer's drawing order: a polygon joins the earlier group of
// its texture only past polygons no pixel of which it can change.
#include "render/gl/GLDrawOrder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "map/Poly.h"

namespace {

struct Rect {
    double x0, y0, x1, y1;
};

// A quad drawn at the window rectangle r, lying in the world at the same x
// and y and at depth z.
struct Quad {
    Rect r;
    float z = 0;
    bool solid = true;
    bool exact = true;
};

class Shape {
public:
    explicit Shape(const Quad& q) {
        const double corners[4][2] = {{q.r.x0, q.r.y0}, {q.r.x1, q.r.y0}, {q.r.x1, q.r.y1}, {q.r.x0, q.r.y1}};
        for (const auto& c : corners) {
            window_.insert(window_.end(), {c[0], c[1]});
            world_.insert(world_.end(), {float(c[0]), float(c[1]), q.z});
        }
        e.solid = q.solid;
        e.x0 = int(q.r.x0) - 2, e.y0 = int(q.r.y0) - 2, e.x1 = int(q.r.x1) + 2, e.y1 = int(q.r.y1) + 2;
        const float grow = 0.05f;
        e.lo[0] = float(q.r.x0) - grow, e.lo[1] = float(q.r.y0) - grow, e.lo[2] = q.z - grow;
        e.hi[0] = float(q.r.x1) + grow, e.hi[1] = float(q.r.y1) + grow, e.hi[2] = q.z + grow;
        e.count = 4;
        e.world = world_.data();
        e.window = window_.data();
        e.outlineExact = q.exact;
    }
    GLPolyExtent e;

private:
    std::vector<double> window_;
    std::vector<float> world_;
};

// Draws: 0 in texture 1 far away from the rest, 1 in texture 2, then `later`
// in texture 1: the order says whether `later` moved ahead of 1.
std::string Order(const Quad& first, const Quad& later) {
    Poly polys[3];
    const Shape shapes[3] = {Shape(Quad{{200, 200, 210, 210}, 0}), Shape(first), Shape(later)};
    const uint32_t keys[3] = {1, 2, 1};
    GLDrawOrder order;
    order.Reset(320, 240);
    for (int i = 0; i < 3; ++i) order.Add(&polys[i], keys[i], shapes[i].e);
    std::string drawn;
    order.ForEach([&](Poly* p) { drawn += char('0' + (p - polys)); });
    return drawn;
}

TEST(GLDrawOrder, PolygonsPassOnlyWhatTheyCannotChange) {
    const Rect square{0, 0, 10, 10};
    struct Case {
        const char* what;
        Quad first, later;
        const char* order;
    } cases[] = {
        {"coplanar and overlapping", {square}, {{5, 5, 15, 15}}, "012"},
        {"overlapping on screen, apart in depth", {square}, {{5, 5, 15, 15}, 50}, "021"},
        {"apart in depth but not solid", {square}, {{5, 5, 15, 15}, 50, false}, "012"},
        {"not solid, apart on screen", {square}, {{40, 40, 50, 50}, 0, false}, "021"},
        {"an edge in common, corners and all", {square}, {{10, 0, 20, 10}}, "021"},
        {"an edge in common, the earlier not solid", {square, 0, false}, {{10, 0, 20, 10}}, "012"},
        {"touching along an edge it does not end", {square}, {{10, 0, 20, 5}}, "012"},
        {"an edge in common but clipped", {square, 0, true, false}, {{10, 0, 20, 10}}, "012"},
        {"coplanar, apart on screen", {square}, {{40, 40, 50, 50}}, "021"},
    };
    for (const Case& c : cases) EXPECT_EQ(Order(c.first, c.later), c.order) << c.what;
}

TEST(GLDrawOrder, ManyPolygonsKeepEveryOverlappingPairInOrder) {
    // A row of coplanar squares each overlapping the next, textures taking
    // turns: nothing may move, so the groups are as many as the polygons.
    constexpr int kCount = 50;
    std::vector<Poly> polys(kCount);
    std::vector<Shape> shapes;
    shapes.reserve(kCount);
    for (int i = 0; i < kCount; ++i) shapes.emplace_back(Quad{{i * 5.0, 0, i * 5.0 + 8, 8}});
    GLDrawOrder order;
    order.Reset(320, 240);
    for (int i = 0; i < kCount; ++i) order.Add(&polys[i], uint32_t(i % 2), shapes[i].e);
    std::vector<int> drawn;
    order.ForEach([&](Poly* p) { drawn.push_back(int(p - polys.data())); });
    ASSERT_EQ(drawn.size(), size_t(kCount));
    for (int i = 0; i < kCount; ++i) EXPECT_EQ(drawn[i], i);
    EXPECT_EQ(order.GroupCount(), kCount);
    // The same row spaced apart groups into two.
    order.Reset(640, 640);
    std::vector<Shape> apart;
    apart.reserve(kCount);
    for (int i = 0; i < kCount; ++i) apart.emplace_back(Quad{{i * 5.0, i * 10.0, i * 5.0 + 3, i * 10.0 + 3}});
    for (int i = 0; i < kCount; ++i) order.Add(&polys[i], uint32_t(i % 2), apart[i].e);
    EXPECT_EQ(order.GroupCount(), 2);
}

}  // namespace
