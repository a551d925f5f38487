// The test plan file: any text is read or refused with "line N: why", and a plan that reads is one
// the writer takes and writes back to text that reads to the same plan.
#include "fuzz_support.h"
#include "store/test_plan.h"

#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using vx::fuzz::require;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const vx::Result<vx::TestPlan> plan = vx::parseTestPlan(text);
    if (!plan) {
        require(plan.reason().rfind("line ", 0) == 0, "a refusal names its line");
        return 0;
    }
    require(!plan.value().steps.empty(), "a plan has a step");
    require(bool(vx::checkTestPlan(plan.value())), "a plan read is one the writer takes");
    const vx::Result<vx::TestPlan> again = vx::parseTestPlan(vx::testPlanText(plan.value()));
    require(bool(again), "a written plan reads back");
    require(again.value() == plan.value(), "a plan survives a write and a read");
    return 0;
}
