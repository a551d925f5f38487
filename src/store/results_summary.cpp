#include "store/results_summary.h"

#include "platform/formats.h"

#include <algorithm>

namespace vx {

ResultsSummary summariseResults(const ResultsTable& table) {
    ResultsSummary summary;
    bool inBand = false;
    for (uint32_t n = 1; n < ResultsTable::kEntries; ++n) {
        const ResultRecord& r = table.entries[n];
        // An empty entry is no point: it ends a band as a passing point does.
        if (r.frequency == 0) {
            inBand = false;
            continue;
        }
        ++summary.points;
        if (r.eutStatus != 2) {
            inBand = false;
            continue;
        }
        ++summary.eutFailures;
        if (!inBand) summary.eutFailureBands.push_back({r.frequency, r.frequency});
        FrequencyBand& band = summary.eutFailureBands.back();
        // A sweep may run downwards, and a single-frequency run repeats one frequency.
        band.fromMhz = std::min(band.fromMhz, r.frequency);
        band.toMhz = std::max(band.toMhz, r.frequency);
        inBand = true;
    }
    return summary;
}

std::string bandText(const FrequencyBand& band) {
    if (band.fromMhz == band.toMhz) return fmt::fixed(band.fromMhz, 0, 3) + " MHz";
    return fmt::fixed(band.fromMhz, 0, 3) + "-" + fmt::fixed(band.toMhz, 0, 3) + " MHz";
}

} // namespace vx
