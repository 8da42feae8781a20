#include "render/soft/SoftBands.h"

#include <algorithm>
#include <cstring>

namespace {
// Fewer queued polygons than this are drawn by the caller alone: waking the
// workers would cost more than it saves.
constexpr size_t kPolysForThreads = 32;
}  // namespace

SoftBands::~SoftBands() { StopWorkers(); }

void SoftBands::StopWorkers() {
    {
        std::lock_guard<std::mutex> guard(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stop_ = false;
}

void SoftBands::SetThreads(int count) {
    if (count < 1) count = 1;
    if (count > 64) count = 64;
    StopWorkers();
    polys_.clear();
    vertices_.clear();
    views_.clear();
    count_ = count;
    // The calling thread is one of the threads.
    for (int i = 1; i < count_; ++i) workers_.emplace_back(&SoftBands::Worker, this);
}

void SoftBands::QueuePoly(const PolyVertex* vertices, int count, const Texture* texture, const float* viewMatrix,
                          const SoftProjection& projection) {
    if (views_.empty() || std::memcmp(views_.back().data(), viewMatrix, sizeof(float) * 16) != 0) {
        views_.emplace_back();
        std::memcpy(views_.back().data(), viewMatrix, sizeof(float) * 16);
    }
    projection_ = projection;
    polys_.push_back({static_cast<uint32_t>(vertices_.size()), count, texture, static_cast<uint32_t>(views_.size() - 1)});
    vertices_.insert(vertices_.end(), vertices, vertices + count);
}

void SoftBands::SetUpChunk(int c) {
    Chunk& chunk = chunks_[c];
    chunk.setups.clear();
    if (static_cast<int>(chunk.bins.size()) < bandCount_) chunk.bins.resize(bandCount_);
    for (int b = 0; b < bandCount_; ++b) chunk.bins[b].clear();
    const RasterTarget& target = *target_;
    const size_t end = std::min(polys_.size(), static_cast<size_t>(c + 1) * polysPerChunk_);
    for (size_t p = static_cast<size_t>(c) * polysPerChunk_; p < end; ++p) {
        const QueuedPoly& q = polys_[p];
        if (chunk.scratch.size() < static_cast<size_t>(q.count)) chunk.scratch.resize(q.count);
        TransformVertices(views_[q.view].data(), &vertices_[q.firstVertex], q.count, chunk.scratch.data());
        FanTriangles(chunk.scratch.data(), q.count, projection_, q.texture,
                     [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& v) {
                         chunk.setups.emplace_back();
                         RasterSetup& s = chunk.setups.back();
                         RasterWalk walk;
                         if (!SetUpTriangle(target, a, b, v, q.texture, &s) || !StartWalk(s, &walk)) {
                             chunk.setups.pop_back();
                             return;
                         }
                         const uint32_t index = static_cast<uint32_t>(chunk.setups.size() - 1);
                         const int last = std::min(s.v[2].sy, target.height);
                         bool entered = false;
                         for (int band = walk.y / bandHeight_; band < bandCount_; ++band) {
                             int top = band * bandHeight_;
                             if (top >= last || !WalkTo(s, &walk, top)) break;
                             chunk.bins[band].push_back({index, walk});
                             entered = true;
                         }
                         if (!entered) chunk.setups.pop_back();
                     });
    }
}

void SoftBands::DrawBand(int band) {
    const RasterTarget& t = *target_;
    const int top = band * bandHeight_;
    const int bottom = std::min(top + bandHeight_, t.height);
    if (clearPending_) ClearRows(t, top, bottom);
    for (int c = 0; c < chunkCount_; ++c) {
        const Chunk& chunk = chunks_[c];
        for (const BinEntry& e : chunk.bins[band]) {
            RasterWalk walk = e.walk;
            DrawRows(t, chunk.setups[e.setup], &walk, bottom);
        }
    }
}

namespace {
// Waits for a count that other running threads are about to complete.
void AwaitCount(const std::atomic<int>& counter, int target) {
    for (int spin = 0; counter.load(std::memory_order_acquire) < target; ++spin)
        if (spin > 64) std::this_thread::yield();
}
}  // namespace

void SoftBands::RunPhases() {
    for (int c; (c = nextChunk_.fetch_add(1, std::memory_order_relaxed)) < chunkCount_;) {
        SetUpChunk(c);
        chunksDone_.fetch_add(1, std::memory_order_release);
    }
    AwaitCount(chunksDone_, chunkCount_);
    for (int b; (b = nextBand_.fetch_add(1, std::memory_order_relaxed)) < bandCount_;) {
        DrawBand(b);
        bandsDone_.fetch_add(1, std::memory_order_release);
    }
}

void SoftBands::Worker() {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        // Joins only a flush still under way; the caller does not touch the
        // flush's state until every helper that joined has left.
        inside_.fetch_add(1);
        if (open_.load()) RunPhases();
        inside_.fetch_sub(1);
    }
}

void SoftBands::Flush(const RasterTarget& target) {
    if (Empty()) return;
    target_ = &target;
    const bool together = count_ > 1 && (polys_.size() >= kPolysForThreads || clearPending_);
    const int threads = together ? count_ : 1;
    // Bands of at least 8 rows, eight for each thread so that busy rows
    // share out; runs of polygons small enough for eight per thread.
    bandHeight_ = std::max(8, (target.height + threads * 8 - 1) / (threads * 8));
    bandCount_ = (target.height + bandHeight_ - 1) / bandHeight_;
    polysPerChunk_ = std::max<int>(8, static_cast<int>(polys_.size() / (threads * 8) + 1));
    chunkCount_ = static_cast<int>((polys_.size() + polysPerChunk_ - 1) / polysPerChunk_);
    if (static_cast<int>(chunks_.size()) < chunkCount_) chunks_.resize(chunkCount_);
    nextChunk_.store(0, std::memory_order_relaxed);
    nextBand_.store(0, std::memory_order_relaxed);
    chunksDone_.store(0, std::memory_order_relaxed);
    bandsDone_.store(0, std::memory_order_relaxed);
    if (together) {
        open_.store(true);
        {
            std::lock_guard<std::mutex> guard(lock_);
            ++generation_;
        }
        wake_.notify_all();
    }
    RunPhases();
    AwaitCount(bandsDone_, bandCount_);
    if (together) {
        open_.store(false);
        while (inside_.load() != 0) std::this_thread::yield();
    }
    polys_.clear();
    vertices_.clear();
    views_.clear();
    clearPending_ = false;
}
