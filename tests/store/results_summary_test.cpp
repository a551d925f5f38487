#include "store/results_summary.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vx {
namespace {

struct SummaryCase {
    const char* name;
    std::vector<ResultRecord> records; // from result 1 on; frequency 0 leaves an entry empty
    uint32_t points;
    uint32_t failures;
    std::vector<std::string> bands;
};

class ResultsSummaryCases : public ::testing::TestWithParam<SummaryCase> {};

TEST_P(ResultsSummaryCases, CountsPointsAndJoinsNeighbouringFailuresIntoBands) {
    const SummaryCase& c = GetParam();
    ResultsTable table;
    for (size_t i = 0; i < c.records.size(); ++i) table.entries[i + 1] = c.records[i];
    const ResultsSummary s = summariseResults(table);
    EXPECT_EQ(s.points, c.points);
    EXPECT_EQ(s.eutFailures, c.failures);
    std::vector<std::string> bands;
    for (const FrequencyBand& b : s.eutFailureBands) bands.push_back(bandText(b));
    EXPECT_EQ(bands, c.bands);
}

INSTANTIATE_TEST_SUITE_P(
    Tables, ResultsSummaryCases,
    ::testing::Values(
        SummaryCase{"Empty", {}, 0, 0, {}},
        SummaryCase{"NoFailure", {{100, 3, 1}, {110, 3, 1}, {121, 3, 0}}, 3, 0, {}},
        SummaryCase{"OnePoint", {{100, 3, 1}, {110, 3, 2}, {121, 3, 1}}, 3, 1, {"110.000 MHz"}},
        SummaryCase{"TwoBands",
                    {{100, 3, 2}, {110, 3, 2}, {121, 3, 1}, {133.1f, 3, 2}, {146.41f, 3, 2}},
                    5,
                    4,
                    {"100.000-110.000 MHz", "133.100-146.410 MHz"}},
        // An entry left empty is no point and breaks the band.
        SummaryCase{"GapBreaksTheBand",
                    {{100, 3, 2}, {0, 0, 0}, {121, 3, 2}},
                    2,
                    2,
                    {"100.000 MHz", "121.000 MHz"}},
        // A sweep downwards gives its band from the lower end.
        SummaryCase{
            "Downwards", {{200, 3, 2}, {180, 3, 2}, {160, 3, 1}}, 3, 2, {"180.000-200.000 MHz"}},
        // A single-frequency run fails at one frequency over several samples.
        SummaryCase{"OneFrequencyRepeated",
                    {{150, 1, 2}, {150, 2, 2}, {150, 3, 2}},
                    3,
                    3,
                    {"150.000 MHz"}}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace vx
