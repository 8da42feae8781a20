// The work an edge search of the outline cut counts for the cutting budget.
#pragma once

#include <cstdint>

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
