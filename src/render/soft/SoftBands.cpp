#include "render/soft/SoftBands.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Fewer queued polygons than this, and no clear, are drawn by the caller
// alone: waking the workers would cost more than it saves.
constexpr size_t kPolysForThreads = 32;

// How long a worker keeps watching for the next pass before it sleeps. A
// sleeping worker takes from a few hundred microseconds to milliseconds to
// run again on a busy machine, most of a frame's pass; frames come closer
// together than this while the program draws.
constexpr auto kLinger = std::chrono::milliseconds(2);

inline void Pause() {
#if defined(__SSE2__)
    _mm_pause();
#endif
}

// Waits for a count that other running threads are about to complete.
void AwaitCount(const std::atomic<int>& counter, int target) {
    for (int spin = 0; counter.load(std::memory_order_acquire) < target; ++spin)
        if (spin > 64) std::this_thread::yield();
}
}  // namespace

SoftBands::SoftBands() : chunks_(std::make_unique<Chunk[]>(kMaxChunks)) {}

SoftBands::~SoftBands() {
    Flush();
    StopWorkers();
}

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
    Flush();
    StopWorkers();
    count_ = count;
    // The calling thread is one of the threads.
    for (int i = 1; i < count_; ++i) workers_.emplace_back(&SoftBands::Worker, this);
}

void SoftBands::Open(const RasterTarget& target) {
    target_ = &target;
    // Bands of at least 8 rows, eight for each thread so that busy rows
    // share out; runs small enough for eight per thread, sized from the
    // last pass, as a frame's polygon count changes little from the last.
    bandHeight_ = std::max(8, (target.height + count_ * 8 - 1) / (count_ * 8));
    bandCount_ = (target.height + bandHeight_ - 1) / bandHeight_;
    polysPerChunk_ = std::max<int>(8, static_cast<int>(lastQueued_ / (count_ * 8) + 1));
    queued_ = 0;
    filling_ = 0;
    Chunk& first = chunks_[0];
    first.polys.clear();
    first.views.clear();
    first.ready.store(false, std::memory_order_relaxed);
    published_.store(0, std::memory_order_relaxed);
    sealed_.store(false, std::memory_order_relaxed);
    clear_.store(false, std::memory_order_relaxed);
    nextChunk_.store(0, std::memory_order_relaxed);
    nextBand_.store(0, std::memory_order_relaxed);
    bandsDone_.store(0, std::memory_order_relaxed);
    woken_ = false;
    passOpen_ = true;
}

void SoftBands::WakeWorkers() {
    if (woken_ || count_ <= 1) return;
    woken_ = true;
    open_.store(true);
    {
        std::lock_guard<std::mutex> guard(lock_);
        ++generation_;
    }
    wake_.notify_all();
}

void SoftBands::QueueClear(const RasterTarget& target) {
    if (!passOpen_) Open(target);
    clear_.store(true, std::memory_order_release);
    WakeWorkers();
}

void SoftBands::Queue(const RasterTarget& target, const QueuedPoly& item, const float* viewMatrix,
                      const SoftProjection& projection) {
    if (!passOpen_) Open(target);
    Chunk& chunk = chunks_[filling_];
    if (chunk.polys.empty()) chunk.projection = projection;
    if (chunk.views.empty() || std::memcmp(chunk.views.back().data(), viewMatrix, sizeof(float) * 16) != 0) {
        chunk.views.emplace_back();
        std::memcpy(chunk.views.back().data(), viewMatrix, sizeof(float) * 16);
    }
    chunk.polys.push_back(item);
    chunk.polys.back().view = static_cast<uint32_t>(chunk.views.size() - 1);
    ++queued_;
    // The last run of the array takes whatever a crowded pass has left.
    if (static_cast<int>(chunk.polys.size()) >= polysPerChunk_ && filling_ + 1 < kMaxChunks) Publish();
    if (queued_ >= kPolysForThreads) WakeWorkers();
}

void SoftBands::QueuePoly(const RasterTarget& target, const PolyVertex* vertices, int count, const Texture* texture,
                          const float* viewMatrix, const SoftProjection& projection) {
    Queue(target, {vertices, count, texture, nullptr, 0}, viewMatrix, projection);
}

void SoftBands::QueueList(const RasterTarget& target, const PolyListElem* first, const float* viewMatrix,
                          const SoftProjection& projection) {
    if (first) Queue(target, {nullptr, 0, nullptr, first, 0}, viewMatrix, projection);
}

void SoftBands::Publish() {
    ++filling_;
    Chunk& next = chunks_[filling_];
    next.polys.clear();
    next.views.clear();
    next.ready.store(false, std::memory_order_relaxed);
    published_.store(filling_, std::memory_order_release);
    signal_.fetch_add(1);
    if (sleepers_.load() > 0) signal_.notify_all();
}

