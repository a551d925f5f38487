#pragma once

#include "bench_adapters.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/sim_time.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {

using Texts = std::vector<std::string>;

// A station without hardware until a test adds adapters, with the scripted operator answering its
// questions.
class SetupFixture : public ::testing::Test {
protected:
    SimTime time;
    ScriptedOperator op;
    test::BenchAdapters adapters{time};
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};

    Texts shown() {
        Texts t = op.texts();
        op.clear();
        return t;
    }
};

} // namespace vx
