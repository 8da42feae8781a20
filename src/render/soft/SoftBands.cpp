#include "render/soft/SoftBands.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <numeric>

#include "platform/CpuPlacement.h"
#include "platform/ThreadWait.h"
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {
// Fewer queued polygons than this, and no clear, are drawn by the caller
// alone: waking the workers would cost more than it saves.
constexpr size_t kPolysForThreads = 32;

// How long a thread within a pass with nothing to take keeps looking
// before it sleeps until the next run, slice or band is done. Runs come
// every few microseconds while the caller queues, and waking a sleeper
// costs the one who wakes it a call into the system each time; but a
// thread that spins any longer only keeps a core from the one it waits
// for. Between passes the workers sleep at once.
constexpr auto kSpinTime = std::chrono::microseconds(50);

// A slice closes once its triangles hold this many rows, each counted
// with a few more for its set-up: a few microseconds of walking.
constexpr int kSliceRows = 2048;
constexpr int kRowsPerTriangle = 8;
// The entries of the first run; each further run may hold as many more,
// up to the pass's share for a run.
constexpr int kFirstRunEntries = 8;
// The most a thread keeps of the frame's depth.
constexpr size_t kDepthSlotBytes = size_t{2} << 20;

// Moves bytes out to memory with stores that bypass the caches, and
// leaves zeros behind.
void MoveOut(void* to, void* from, size_t bytes) {
    auto* d = static_cast<uint8_t*>(to);
    auto* s = static_cast<uint8_t*>(from);
    size_t i = 0;
#if defined(__SSE2__)
    // The bytes before the destination's first 16-byte boundary go as the
    // tail does, with plain copies.
    i = std::min(bytes, (16 - (reinterpret_cast<uintptr_t>(d) & 15)) & 15);
    std::memcpy(d, s, i);
    std::memset(s, 0, i);
    const __m128i zero = _mm_setzero_si128();
    for (; i + 64 <= bytes; i += 64) {
        auto* from4 = reinterpret_cast<__m128i*>(s + i);
        auto* to4 = reinterpret_cast<__m128i*>(d + i);
        const __m128i a = _mm_loadu_si128(from4), b = _mm_loadu_si128(from4 + 1);
        const __m128i c = _mm_loadu_si128(from4 + 2), e = _mm_loadu_si128(from4 + 3);
        _mm_stream_si128(to4, a);
        _mm_stream_si128(to4 + 1, b);
        _mm_stream_si128(to4 + 2, c);
        _mm_stream_si128(to4 + 3, e);
        _mm_storeu_si128(from4, zero);
        _mm_storeu_si128(from4 + 1, zero);
        _mm_storeu_si128(from4 + 2, zero);
        _mm_storeu_si128(from4 + 3, zero);
    }
#endif
    std::memcpy(d + i, s + i, bytes - i);
    std::memset(s + i, 0, bytes - i);
}

// Moves frame rows top <= r < bottom of one target to another's, leaving
// the first target's rows cleared; the copies are seen by every thread
// once the caller publishes its work done.
void MoveRowsOut(const RasterTarget& from, const RasterTarget& to, int top, int bottom) {
    for (int r = top; r < bottom; ++r) MoveOut(to.rows[r], from.rows[r], static_cast<size_t>(to.width) * 2);
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

// A thread looking for work again and again, for at most kSpinTime.
class Spinner {
public:
    // Pauses a moment; false once the thread has spun kSpinTime since the
    // last Reset.
    bool Pause() {
        if ((++count_ & 63) == 0) {
            const auto now = std::chrono::steady_clock::now();
            if (count_ == 64) since_ = now;
            else if (now - since_ > kSpinTime) return false;
        }
#if defined(__SSE2__)
        _mm_pause();
#endif
        return true;
    }
    void Reset() { count_ = 0; }

private:
    int count_ = 0;
    std::chrono::steady_clock::time_point since_;
};

// Waits for a count that other threads are about to complete; whoever
// completes it notifies.
void AwaitCount(std::atomic<int>& counter, int target) {
    for (Spinner spin; spin.Pause();)
        if (counter.load(std::memory_order_acquire) >= target) return;
    for (int now; (now = counter.load(std::memory_order_acquire)) < target;) WaitWhile(counter, now);
}
}  // namespace

SoftBands::SoftBands()
    : chunks_(std::make_unique<Chunk[]>(kMaxChunks)), threads_(std::make_unique<ThreadRows[]>(kMaxThreads)) {}

SoftBands::~SoftBands() {
    Flush();
    StopWorkers();
}

void SoftBands::StopWorkers() {
    stop_ = true;
    generation_.fetch_add(1);
    WakeAll(generation_);
    for (std::thread& t : workers_) t.join();
    workers_.clear();
    stop_ = false;
}

void SoftBands::SetThreads(int count) {
    if (count < 1) count = 1;
    if (count > kMaxThreads) count = kMaxThreads;
    Flush();
    StopWorkers();
    count_ = count;
    // The calling thread is one of the threads.
    for (int i = 1; i < count_; ++i) workers_.emplace_back(&SoftBands::Worker, this, i);
}

void SoftBands::Open(const RasterTarget& target) {
    // A worker may still be on its way out of the last pass, reading its
    // counters: the pass's state is reset once it has left.
    for (int inside; (inside = inside_.load()) != 0;) WaitWhile(inside_, inside);
    target_ = &target;
    // Bands of at least 8 rows, eight for each thread so that busy rows
    // share out; runs of list entries and polygons small enough for eight
    // per thread, sized from the last pass, as a frame changes little from
    // the last.
    bandHeight_ = std::max(8, (target.height + count_ * 8 - 1) / (count_ * 8));
    bandCount_ = (target.height + bandHeight_ - 1) / bandHeight_;
    OrderBands();
    runEntries_ = std::max<int>(kFirstRunEntries, static_cast<int>(lastQueued_ / (count_ * 8) + 1));
    queued_ = 0;
    filling_ = 0;
    Chunk& first = chunks_[0];
    first.polys.clear();
    first.views.clear();
    first.weight = 0;
    first.ready.store(false, std::memory_order_relaxed);
    published_.store(0, std::memory_order_relaxed);
    sealed_.store(false, std::memory_order_relaxed);
    clear_.store(false, std::memory_order_relaxed);
    nextChunk_.store(0, std::memory_order_relaxed);
    binFrom_.store(0, std::memory_order_relaxed);
    nextBand_.store(0, std::memory_order_relaxed);
    bandsDone_.store(0, std::memory_order_relaxed);
    woken_ = false;
    passOpen_ = true;
}

void SoftBands::WakeWorkers() {
    if (woken_ || count_ <= 1) return;
    woken_ = true;
    // The caller is in the pass from here on, on the processor it queues on.
    threads_[0].cpu.store(CurrentCpu(), std::memory_order_relaxed);
    if (++passes_ == 0) ++passes_;
    openPass_.store(passes_);
    generation_.fetch_add(1);
    // Half the workers; each of them wakes one of the rest (Worker). A
    // wake costs the waker some microseconds and the woken tens before
    // it runs: waking every worker alone would keep the caller from its
    // queue for most of that, waking only one would have the last worker
    // wait for a chain of wake-ups.
    WakeIdle(count_ / 2);
}

void SoftBands::WakeIdle(int count) {
    if (idle_.load() > 0) WakeSome(generation_, count);
}

void SoftBands::OrderBands() {
    if (static_cast<int>(bandCost_.size()) != bandCount_) bandCost_.assign(bandCount_, 0);
    bandOrder_.resize(bandCount_);
    std::iota(bandOrder_.begin(), bandOrder_.end(), 0);
    std::stable_sort(bandOrder_.begin(), bandOrder_.end(), [&](int a, int b) { return bandCost_[a] > bandCost_[b]; });
}

void SoftBands::QueueClear(const RasterTarget& target, uint32_t** depthRows, uint32_t* depthStore) {
    if (!passOpen_) Open(target);
    depthRows_ = depthRows;
    depthStore_ = depthStore;
    clear_.store(true, std::memory_order_release);
    WakeWorkers();
}

int SoftBands::RunLimit() const { return std::min(runEntries_, kFirstRunEntries * (filling_ + 1)); }

void SoftBands::Queue(const RasterTarget& target, const QueuedPoly& item, int weight, const float* viewMatrix,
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
    chunk.weight += weight;
    queued_ += weight;
    // The first runs grow from a few entries: the nearest polygons come
    // first, with the frame's largest triangles, and every band waits for
    // the first run before it draws anything. The last run of the array
    // takes whatever a crowded pass has left.
    if (chunk.weight >= RunLimit() && filling_ + 1 < kMaxChunks) Publish();
    if (queued_ >= kPolysForThreads) WakeWorkers();
}

void SoftBands::QueuePoly(const RasterTarget& target, const PolyVertex* vertices, int count, const Texture* texture,
                          const float* viewMatrix, const SoftProjection& projection) {
    Queue(target, {vertices, count, texture, nullptr, 0}, 1, viewMatrix, projection);
}

void SoftBands::QueueList(const RasterTarget& target, const PolyListElem* first, int length, const float* viewMatrix,
                          const SoftProjection& projection) {
    if (!first) return;
    if (!passOpen_) Open(target);
    // A list goes whole into the run being filled when it fits there, or
    // is no longer than half a run, which then closes a little over full;
    // a longer one is cut into pieces that fill the runs, so that its
    // set-up spreads over every thread whatever the view (the array's last
    // run takes the rest whole). Only the entries before the last cut are
    // walked here.
    for (;;) {
        const int room = std::max(1, RunLimit() - chunks_[filling_].weight);
        if (length <= room || length <= runEntries_ / 2 || filling_ + 1 >= kMaxChunks) {
            Queue(target, {nullptr, 0, nullptr, first, 0}, std::max(length, 1), viewMatrix, projection);
            return;
        }
        const PolyListElem* e = first;
        int n = 0;
        for (; e && n < room; e = e->next.get()) ++n;
        if (!e) {  // shorter than it said: the rest is the last piece
            Queue(target, {nullptr, 0, nullptr, first, 0}, n, viewMatrix, projection);
            return;
        }
        Queue(target, {nullptr, n, nullptr, first, 0}, n, viewMatrix, projection);
        first = e;
        length -= n;
    }
}

void SoftBands::Publish() {
    ++filling_;
    Chunk& next = chunks_[filling_];
    next.polys.clear();
    next.views.clear();
    next.weight = 0;
    next.ready.store(false, std::memory_order_relaxed);
    published_.store(filling_, std::memory_order_release);
    Signal();
}

void SoftBands::Signal() {
    signal_.fetch_add(1);
    if (sleepers_.load() > 0) WakeAll(signal_);
}

void SoftBands::Sleep(uint32_t seen) {
    sleepers_.fetch_add(1);
    WaitWhile(signal_, seen);
    sleepers_.fetch_sub(1);
}

template <class Done>
void SoftBands::HelpUntil(Done done) {
    for (Spinner spin;;) {
        const uint32_t seen = signal_.load();
        if (done()) return;
        if (TakeWork()) {
            spin.Reset();
        } else if (!spin.Pause()) {
            Sleep(seen);
            spin.Reset();
        }
    }
}

void SoftBands::SetUpChunk(Chunk& chunk) {
    chunk.setups.clear();
    chunk.starts.clear();
    chunk.entries = 0;
    for (const QueuedPoly& q : chunk.polys) {
        const float* view = chunk.views[q.view].data();
        if (!q.list) {
            SetUpPoly(chunk, q.vertices, q.count, q.texture, view);
            continue;
        }
        // A list's entries as the caller would draw them one by one.
        int left = q.count > 0 ? q.count : -1;
        for (const PolyListElem* e = q.list; e && left != 0; e = e->next.get(), --left) {
            ++chunk.entries;
            const Poly& poly = e->poly;
            if (poly.vertexCount > 0 && poly.vertices) SetUpPoly(chunk, poly.vertices.get(), poly.vertexCount, poly.texture, view);
        }
    }
    CutSlices(chunk);
}

void SoftBands::SetUpPoly(Chunk& chunk, const PolyVertex* vertices, int count, const Texture* texture,
                          const float* view) {
    const RasterTarget& target = *target_;
    if (chunk.scratch.size() < static_cast<size_t>(count)) chunk.scratch.resize(count);
    TransformVertices(view, vertices, count, chunk.scratch.data());
    FanTriangles(chunk.scratch.data(), count, chunk.projection, texture,
                 [&](const RasterVertex& a, const RasterVertex& b, const RasterVertex& v) {
                     // Most triangles of a long view draw nothing: only the
                     // others are stored.
                     RasterSetup setup;
                     RasterWalk start;
                     if (!SetUpTriangle(target, a, b, v, texture, &setup) || !StartWalk(setup, &start) ||
                         start.y >= target.height)
                         return;
                     chunk.setups.push_back(setup);
                     chunk.starts.push_back(start);
                 });
}

void SoftBands::CutSlices(Chunk& chunk) {
    const int height = target_->height;
    const int count = static_cast<int>(chunk.setups.size());
    int slices = 0;
    for (int first = 0; first < count;) {
        int end = first, rows = 0;
        while (end < count && rows < kSliceRows) {
            rows += std::min(chunk.setups[end].v[2].sy, height) - chunk.starts[end].y + kRowsPerTriangle;
            ++end;
        }
        if (slices == static_cast<int>(chunk.slices.size())) chunk.slices.push_back(std::make_unique<Slice>());
        Slice& slice = *chunk.slices[slices++];
        slice.first = first;
        slice.end = end;
        slice.ready.store(false, std::memory_order_relaxed);
        first = end;
    }
    chunk.sliceCount = slices;
    chunk.nextSlice.store(0, std::memory_order_relaxed);
}

void SoftBands::BinSlice(const Chunk& chunk, Slice& slice) {
    const int last = target_->height;
    if (static_cast<int>(slice.bins.size()) < bandCount_) slice.bins.resize(bandCount_);
    for (int b = 0; b < bandCount_; ++b) slice.bins[b].clear();
    for (int i = slice.first; i < slice.end; ++i) {
        const RasterSetup& s = chunk.setups[i];
        RasterWalk walk = chunk.starts[i];
        const int bottom = std::min(s.v[2].sy, last);
        for (int band = walk.y / bandHeight_; band < bandCount_; ++band) {
            int top = band * bandHeight_;
            if (top >= bottom || !WalkTo(s, &walk, top)) break;
            slice.bins[band].push_back({static_cast<uint32_t>(i), walk});
        }
    }
    slice.ready.store(true, std::memory_order_release);
    Signal();
}

bool SoftBands::TakeWork() { return TakeSlice() || TakeChunk(); }

bool SoftBands::TakeSlice() {
    const int published = published_.load(std::memory_order_acquire);
    for (int c = binFrom_.load(std::memory_order_relaxed); c < published; ++c) {
        Chunk& chunk = chunks_[c];
        if (!chunk.ready.load(std::memory_order_acquire)) return false;
        if (chunk.nextSlice.load(std::memory_order_relaxed) < chunk.sliceCount) {
            const int s = chunk.nextSlice.fetch_add(1, std::memory_order_relaxed);
            if (s < chunk.sliceCount) {
                BinSlice(chunk, *chunk.slices[s]);
                return true;
            }
        }
        // Every slice of this run is taken: later scans start past it.
        int from = c;
        binFrom_.compare_exchange_strong(from, c + 1, std::memory_order_relaxed);
    }
    return false;
}

bool SoftBands::TakeChunk() {
    int c = nextChunk_.load(std::memory_order_relaxed);
    while (c < published_.load(std::memory_order_acquire)) {
        if (nextChunk_.compare_exchange_weak(c, c + 1, std::memory_order_relaxed)) {
            SetUpChunk(chunks_[c]);
            chunks_[c].ready.store(true, std::memory_order_release);
            Signal();
            return true;
        }
    }
    return false;
}

RasterTarget& SoftBands::BandTarget(int self, int top, int bottom) {
    ThreadRows& b = threads_[self];
    const RasterTarget& t = *target_;
    // Rows a whole number of cache lines long, 64-byte aligned.
    const size_t framePitch = (static_cast<size_t>(t.width) * 2 + 63) & ~size_t{63};
    const size_t depthPitch = (static_cast<size_t>(t.width) * 4 + 63) & ~size_t{63};
    // As many bands' depth as the thread's share and one more, within
    // kDepthSlotBytes; its further bands keep their depth in the frame's
    // store.
    const size_t slotBytes = depthPitch * bandHeight_;
    const int share = (bandCount_ + count_ - 1) / count_ + 1;
    const int slots = static_cast<int>(std::min<size_t>(share, kDepthSlotBytes / slotBytes));
    const size_t bytes = framePitch * bandHeight_ + slotBytes * slots + 64;
    // The frame rows are clear between bands (each band's are moved out,
    // leaving zeros); a new layout starts them clear.
    if (b.bytes < bytes || b.width != t.width || b.height != bandHeight_ || b.slots != slots) {
        if (b.bytes < bytes) b.store = std::make_unique<uint8_t[]>(bytes);
        b.bytes = std::max(b.bytes, bytes);
        std::memset(b.store.get(), 0, b.bytes);
        b.width = t.width;
        b.height = bandHeight_;
        b.slots = slots;
    }
    if (static_cast<int>(b.rows.size()) < t.height) b.rows.resize(t.height);
    uint8_t* base = b.store.get() + (64 - (reinterpret_cast<uintptr_t>(b.store.get()) & 63)) % 64;
    uint8_t* slot = b.slotsUsed < slots ? base + framePitch * bandHeight_ + slotBytes * b.slotsUsed++ : nullptr;
    for (int r = top; r < bottom; ++r) {
        b.rows[r] = reinterpret_cast<uint16_t*>(base + framePitch * (r - top));
        uint32_t* depth = slot ? reinterpret_cast<uint32_t*>(slot + depthPitch * (r - top))
                               : depthStore_ + static_cast<size_t>(r) * t.width;
        std::memset(depth, 0, static_cast<size_t>(t.width) * 4);
        depthRows_[r] = depth;
    }
    b.target = t;
    b.target.rows = b.rows.data();
    b.target.depth = depthRows_;
    return b.target;
}

void SoftBands::DrawBand(int band, int self) {
    const RasterTarget& frame = *target_;
    const int top = band * bandHeight_;
    const int bottom = std::min(top + bandHeight_, frame.height);
    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    Clock::duration waited{};
    // A run or slice still being set up: help with the others meanwhile.
    auto await = [&](const std::atomic<bool>& ready) {
        if (ready.load(std::memory_order_acquire)) return;
        const auto from = Clock::now();
        HelpUntil([&] { return ready.load(std::memory_order_acquire); });
        waited += Clock::now() - from;
    };
    // On a cleared frame the band is drawn in the thread's own rows, clear
    // and in its cache: its frame rows are then moved out to the frame,
    // whose rows are only written, never fetched, and its depth stays in
    // the thread's rows, where the frame's depth rows now point. Otherwise
    // it is drawn in place.
    const bool cleared = clear_.load(std::memory_order_acquire);
    const RasterTarget& t = cleared ? BandTarget(self, top, bottom) : frame;
    const int chunkCount = published_.load(std::memory_order_acquire);
    for (int c = 0; c < chunkCount; ++c) {
        const Chunk& chunk = chunks_[c];
        await(chunk.ready);
        for (int s = 0; s < chunk.sliceCount; ++s) {
            const Slice& slice = *chunk.slices[s];
            await(slice.ready);
            for (const BinEntry& e : slice.bins[band]) {
                RasterWalk walk = e.walk;
                DrawRows(t, chunk.setups[e.setup], &walk, bottom);
            }
        }
    }
    if (!cleared) return;
    MoveRowsOut(t, frame, top, bottom);
    // What the band cost orders the next passes' bands.
    bandCost_[band] = std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - start - waited).count();
}

