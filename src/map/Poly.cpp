#include "map/Poly.h"

#include <algorithm>

namespace {
constexpr int32_t kGrowth = 4;  // fits four-vertex walls and sprites without regrowth

// The slots AddVertex grows a new polygon to for `vertices` vertices.
int32_t SlotsFor(int32_t vertices) { return std::max(kGrowth, (vertices + kGrowth - 1) / kGrowth * kGrowth); }
}  // namespace

Poly::Poly() : Poly(0) {}

Poly::Poly(int32_t toHold)
    : vertices(std::make_unique<PolyVertex[]>(SlotsFor(toHold))),
      capacity(SlotsFor(toHold)),
      builtColours(std::make_unique<uint32_t[]>(SlotsFor(toHold))) {}

void Poly::AddVertex(const PolyVertex& v) {
    if (vertexCount >= capacity || !vertices || !builtColours) {
        int32_t grown = std::max(capacity, vertexCount) + kGrowth;
        auto newVertices = std::make_unique<PolyVertex[]>(grown);
        auto newColours = std::make_unique<uint32_t[]>(grown);
        if (vertices) std::copy_n(vertices.get(), vertexCount, newVertices.get());
        if (builtColours) std::copy_n(builtColours.get(), vertexCount, newColours.get());
        vertices = std::move(newVertices);
        builtColours = std::move(newColours);
        capacity = grown;
    }
    vertices[vertexCount] = v;
    builtColours[vertexCount] = v.colour;
    ++vertexCount;
}

namespace {
// Every field but the owned arrays.
void CopyPlainFields(const Poly& from, Poly& to) {
    to.texture = from.texture;
    to.secondTexture = from.secondTexture;
    to.capacity = from.capacity;
    to.vertexCount = from.vertexCount;
    to.axis = from.axis;
    to.one = from.one;
    to.flags = from.flags;
    to.source = from.source;
    to.sourceSector = from.sourceSector;
}

// Arrays of capacity slots with all capacity slots copied; `to` keeps its
// own arrays when they have that many slots (toSlots).
void CopyVertexArrays(const Poly& from, Poly& to, int32_t toSlots) {
    int32_t slots = std::max(from.capacity, 0);
    if (slots != toSlots || !to.vertices || !to.builtColours) {
        to.vertices = std::make_unique<PolyVertex[]>(slots);
        to.builtColours = std::make_unique<uint32_t[]>(slots);
    }
    if (from.vertices) std::copy_n(from.vertices.get(), slots, to.vertices.get());
    if (from.builtColours) std::copy_n(from.builtColours.get(), slots, to.builtColours.get());
}
}  // namespace

Poly Poly::Copy() const {
    Poly copy;
    const int32_t slots = copy.capacity;
    CopyPlainFields(*this, copy);
    CopyVertexArrays(*this, copy, slots);
    copy.subPolyCount = 0;
    if (subPolys && subPolyCount > 0) {
        copy.subPolys = std::make_unique<Poly[]>(subPolyCount);
        for (int32_t i = 0; i < subPolyCount; ++i) copy.subPolys[i] = subPolys[i].Copy();
        copy.subPolyCount = subPolyCount;
    }
    return copy;
}

void ComputeAxis(Poly& poly) {
    if (poly.vertexCount < 1 || !poly.vertices) return;
    const PolyVertex& v0 = poly.vertices[0];
    // Integer bounds, each coordinate truncated towards zero.
    int minX = static_cast<int>(v0.x), maxX = minX;
    int minY = static_cast<int>(v0.y), maxY = minY;
    int minZ = static_cast<int>(v0.z), maxZ = minZ;
    for (int32_t i = 1; i < poly.vertexCount; ++i) {
        const PolyVertex& v = poly.vertices[i];
        if (minX > v.x) minX = static_cast<int>(v.x);
        if (maxX < v.x) maxX = static_cast<int>(v.x);
        if (minY > v.y) minY = static_cast<int>(v.y);
        if (maxY < v.y) maxY = static_cast<int>(v.y);
        if (minZ > v.z) minZ = static_cast<int>(v.z);
        if (maxZ < v.z) maxZ = static_cast<int>(v.z);
    }
    int ex = maxX - minX, ey = maxY - minY, ez = maxZ - minZ;
    if (ex < ey && ex < ez) poly.axis = 0;
    else if (ey < ex && ey < ez) poly.axis = 1;
    else if (ez < ex && ez < ey) poly.axis = 2;
    // A tie for the smallest extent keeps the previous axis.
}

namespace {
void Link(PolyList& list, std::unique_ptr<PolyListElem> elem) {
    PolyListElem* raw = elem.get();
    if (list.last) list.last->next = std::move(elem);
    else list.first = std::move(elem);
    list.last = raw;
    ++list.count;
}
}  // namespace

void Append(PolyList& list, Poly& poly) {
    ComputeAxis(poly);
    auto elem = std::make_unique<PolyListElem>();
    const int32_t slots = elem->poly.capacity;  // a new polygon's arrays serve when the sizes agree
    CopyPlainFields(poly, elem->poly);
    CopyVertexArrays(poly, elem->poly, slots);
    // The list's copy takes over the sub-polygons.
    elem->poly.subPolys = std::move(poly.subPolys);
    elem->poly.subPolyCount = poly.subPolyCount;
    poly.subPolyCount = 0;

    Link(list, std::move(elem));
}

void Append(PolyList& list, Poly&& poly) {
    ComputeAxis(poly);
    auto elem = std::unique_ptr<PolyListElem>(new PolyListElem{nullptr, std::move(poly)});
    poly.subPolyCount = 0;
    Link(list, std::move(elem));
}

void Clear(PolyList& list) {
    // Unlink one element at a time so that a long chain never recurses.
    while (list.first) list.first = std::move(list.first->next);
    list.last = nullptr;
    list.count = 0;
}

PolyList::~PolyList() { Clear(*this); }