void SoftBands::SetUpChunk(Chunk& chunk) {
    chunk.setups.clear();
    if (static_cast<int>(chunk.bins.size()) < bandCount_) chunk.bins.resize(bandCount_);
    for (int b = 0; b < bandCount_; ++b) chunk.bins[b].clear();
    chunk.entries = 0;
    for (const QueuedPoly& q : chunk.polys) {
        const float* view = chunk.views[q.view].data();
        if (!q.list) {
            SetUpPoly(chunk, q.vertices, q.count, q.texture, view);
            continue;
        }
        // A list's entries as the caller would draw them one by one.
        for (const PolyListElem* e = q.list; e; e = e->next.get()) {
            ++chunk.entries;
            const Poly& poly = e->poly;
            if (poly.vertexCount > 0 && poly.vertices) SetUpPoly(chunk, poly.vertices.get(), poly.vertexCount, poly.texture, view);
        }
    }
}

void SoftBands::SetUpPoly(Chunk& chunk, const PolyVertex* vertices, int count, const Texture* texture,
                          const float* view) {
    const RasterTarget& target = *target_;
    if (chunk.scratch.size() < static_cast<size_t>(count)) chunk.scratch.resize(count);
    TransformVertices(view, vertices, count, chunk.scratch.data());
    FanTriangles(chunk.scratch.data(), count, chunk.projection, texture,
                 [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& v) {
                     chunk.setups.emplace_back();
                     RasterSetup& s = chunk.setups.back();
                     RasterWalk walk;
                     if (!SetUpTriangle(target, a, b, v, texture, &s) || !StartWalk(s, &walk)) {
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

bool SoftBands::TakeChunk() {
    int c = nextChunk_.load(std::memory_order_relaxed);
    while (c < published_.load(std::memory_order_acquire)) {
        if (nextChunk_.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) {
            SetUpChunk(chunks_[c]);
            chunks_[c].ready.store(true, std::memory_order_release);
            return true;
        }
    }
    return false;
}

void SoftBands::DrawBand(int band) {
    const RasterTarget& t = *target_;
    const int top = band * bandHeight_;
    const int bottom = std::min(top + bandHeight_, t.height);
    // Cleared just before it is drawn, while its rows are still in the
    // cache: a clear of its own would stream the whole frame out to memory
    // and back.
    if (clear_.load(std::memory_order_acquire)) ClearRows(t, top, bottom);
    const int chunkCount = published_.load(std::memory_order_acquire);
    for (int c = 0; c < chunkCount; ++c) {
        const Chunk& chunk = chunks_[c];
        // A run still being set up: help with the others meanwhile.
        while (!chunk.ready.load(std::memory_order_acquire))
            if (!TakeChunk()) Pause();
        for (const BinEntry& e : chunk.bins[band]) {
            RasterWalk walk = e.walk;
            DrawRows(t, chunk.setups[e.setup], &walk, bottom);
        }
    }
}

void SoftBands::DrawBands() {
    for (int b; (b = nextBand_.fetch_add(1, std::memory_order_relaxed)) < bandCount_;) {
        DrawBand(b);
        bandsDone_.fetch_add(1, std::memory_order_release);
    }
}

void SoftBands::Idle(uint32_t seen) {
    // Runs come every few microseconds while the caller queues: spin a
    // little, then give the core away, and only then sleep.
    for (int spin = 0; spin < 256; ++spin) {
        if (signal_.load(std::memory_order_acquire) != seen) return;
        if (spin < 64) Pause();
        else std::this_thread::yield();
    }
    sleepers_.fetch_add(1);
    signal_.wait(seen);
    sleepers_.fetch_sub(1);
}

void SoftBands::RunPass() {
    for (;;) {
        const uint32_t seen = signal_.load();
        if (TakeChunk()) continue;
        if (sealed_.load(std::memory_order_acquire)) break;
        Idle(seen);
    }
    DrawBands();
}

void SoftBands::Worker() {
    uint64_t seen = 0;
    for (;;) {
        // Lingers, giving the core away to anything else that wants it.
        const auto since = std::chrono::steady_clock::now();
        for (int spin = 0; generation_.load() == seen && !stop_.load(); ++spin) {
            if (spin < 64) {
                Pause();
                continue;
            }
            std::this_thread::yield();
            if (std::chrono::steady_clock::now() - since > kLinger) break;
        }
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        // Joins only a pass still under way; the caller does not touch the
        // pass's state until every helper that joined has left.
        inside_.fetch_add(1);
        if (open_.load()) RunPass();
        inside_.fetch_sub(1);
    }
}

int SoftBands::Flush() {
    if (!passOpen_) return 0;
    const int chunkCount = filling_ + (chunks_[filling_].polys.empty() ? 0 : 1);
    published_.store(chunkCount, std::memory_order_release);
    sealed_.store(true, std::memory_order_release);
    signal_.fetch_add(1);
    if (sleepers_.load() > 0) signal_.notify_all();
    RunPass();
    AwaitCount(bandsDone_, bandCount_);
    if (woken_) {
        open_.store(false);
        while (inside_.load() != 0) std::this_thread::yield();
        lastQueued_ = queued_;
    }
    passOpen_ = false;
    int entries = 0;
    for (int c = 0; c < chunkCount; ++c) entries += chunks_[c].entries;
    return entries;
}