void SoftBands::DrawBands(int self) {
    for (int n; (n = nextBand_.fetch_add(1, std::memory_order_relaxed)) < bandCount_;) {
        DrawBand(bandOrder_[n], self);
        if (bandsDone_.fetch_add(1, std::memory_order_release) + 1 == bandCount_) WakeAll(bandsDone_);
    }
}

void SoftBands::Spread(int self) {
    ThreadRows& me = threads_[self];
    const int mine = CurrentCpu();
    me.cpu.store(mine, std::memory_order_relaxed);
    if (mine < 0) return;
    bool shared = false;
    for (int t = 0; t < count_; ++t) shared |= t != self && threads_[t].cpu.load(std::memory_order_relaxed) == mine;
    const auto now = std::chrono::steady_clock::now();
    if (!shared || now - me.lastMove < std::chrono::milliseconds(1)) return;
    me.lastMove = now;
    std::vector<int> busy;
    for (int t = 0; t < count_; ++t) busy.push_back(threads_[t].cpu.load(std::memory_order_relaxed));
    if (MoveOffCpus(busy, self)) me.cpu.store(CurrentCpu(), std::memory_order_relaxed);
}

void SoftBands::RunPass(int self) {
    if (self != 0) Spread(self);
    threads_[self].slotsUsed = 0;
    // Runs come every few microseconds while the caller queues; set-up
    // left once the queue is closed is taken while waiting in the bands.
    HelpUntil([&] { return sealed_.load(std::memory_order_acquire); });
    DrawBands(self);
    if (self != 0) threads_[self].cpu.store(-1, std::memory_order_relaxed);
}

