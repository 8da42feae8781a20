// The map's polygons in the device's vertex buffers: each polygon drawn
// from a list gets a place of its own the first time it is drawn, and is
// drawn from there while its vertices stay as they were, so that a frame
// sends the GPU only the polygons' indices. A polygon whose vertices differ
// from its copy (a flickering light, a marked sector) is drawn from its own
// vertices; one that has kept its new vertices for a few frames in a row
// has its copy written again. The places go when the map does (Forget),
// and all at once when kMaxBuffers are full (polygons of a map no longer
// drawn may fill them).
#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "map/Poly.h"

class CDirect3D;
class CVertexBuffer;

class D3DStaticPolys {
public:
    static constexpr int kFirstBufferVertices = 4096;  // vertices of a map's first vertex buffer
    static constexpr int kBufferVertices = 65536;      // of the largest, each one twice the last
    static constexpr int kRewriteAfter = 4;        // frames of changed vertices before the copy follows
    static constexpr int kMaxBuffers = 16;         // the buffers at most (about 75 MB with the GPU copies)

    explicit D3DStaticPolys(CDirect3D* device);
    ~D3DStaticPolys();

    // Where the polygon's vertices are to be drawn from: true with its
    // buffer and first vertex, false when it is drawn from its own vertices
    // this time.
    bool Place(const Poly& poly, CVertexBuffer** buffer, int* first);
    // Every place is given up (the map went).
    void Forget();
    // Vertex buffers in use.
    int Buffers() const { return int(buffers_.size()); }

private:
    struct Entry {
        int buffer, first, count;
        int changedFrames;  // frames in a row its vertices differed from the copy
    };
    bool Allocate(int count, Entry* entry);
    void Write(const Poly& poly, const Entry& entry);

    CDirect3D* device_;
    std::unordered_map<const Poly*, Entry> entries_;
    std::vector<std::unique_ptr<CVertexBuffer>> buffers_;
    int used_ = 0;  // vertices taken in the last buffer
};
