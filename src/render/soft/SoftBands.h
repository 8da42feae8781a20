// Row-band drawing of the software rasteriser. Polygons are queued in
// submission order (their vertices copied, with the view they were drawn
// from); a flush runs in two phases on all threads at once:
//   1. set-up: runs of consecutive polygons are taken in turn; each is
//      transformed, cut and fanned, each triangle set up once, walked down
//      to the first row of every band it reaches, and entered in those
//      bands' bins with the walk as it stands there;
//   2. pixels: bands of rows are taken in turn; each draws its bins in
//      submission order, from the stored walks.
// Every triangle is walked with the very steps of the single pass, and no
// band writes outside its rows, so the frame and depth are that pass's.
// Work is handed out by counters, never by waiting for every thread: a
// worker the system has not scheduled yet simply finds less to do.
#pragma once

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <cstdint>
#include <memory>
#include <thread>
#include <vector>

#include "map/Poly.h"
#include "render/soft/SoftProject.h"
#include "render/soft/SoftRaster.h"

class SoftBands {
public:
    SoftBands() = default;
    ~SoftBands();
    SoftBands(const SoftBands&) = delete;
    SoftBands& operator=(const SoftBands&) = delete;

    // 1 (or less): no queue, the caller rasterises at once.
    void SetThreads(int count);
    int Threads() const { return count_; }
    bool Active() const { return count_ > 1; }

    // The projection is the same for every polygon until the next flush.
    void QueuePoly(const PolyVertex* vertices, int count, const Texture* texture, const float* viewMatrix,
                   const SoftProjection& projection);
    // The frame and depth rows are cleared to 0 by the bands, first thing at
    // the next flush.
    void QueueClear() { clearPending_ = true; }
    bool Empty() const { return polys_.empty() && !clearPending_; }
    // Clears when asked, then draws and empties the queue.
    void Flush(const RasterTarget& target);

private:
    struct QueuedPoly {
        uint32_t firstVertex;
        int32_t count;
        const Texture* texture;
        uint32_t view;
    };
    struct BinEntry {
        uint32_t setup;  // index in its chunk's setups
        RasterWalk walk; // at the band's first row the triangle draws
    };
    // Phase 1's output for one run of polygons.
    struct Chunk {
        std::vector<RasterSetup> setups;
        std::vector<std::vector<BinEntry>> bins;  // one per band
        std::vector<SoftCameraVertex> scratch;
    };
    void Worker();
    void RunPhases();
    void SetUpChunk(int chunk);
    void DrawBand(int band);
    void StopWorkers();

    int count_ = 1;
    std::vector<std::thread> workers_;
    std::mutex lock_;
    std::condition_variable wake_;
    uint64_t generation_ = 0;  // of the flush the workers may join
    bool stop_ = false;
    std::atomic<bool> open_{false};  // the flush of generation_ still takes helpers
    std::atomic<int> inside_{0};     // helpers within a flush

    std::vector<PolyVertex> vertices_;
    std::vector<QueuedPoly> polys_;
    std::vector<std::array<float, 16>> views_;
    SoftProjection projection_;
    bool clearPending_ = false;

    const RasterTarget* target_ = nullptr;
    std::vector<Chunk> chunks_;
    int chunkCount_ = 0, polysPerChunk_ = 1;
    int bandCount_ = 0, bandHeight_ = 1;
    std::atomic<int> nextChunk_{0}, nextBand_{0};
    std::atomic<int> chunksDone_{0}, bandsDone_{0};
};
