// The drawable polygon record and its singly linked lists.
#pragma once

#include <cstdint>
#include <memory>

struct Texture;

enum : uint32_t {
    PolyHidden = 0x001,
    PolyTwoSided = 0x010,
    PolyCullReverse = 0x020,
    PolyUntextured = 0x040,
    PolyNoDepth = 0x080,
    PolySprite = 0x100,
};

struct PolyVertex {
    float x = 0, y = 0, z = 0;   // world space
    uint32_t colour = 0;         // A8R8G8B8, 0x80 per channel is normal brightness
    float u = 0, v = 0;          // 1.0 is the texture's full width or height
    float secondU = 0, secondV = 0;
};
static_assert(sizeof(PolyVertex) == 32, "PolyVertex is 32 bytes");

struct Poly {
    std::unique_ptr<PolyVertex[]> vertices;  // capacity slots, vertexCount in use
    Texture* texture = nullptr;              // not owned; null draws untextured
    Texture* secondTexture = nullptr;        // not owned
    int32_t capacity = 0;
    int32_t vertexCount = 0;
    int32_t axis = 0;                        // axis of smallest extent, set by Append
    int32_t one = 1;                         // 1 in every polygon built here
    uint32_t flags = 0;
    int32_t source = 0;                      // wall index, -2 floor piece, -1 ceiling piece
    int32_t sourceSector = 0;
    std::unique_ptr<Poly[]> subPolys;        // owned further polygons, null in map polygons
    int32_t subPolyCount = 0;                // entries of subPolys
    std::unique_ptr<uint32_t[]> builtColours;  // capacity colours as built

    Poly();                                  // a new polygon: 4 slots, nothing in use
    // A new polygon with the slots that adding its vertices one by
    // one would grow it to (toHold), nothing in use yet.
    explicit Poly(int32_t toHold);
    Poly(Poly&&) noexcept = default;
    Poly& operator=(Poly&&) noexcept = default;

    // Adds a vertex, growing both arrays by four slots when full; its colour
    // is also recorded in builtColours.
    void AddVertex(const PolyVertex& v);
    // A deep copy of all capacity slots; subPolys are copied too.
    Poly Copy() const;
};

struct PolyListElem {
    std::unique_ptr<PolyListElem> next;  // the list owns its chain
    Poly poly;
};

struct PolyList {
    std::unique_ptr<PolyListElem> first;
    PolyListElem* last = nullptr;
    int32_t count = 0;  // elements linked by Append since the last Clear

    PolyList() = default;
    PolyList(PolyList&&) noexcept = default;
    PolyList& operator=(PolyList&&) noexcept = default;
    ~PolyList();   // releases the chain without recursion
    bool Empty() const { return first == nullptr; }
};

// Computes poly.axis from its vertices, then appends a copy of it to the list.
// The caller keeps its polygon and its vertex arrays; subPolys, which the
// list's copy takes over, move out of the caller's polygon.
void Append(PolyList& list, Poly& poly);
// The same for a polygon the caller is done with: the list's element takes
// its arrays over instead of copying them.
void Append(PolyList& list, Poly&& poly);
// Releases every element in list order; the list is empty afterwards.
void Clear(PolyList& list);
// The axis rule on its own (used by Append).
void ComputeAxis(Poly& poly);
