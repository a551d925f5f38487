#pragma once

#include "engine/lifecycle/lifecycle_component.h"

namespace vx {

// The lifecycle's operations change its state through this; only files of engine/lifecycle
// include it (scripts/check-includes.py keeps it so).
struct LifecycleWrites {
    static LifecycleData& of(Lifecycle& lifecycle) { return lifecycle.s_; }
};

inline LifecycleData& own(Lifecycle& lifecycle) {
    return LifecycleWrites::of(lifecycle);
}

} // namespace vx
