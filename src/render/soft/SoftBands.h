// Row-band drawing of the software rasteriser. Polygons are queued in
// submission order into runs (with the view they were drawn from; their
// vertices are read where they are, so they must stay as they are until
// the flush). Runs are filled by list entries and polygons, each run
// holding about an eighth of a thread's share of the last pass, a list
// longer than that cut into pieces by its length, so that set-up spreads
// over every thread whatever the view. The first runs are smaller: the
// nearest polygons come first, with the frame's largest triangles, and
// every band needs them before anything else.
// A pass opens at the frame's clear, or once enough polygons wait, and
// wakes the workers, which sleep between passes: the caller wakes half of
// them, and each of those one more, so that the caller soon goes on
// queueing and the waking spreads over the threads; while the caller is still
// queueing they already set up each finished run: every polygon
// transformed, cut and fanned, each triangle set up once. A run's
// triangles are then cut into slices by the rows they hold, and any
// thread walks a slice's triangles down to the first row of every band
// they reach, entering them in those bands' bins with the walk as it
// stands there. The flush closes the queue and the
// caller joins in: bands of rows are taken in turn, those that cost the
// most in the last cleared pass first, so that the pass ends on cheap
// ones and no thread is left drawing a costly band while the others stand
// idle; each draws its bins in
// submission order, from the stored walks, run by run as each run is
// binned. On a cleared frame a band is drawn in rows of the thread's own,
// which stay in its cache: its frame rows are then moved out to the frame,
// whose rows are only written, never fetched, leaving them clear for the
// thread's next band; its depth rows stay where they are, and the frame's
// depth rows point at them. A pass without a clear draws in place.
// Every triangle is walked with the very steps of the single pass, and no
// band writes outside its rows, so the frame and depth are that pass's.
// Work is handed out by counters, never by waiting for every thread: a
// worker the system has not scheduled yet simply finds less to do. A
// thread that finds nothing to take spins a moment, then sleeps until
// the next run, slice or band is done. The flush returns once every band
// is drawn; a worker still on its way out is waited for only when the
// next pass opens.
#pragma once

#include <array>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "map/Poly.h"
#include "render/soft/SoftProject.h"
#include "render/soft/SoftRaster.h"

class SoftBands {
public:
    SoftBands();
    ~SoftBands();
    SoftBands(const SoftBands&) = delete;
    SoftBands& operator=(const SoftBands&) = delete;

    // 1 (or less): no queue, the caller rasterises at once.
    void SetThreads(int count);
    int Threads() const { return count_; }
    bool Active() const { return count_ > 1; }

