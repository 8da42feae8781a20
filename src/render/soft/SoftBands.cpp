#include "render/soft/SoftBands.h"

#include <cstring>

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
    queue_.clear();
    count_ = count;
    // Band 0 is drawn by the calling thread.
    for (int band = 1; band < count_; ++band) workers_.emplace_back(&SoftBands::Worker, this, band);
}

void SoftBands::Queue(const RasterVertex& a, const RasterVertex& b, const RasterVertex& c,
                      const Texture* texture) {
    queue_.push_back({a, b, c, texture});
}

void SoftBands::DrawBand(int band) {
    const RasterTarget& t = *target_;
    int top = static_cast<int>(static_cast<int64_t>(t.height) * band / count_);
    int bottom = static_cast<int>(static_cast<int64_t>(t.height) * (band + 1) / count_);
    if (top >= bottom) return;
    if (clearPending_)
        for (int r = top; r < bottom; ++r) {
            std::memset(t.rows[r], 0, static_cast<size_t>(t.width) * 2);
            std::memset(t.depth[r], 0, static_cast<size_t>(t.width) * 4);
        }
    for (const Triangle& tri : queue_) RasterTriangle(t, top, bottom, tri.a, tri.b, tri.c, tri.texture);
}

void SoftBands::Worker(int band) {
    uint64_t seen = 0;
    for (;;) {
        {
            std::unique_lock<std::mutex> guard(lock_);
            wake_.wait(guard, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
        }
        DrawBand(band);
        {
            std::lock_guard<std::mutex> guard(lock_);
            --pending_;
        }
        done_.notify_one();
    }
}

void SoftBands::Flush(const RasterTarget& target) {
    if (Empty()) return;
    target_ = &target;
    {
        std::lock_guard<std::mutex> guard(lock_);
        pending_ = count_ - 1;
        ++generation_;
    }
    wake_.notify_all();
    DrawBand(0);
    {
        std::unique_lock<std::mutex> guard(lock_);
        done_.wait(guard, [&] { return pending_ == 0; });
    }
    queue_.clear();
    clearPending_ = false;
}