void SoftBands::Worker(int self) {
    uint32_t seen = 0, joined = 0;
    for (;;) {
        if (generation_.load() == seen && !stop_.load()) {
            idle_.fetch_add(1);
            while (generation_.load() == seen && !stop_.load()) WaitWhile(generation_, seen);
            idle_.fetch_sub(1);
        }
        if (stop_.load()) return;
        seen = generation_.load();
        // Woken for a pass: one more sleeper is this worker's to wake
        // before it sets to work.
        WakeIdle(1);
        // Joins only a pass still under way, and each pass once; the
        // caller does not reset the pass's state until every helper that
        // joined has left.
        inside_.fetch_add(1);
        const uint32_t pass = openPass_.load();
        if (pass != 0 && pass != joined) {
            joined = pass;
            RunPass(self);
        }
        if (inside_.fetch_sub(1) == 1) WakeAll(inside_);
    }
}

int SoftBands::Flush() {
    if (!passOpen_) return 0;
    const int chunkCount = filling_ + (chunks_[filling_].polys.empty() ? 0 : 1);
    published_.store(chunkCount, std::memory_order_release);
    sealed_.store(true, std::memory_order_release);
    Signal();
    RunPass(0);
    AwaitCount(bandsDone_, bandCount_);
    // Helpers still inside are waited for when the next pass opens.
    if (woken_) {
        openPass_.store(0);
        threads_[0].cpu.store(-1, std::memory_order_relaxed);
        lastQueued_ = queued_;
    }
    passOpen_ = false;
    int entries = 0;
    for (int c = 0; c < chunkCount; ++c) entries += chunks_[c].entries;
    return entries;
}
