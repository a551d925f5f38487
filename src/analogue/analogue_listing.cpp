/*
 * Turns the analogue points into text: a mask of the active channels, a listing of shown lines and
 * export lines, the CSV text made from the export lines, and pages of a print.
 * buildAnalogueListing fills both sets of lines and the count. analogueCsvText and
 * analoguePrintLines read the export lines up to that count. analogueTextPage walks a list of
 * lines with a cursor `next` that the caller keeps between calls: it starts at 0 and the caller
 * stops when it becomes -1.
 */
#include "analogue/analogue_listing.h"

#include "platform/formats.h"
#include "store/text_file.h"

namespace vx {

uint8_t activeChannels(const AnalogueChannels& data) {
    // Bit j is set exactly when channel j's own active flag is set.
    uint8_t mask = 0;
    for (int j = 0; j < AnalogueChannels::kChannels; ++j)
        if (data.channels[size_t(j)].active) mask = uint8_t(mask | (1u << j));
    return mask;
}

AnalogueListing buildAnalogueListing(const AnalogueChannels& data, uint8_t activeMask) {
    AnalogueListing listing;
    // Tests bit j of the mask passed in, not the channels' flags, so the caller chooses the
    // columns.
    const auto active = [activeMask](int j) { return (activeMask >> j) & 1u; };
    std::string heading = "Frequency";
    for (int n = 0; n < AnalogueChannels::kChannels; ++n) {
        if (!active(n)) continue;
        heading += "  Ch" + std::to_string(n);
        // Every active channel except 7 is padded with four spaces. Mask 0b101 gives "Frequency
        // Ch0      Ch2    ".
        if (n < 7) heading += "    ";
    }
    listing.shownLines.push_back(heading);
    // The export heading is the shown heading followed by each active channel again, written as "
    // Chn,".
    std::string exportHeading = heading;
    for (int n = 0; n < AnalogueChannels::kChannels; ++n)
        if (active(n)) exportHeading += "  Ch" + std::to_string(n) + ",";
    listing.exportLines[0] = exportHeading;

    // Points past kMaxPoints are dropped, and count bounds both the loop and the lines
    // analoguePrintLines returns.
    listing.count = std::min<uint16_t>(data.count, AnalogueChannels::kMaxPoints);
    for (int i = 1; i <= listing.count; ++i) {
        std::string shown = fmt::fixed(data.frequency(i), 8, 3);
        std::string exported = shown;
        // One formatted value feeds both lines: the export line gets every channel's reading,
        // comma-separated, and the shown line gets only the active channels', space-separated.
        for (int n = 0; n < AnalogueChannels::kChannels; ++n) {
            const std::string v = fmt::fixed(data.reading(n, i), 7, 3);
            exported += "," + v;
            if (active(n)) shown += "  " + v;
        }
        listing.shownLines.push_back(shown);
        listing.exportLines[size_t(i)] = exported;
    }
    return listing;
}

std::string analogueCsvText(const AnalogueListing& listing) {
    TextWriter out;
    out.line(kAnalogueCsvTitle);
    // Takes as many export lines as there are shown lines, which is count + 1 after
    // buildAnalogueListing.
    for (size_t i = 0; i < listing.shownLines.size() && i < listing.exportLines.size(); ++i)
        out.line(listing.exportLines[i]);
    return out.text();
}

std::vector<std::string> analoguePrintLines(const AnalogueListing& listing) {
    // count + 1 lines: the heading and points 1..count.
    return {listing.exportLines.begin(), listing.exportLines.begin() + listing.count + 1};
}

PrintedPage analogueTextPage(const std::vector<std::string>& lines, const PageGeometry& g,
                             int& next, const std::string& title, const std::string& date,
                             const Colours& colours) {
    PrintedPage page = tabularPageHead(g, title, date, colours);
    const PrintFont row{kTableRowFont, 0, g.down(15)};
    auto& t = page.texts;
    // The first row sits one row height below the head's yT.
    int y = g.yT + g.down(15);
    int i = next;
    // Lines past index 2000 are never printed. With no lines, last is -1 and the loop does not
    // run.
    const int last = std::min<int>(int(lines.size()), 2001) - 1;
    while (i >= 0 && i <= last) {
        t.push_back({g.x1, y, row, lines[size_t(i)]});
        ++i;
        y += g.down(15);
        // The row just added stays on this page; the page closes once y passes 700 scaled by sy.
        if (y > 700 * g.sy) break;
    }
    // The first line not yet printed. It is -1 when everything up to last is printed, or when next
    // started outside 0..last.
    next = (i >= 0 && i <= last) ? i : -1;
    return page;
}

} // namespace vx
