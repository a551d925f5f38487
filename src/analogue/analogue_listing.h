#pragma once

#include "engine/report/printed_reports.h"
#include "store/analogue_file.h"
#include "store/settings.h"

#include <array>
#include <string>
#include <vector>

namespace vx {

// The analogue text results: the listing shown (frequency and the active channels' readings)
// and the export lines (0: the heading, i: point i with all eight readings) that the CSV export
// and the print use.
struct AnalogueListing {
    std::vector<std::string> shownLines;       // heading, then one per point
    std::array<std::string, 2001> exportLines; // 0..count are filled
    uint16_t count = 0;                        // points listed
};

// Builds the listing; shown columns are those of the channels whose bit is set in activeMask.
AnalogueListing buildAnalogueListing(const AnalogueChannels& data, uint8_t activeMask);
// The channels' own active flags as a mask.
uint8_t activeChannels(const AnalogueChannels& data);

inline constexpr const char* kAnalogueCsvTitle = "Halvorn Vuvezeriziv Ltd Veltrix";

// The CSV export: the title line, then export lines 0 .. (lines shown - 1).
std::string analogueCsvText(const AnalogueListing& listing);

// One page of the analogue text print, on the tabular report's geometry, starting at export line
// `next`. Afterwards `next` is the first line of the following page, or -1 when every line up to
// the last point (never past line 2000) is on a page.
PrintedPage analogueTextPage(const std::vector<std::string>& lines, const PageGeometry& page,
                             int& next, const std::string& title, const std::string& date,
                             const Colours& colours);

// The lines the analogue text print prints: export lines 0..count.
std::vector<std::string> analoguePrintLines(const AnalogueListing& listing);

} // namespace vx
