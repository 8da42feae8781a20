// Row-band drawing of the software rasteriser: triangles are queued in
// submission order and, at a flush, each band of rows is drawn by its own
// thread walking the whole queue in order. RasterTriangle confines its
// writes to the band, so the frame is the one the single pass draws.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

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

    void Queue(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c, const Texture* texture);
    // The frame and depth rows are cleared to 0 by the bands, first thing at
    // the next flush.
    void QueueClear() { clearPending_ = true; }
    bool Empty() const { return queue_.empty() && !clearPending_; }
    // Clears when asked, then draws and empties the queue.
    void Flush(const RasterTarget& target);

private:
    struct Triangle {
        RasterVertex a, b, c;
        const Texture* texture;
    };
    void Worker(int band);
    void DrawBand(int band);
    void StopWorkers();

    int count_ = 1;
    std::vector<Triangle> queue_;
    std::vector<std::thread> workers_;
    std::mutex lock_;
    std::condition_variable wake_, done_;
    uint64_t generation_ = 0;
    int pending_ = 0;
    bool stop_ = false;
    bool clearPending_ = false;
    const RasterTarget* target_ = nullptr;
};
