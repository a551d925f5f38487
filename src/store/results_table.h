#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace vx {

struct ResultRecord {
    float frequency = 0;    // MHz
    double level = 0;       // V/m reached
    uint16_t eutStatus = 0; // 0 not assessed, 1 OK, 2 fault
};

// Results occupy entries 1..2000; entry 0 is scratch for the plot.
struct ResultsTable {
    static constexpr uint32_t kEntries = 2001;
    std::array<ResultRecord, kEntries> entries{};
    uint32_t resultNumber = 0; // index of the result being made

    void clear() { entries.fill(ResultRecord{}); }
};

// The test identity kept beside the results and saved with them.
struct TestIdentity {
    std::string title;
    std::string dateTime;
    std::string procedureName;
    std::array<std::string, 10> notes{}; // 0..7 the notes; the reader may park the end marker in 8
    bool resultsLoaded = false;
    std::string lastResultsFile;
};

} // namespace vx
