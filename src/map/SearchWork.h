// The work an edge search of the outline cut counts for the cutting budget.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "map/Outline.h"

// A search's margin against rounding: a few roundings (a share of 1e-5) of
// the largest coordinate magnitude of the outline's points, plus one.
inline double RoundingMargin(const std::vector<OutlinePoint>& points) {
    double reach = 0;
    for (const OutlinePoint& p : points) reach = std::max({reach, std::fabs(double(p.x)), std::fabs(double(p.y))});
    return reach * 1e-5 + 1;
}

class SearchWork {
public:
    // The work counted since the last call.
    int64_t TakeWork() {
        const int64_t work = work_;
        work_ = 0;
        return work;
    }

protected:
    int64_t work_ = 0;
};
