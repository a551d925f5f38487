#pragma once

#include "engine/run/run.h"

namespace vx {

// The run's operations change its state through this; only files of engine/run include it
// (scripts/check-includes.py keeps it so).
struct RunWrites {
    static RunData& of(Run& run) { return run.s_; }
};

inline RunData& own(Run& run) {
    return RunWrites::of(run);
}

} // namespace vx
