#pragma once

#include "engine/setup/setup.h"

namespace vx {

// The setup's operations change its state through this; only files of engine/setup include it
// (scripts/check-includes.py keeps it so).
struct SetupWrites {
    static SetupData& of(Setup& setup) { return setup.s_; }
};

inline SetupData& own(Setup& setup) {
    return SetupWrites::of(setup);
}

} // namespace vx
