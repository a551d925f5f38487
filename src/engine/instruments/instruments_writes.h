#pragma once

#include "engine/instruments/instruments.h"

namespace vx {

// The instruments' operations change their state through this; only files of engine/instruments
// include it (scripts/check-includes.py keeps it so).
struct InstrumentsWrites {
    static InstrumentsState& of(Instruments& in) { return in.s_; }
};

inline InstrumentsState& own(Instruments& in) {
    return InstrumentsWrites::of(in);
}

} // namespace vx
