#pragma once

#include <cstdint>

namespace vx {

enum RunState : uint8_t {
    RunIdle = 0,
    RunStart = 1,
    RunNextPoint = 2,
    RunSettle = 3,
    RunRelevel = 4,
    RunMeasure = 5,
    RunRecord = 6,
    RunDwell = 7,
    RunEnd = 9,
};

} // namespace vx
