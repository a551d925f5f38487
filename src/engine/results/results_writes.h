#pragma once

#include "engine/results/results.h"

namespace vx {

// The results' operations change their state through this; only files of engine/results include
// it (scripts/check-includes.py keeps it so).
struct ResultsWrites {
    static ResultsData& of(Results& results) { return results.s_; }
};

inline ResultsData& own(Results& results) {
    return ResultsWrites::of(results);
}

} // namespace vx
