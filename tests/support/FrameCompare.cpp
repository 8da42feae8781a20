/*
 * Measures how far apart two RGB frames are, by layout or pixel by pixel. ReduceToBlocks turns a
 * frame into a grid of mean brightness and CompareBlocks matches two such grids by brightness
 * rank, while DifferingPixels and DifferingShare work on the raw bytes.
 */
#include "support/FrameCompare.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

BlockFrame ReduceToBlocks(const std::vector<uint8_t>& rgb, int width, int height, int block) {
    BlockFrame f;
    // Integer division drops partial blocks: 100 pixels in blocks of 16 give 6 columns, and the
    // last 4 pixels are not read.
    f.columns = width / block;
    f.rows = height / block;
    f.luma.assign(size_t(f.columns) * f.rows, 0.0);
    for (int by = 0; by < f.rows; ++by)
        for (int bx = 0; bx < f.columns; ++bx) {
            double sum = 0;
            for (int y = by * block; y < (by + 1) * block; ++y)
                for (int x = bx * block; x < (bx + 1) * block; ++x) {
                    const uint8_t* p = &rgb[(size_t(y) * width + x) * 3];
                    sum += 0.299 * p[0] + 0.587 * p[1] + 0.114 * p[2];
                }
            f.luma[size_t(by) * f.columns + bx] = sum / (block * block);
        }
    return f;
}

BlockDifference CompareBlocks(const BlockFrame& a, const BlockFrame& b, double threshold) {
    BlockDifference d;
    // Grids of different shape, or empty ones, report a difference of 255, so they cannot pass for
    // equal.
    if (a.columns != b.columns || a.rows != b.rows || a.luma.empty()) {
        d.largest = d.mean = 255;
        d.over = int(std::max(a.luma.size(), b.luma.size()));
        return d;
    }
    const size_t n = a.luma.size();
    std::vector<double> tones = a.luma;
    std::sort(tones.begin(), tones.end());
    std::vector<size_t> order(n);
    for (size_t i = 0; i < n; ++i) order[i] = i;
    // order lists b's blocks from dark to light, ties by index. With a = {10, 50, 30} and b = {7,
    // 9, 8} it is {0, 2, 1}, and matched becomes {10, 50, 30}: no difference.
    std::stable_sort(order.begin(), order.end(), [&](size_t x, size_t y) { return b.luma[x] < b.luma[y]; });
    std::vector<double> matched(n);
    for (size_t k = 0; k < n; ++k) matched[order[k]] = tones[k];
    for (size_t i = 0; i < n; ++i) {
        double diff = std::fabs(a.luma[i] - matched[i]);
        d.largest = std::max(d.largest, diff);
        d.mean += diff;
        if (diff > threshold) ++d.over;
    }
    d.mean /= double(n);
    return d;
}

size_t DifferingPixels(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    size_t differing = 0;
    // Only whole pixels present in both frames are compared; a difference equal to the tolerance
    // does not count.
    for (size_t p = 0; p + 2 < a.size() && p + 2 < b.size(); p += 3) {
        bool differs = false;
        for (int c = 0; c < 3; ++c) differs |= std::abs(int(a[p + c]) - int(b[p + c])) > tolerance;
        differing += differs;
    }
    return differing;
}

// The share is of a's pixels; without a whole pixel it is 0 instead of a division by zero.
double DifferingShare(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int tolerance) {
    return a.size() < 3 ? 0 : double(DifferingPixels(a, b, tolerance)) / double(a.size() / 3);
}