    // The target and projection stay the same until the next flush; what
    // the workers read of the target (rows, shade tables) and the vertices
    // themselves must not change before it either.
    void QueuePoly(const RasterTarget& target, const PolyVertex* vertices, int count, const Texture* texture,
                   const float* viewMatrix, const SoftProjection& projection);
    // Every entry of a list from `first` on, as QueuePoly of each would; the
    // set-up threads walk the list, and the list stays as it is until the
    // flush. `length`, the list's entries as far as the caller knows, only
    // decides how the list is cut.
    void QueueList(const RasterTarget& target, const PolyListElem* first, int length, const float* viewMatrix,
                   const SoftProjection& projection);
    // The frame and depth rows are cleared to 0 before anything queued
    // is drawn: each band is drawn in cleared rows of its thread's own,
    // then its frame rows are moved out over the frame's. Its depth rows
    // mostly stay with the thread: `depthRows` (the target's depth rows)
    // are pointed at them, or else at their rows in `depthStore` (width x
    // height values). They stay valid until the bands are destroyed and
    // hold the frame's depth until the next clear.
    void QueueClear(const RasterTarget& target, uint32_t** depthRows, uint32_t* depthStore);
    bool Empty() const { return !passOpen_; }
    // Clears when asked, then draws and empties the queue; gives the number
    // of list entries it walked.
    int Flush();

private:
    // A polygon, or with `list` a list's entries from there on: `count` of
    // them, or with 0 all to its end.
    struct QueuedPoly {
        const PolyVertex* vertices;  // the caller's, unchanged until the flush
        int32_t count;
        const Texture* texture;
        const PolyListElem* list;
        uint32_t view;  // index in its run's views
    };
    struct BinEntry {
        uint32_t setup;  // index in its run's setups
        RasterWalk walk; // at the band's first row the triangle draws
    };
    // A slice of a run's triangles, walked down and entered in the bands'
    // bins by one thread. A run's near polygons can hold most of a frame's
    // tall triangles, and walking each down its rows is what set-up costs:
    // slices share that out, cut by the rows they hold.
    struct Slice {
        int first = 0, end = 0;  // setups of the run
        std::vector<std::vector<BinEntry>> bins;  // one per band
        std::atomic<bool> ready{false};  // binned
    };
    // One run of polygons: filled by the caller, then set up by one thread
    // and binned in slices by any. The caller's part and the set-up's part
    // sit on cache lines of their own, so that filling one run never
    // stalls the threads on the others.
    struct alignas(64) Chunk {
        std::vector<QueuedPoly> polys;
        int weight = 0;  // list entries and polygons queued
        std::vector<std::array<float, 16>> views;
        SoftProjection projection;
        alignas(64) std::vector<RasterSetup> setups;
        std::vector<RasterWalk> starts;  // each setup's walk at its first row on screen
        std::vector<std::unique_ptr<Slice>> slices;  // the first sliceCount are this pass's
        int sliceCount = 0;
        std::vector<SoftCameraVertex> scratch;
        int entries = 0;                 // list entries walked
        std::atomic<bool> ready{false};  // set up and cut into slices
        alignas(64) std::atomic<int> nextSlice{0};
    };
    // A thread's own: the processor it runs the pass on (-1 outside a
    // pass, so that only the threads of this pass count), and its rows for a
    // band drawn on a cleared frame, with a target whose rows of that band
    // point at them.
    struct alignas(64) ThreadRows {
        std::atomic<int> cpu{-1};
        std::chrono::steady_clock::time_point lastMove;
        std::unique_ptr<uint8_t[]> store;  // a band's frame rows, then depth slots
        size_t bytes = 0;
        int width = 0, height = 0, slots = 0;  // of the layout in store
        int slotsUsed = 0;                     // this pass
        std::vector<uint16_t*> rows;
        RasterTarget target;
    };
    void Open(const RasterTarget& target);
    void Publish();
    void WakeWorkers();
    // Wakes up to `count` workers asleep between passes.
    void WakeIdle(int count);
    void Worker(int self);
    // Takes the pass's work as it comes until every band is handed out.
    void RunPass(int self);
    // Tells threads asleep within the pass that work was published or done.
    void Signal();
    // Sleeps until a Signal after `seen` (signal_'s value).
    void Sleep(uint32_t seen);
    // Takes work until done() holds, spinning a moment when there is none,
    // then sleeping.
    template <class Done>
    void HelpUntil(Done done);
    // Moves a worker found on the same processor as another of the pass's
    // threads onto one of its own (at most once a millisecond): the two
    // would otherwise take turns there while other processors stand idle.
    void Spread(int self);
    // Sets up a run or bins a slice, earlier runs' slices first; false
    // when nothing is left to take for now.
    bool TakeWork();
    bool TakeChunk();
    bool TakeSlice();
    void CutSlices(Chunk& chunk);
    void BinSlice(const Chunk& chunk, Slice& slice);
    // Takes bands in turn until every one is handed out; `self` numbers
    // the thread (0 the caller).
    void DrawBands(int self);
    // Queues an item of `weight` entries into the run being filled, and
    // closes the run once full.
    void Queue(const RasterTarget& target, const QueuedPoly& item, int weight, const float* viewMatrix,
               const SoftProjection& projection);
    // The entries the run being filled holds when full.
    int RunLimit() const;
    void SetUpChunk(Chunk& chunk);
    void SetUpPoly(Chunk& chunk, const PolyVertex* vertices, int count, const Texture* texture, const float* view);
    // Draws one band and notes what it cost, less the time it waited for
    // set-up.
    void DrawBand(int band, int self);
    // The order bands are handed out in: costliest first by the last
    // cleared pass of the same bands, else top to bottom.
    void OrderBands();
    // Thread `self`'s rows standing in for frame rows top <= r < bottom.
    RasterTarget& BandTarget(int self, int top, int bottom);
    void StopWorkers();

    int count_ = 1;
    std::vector<std::thread> workers_;
    // Of the pass the workers may join; workers sleep on it between passes.
    std::atomic<uint32_t> generation_{0};
    std::atomic<bool> stop_{false};
    // The number of the pass that still takes helpers, 0 when none does;
    // a worker joins each pass once.
    std::atomic<uint32_t> openPass_{0};
    uint32_t passes_ = 0;
    std::atomic<int> inside_{0};     // helpers within a pass
    std::atomic<int> idle_{0};       // workers asleep between passes
    bool woken_ = false;             // this pass's helpers were called

    // The pass: its runs (a fixed array, so that the caller can fill one
    // while workers read the others), how many are complete, whether the
    // queue is closed. What the caller writes while queueing and each
    // counter the workers write have cache lines of their own.
    static constexpr int kMaxChunks = 512;
    static constexpr int kMaxThreads = 64;
    std::unique_ptr<Chunk[]> chunks_;
    std::unique_ptr<ThreadRows[]> threads_;  // one per thread
    const RasterTarget* target_ = nullptr;
    uint32_t** depthRows_ = nullptr;  // of a cleared pass
    uint32_t* depthStore_ = nullptr;
    int bandCount_ = 0, bandHeight_ = 1;
    alignas(64) bool passOpen_ = false;
    size_t queued_ = 0;        // list entries and polygons this pass
    size_t lastQueued_ = 0;    // in the last pass that woke the workers
    int filling_ = 0;          // the run the caller fills
    int runEntries_ = 8;       // a full run's entries, from the last pass
    alignas(64) std::atomic<int> published_{0};  // runs complete; final once sealed_
    std::atomic<bool> sealed_{false};
    std::atomic<bool> clear_{false};
    // Bumped at every publication, run set up, slice binned and at the
    // seal, for threads asleep within a pass.
    alignas(64) std::atomic<uint32_t> signal_{0};
    alignas(64) std::atomic<int> sleepers_{0};
    alignas(64) std::atomic<int> nextChunk_{0};
    alignas(64) std::atomic<int> binFrom_{0};  // runs before it have every slice taken
    // Each band's cost in nanoseconds, written by the thread that drew it
    // and read at the next pass's opening; the order bands go out in.
    std::vector<int64_t> bandCost_;
    std::vector<int> bandOrder_;
    alignas(64) std::atomic<int> nextBand_{0};
    alignas(64) std::atomic<int> bandsDone_{0};
};
