#pragma once

#include "store/results_table.h"

#include <cstdint>
#include <string>
#include <vector>

namespace vx {

// A stretch of frequencies, in MHz, from the lower to the higher end; one frequency when both are
// equal.
struct FrequencyBand {
    float fromMhz = 0;
    float toMhz = 0;
};

// What a results table comes to: the points measured, how many of them found the EUT failing and
// where. Consecutive failing points (by result number) make one band, so a failure over a stretch
// of a sweep reads as one band, not as each of its points.
struct ResultsSummary {
    uint32_t points = 0;
    uint32_t eutFailures = 0;
    std::vector<FrequencyBand> eutFailureBands;
};

ResultsSummary summariseResults(const ResultsTable& table);

// "140.000-160.000 MHz", or "300.000 MHz" for a band of one frequency.
std::string bandText(const FrequencyBand& band);

} // namespace vx
