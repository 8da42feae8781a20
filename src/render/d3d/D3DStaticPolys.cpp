/*
 * Keeps copies of polygons' vertices in device vertex buffers, so that a polygon can be drawn by a
 * buffer and a first vertex. Place looks a polygon up by its address: a new one gets a range from
 * Allocate and its data from Write, a known one is compared byte by byte with its copy. Ranges
 * come from the last buffer only and are given back all together, by Forget.
 */
#include "render/d3d/D3DStaticPolys.h"

#include <algorithm>
#include <cstring>

#include "render/dx/Direct3D.h"
#include "render/dx/VertexBuffer.h"

static_assert(sizeof(PolyVertex) == sizeof(DxVertex), "polygon vertices are the device's vertex format");

D3DStaticPolys::D3DStaticPolys(CDirect3D* device) : device_(device) {}
D3DStaticPolys::~D3DStaticPolys() = default;

void D3DStaticPolys::Forget() {
    entries_.clear();
    buffers_.clear();
    used_ = 0;
}

bool D3DStaticPolys::Allocate(int count, Entry* entry) {
    if (count <= 0 || count > kBufferVertices) return false;
    if (buffers_.empty() || used_ + count > buffers_.back()->Capacity()) {
        // Full: polygons no longer drawn (a map loaded where the last one
        // was) may hold most of it, so it all starts again.
        if (int(buffers_.size()) >= kMaxBuffers) Forget();
        // A small map takes a small buffer, a large one buffers of the most.
        int capacity = buffers_.empty() ? kFirstBufferVertices : 2 * buffers_.back()->Capacity();
        // The maximum lets one large polygon fit: a first request of 5000 vertices turns 4096 into
        // 5000, and the next buffer then gets 10000.
        capacity = std::max(std::min(capacity, kBufferVertices), count);
        auto made = std::make_unique<CVertexBuffer>(device_, capacity);
        if (!made->Ready()) return false;
        buffers_.push_back(std::move(made));
        used_ = 0;
    }
    *entry = {int(buffers_.size()) - 1, used_, count, 0};
    used_ += count;
    return true;
}

void D3DStaticPolys::Write(const Poly& poly, const Entry& entry) {
    CVertexBuffer& buffer = *buffers_[size_t(entry.buffer)];
    std::memcpy(buffer.Lock() + entry.first, poly.vertices.get(), size_t(entry.count) * sizeof(DxVertex));
    buffer.Unlock(entry.first, entry.count);
}

bool D3DStaticPolys::Place(const Poly& poly, CVertexBuffer** buffer, int* first) {
    const int count = poly.vertexCount;
    // maxVertices is 0 on a device whose set-up failed, so every polygon is refused there.
    if (count <= 0 || count >= device_->maxVertices || !poly.vertices) return false;
    auto found = entries_.find(&poly);
    if (found == entries_.end() || found->second.count != count) {
        // New, or its vertex count changed: a new place.
        Entry entry;
        if (!Allocate(count, &entry)) return false;
        // Allocate may have emptied entries_ through Forget, so found is taken afresh from the
        // insert.
        found = entries_.insert_or_assign(&poly, entry).first;
        Write(poly, entry);
    } else {
        Entry& entry = found->second;
        const DxVertex* copy = buffers_[size_t(entry.buffer)]->Lock() + entry.first;
        if (std::memcmp(copy, poly.vertices.get(), size_t(count) * sizeof(DxVertex)) != 0) {
            // With kRewriteAfter at 4, three differing calls in a row return false and the fourth
            // rewrites the copy; a match in between restarts the count.
            if (++entry.changedFrames < kRewriteAfter) return false;
            Write(poly, entry);
        }
        entry.changedFrames = 0;
    }
    *buffer = buffers_[size_t(found->second.buffer)].get();
    *first = found->second.first;
    return true;
}
