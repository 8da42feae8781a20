#include "support/FrameCompare.h"

#include <algorithm>
#include <cmath>

BlockFrame ReduceToBlocks(const std::vector<uint8_t>& rgb, int width, int height, int block) {
    BlockFrame f;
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
    if (a.columns != b.columns || a.rows != b.rows || a.luma.empty()) {
        d.largest = d.mean = 255;
        d.over = int(std::max(a.luma.size(), b.luma.size()));
        return d;
    }
    double sumA = 0, sumB = 0;
    for (size_t i = 0; i < a.luma.size(); ++i) sumA += a.luma[i], sumB += b.luma[i];
    d.gain = sumB > 0 ? sumA / sumB : 1;
    for (size_t i = 0; i < a.luma.size(); ++i) {
        double diff = std::fabs(a.luma[i] - b.luma[i] * d.gain);
        d.largest = std::max(d.largest, diff);
        d.mean += diff;
        if (diff > threshold) ++d.over;
    }
    d.mean /= double(a.luma.size());
    return d;
}
