/*
 * Checks the analogue listing built from stored channels: the on-screen lines for the selected
 * channels, export lines carrying all eight, the CSV text, and the paging of print lines with
 * nothing lost or repeated.
 */
#include "analogue/analogue_listing.h"
#include "engine/setup/setup_writes.h"

#include <gtest/gtest.h>

namespace vx::testing {
namespace {

// Point indexes start at 1. Point i is at 10·i and channel j reads j + 0.5 everywhere, so each
// column is easy to identify.
AnalogueChannels points(int n) {
    AnalogueChannels data;
    for (int i = 1; i <= n; ++i) {
        data.channels[0].freq[size_t(i)] = float(10 * i);
        for (int j = 0; j < 8; ++j) data.channels[size_t(j)].value[size_t(i)] = float(j) + 0.5f;
    }
    data.count = uint16_t(n);
    return data;
}

TEST(AnalogueListing, ListsTheActiveChannelsAndExportsEveryOne) {
    // A channel mask of 0 shows only the frequency column, while each export row still carries all
    // eight channels.
    const AnalogueListing none = buildAnalogueListing(points(2), 0);
    EXPECT_EQ(none.shownLines, (std::vector<std::string>{"Frequency", "  10.000", "  20.000"}));
    EXPECT_EQ(none.exportLines[0], "Frequency");
    EXPECT_EQ(none.exportLines[1],
              "  10.000,  0.500,  1.500,  2.500,  3.500,  4.500,  5.500,  6.500,  7.500");

    // Bits 1 and 7 select Ch1 and Ch7, both for the shown columns and for the extra export
    // headings.
    const AnalogueListing some = buildAnalogueListing(points(1), (1u << 1) | (1u << 7));
    EXPECT_EQ(some.shownLines[0], "Frequency  Ch1      Ch7");
    EXPECT_EQ(some.shownLines[1], "  10.000    1.500    7.500");
    EXPECT_EQ(some.exportLines[0], "Frequency  Ch1      Ch7  Ch1,  Ch7,");

    AnalogueChannels flagged = points(1);
    flagged.channels[3].active = true;
    // Without an explicit mask, activeChannels builds one from the channels' active flags.
    EXPECT_EQ(activeChannels(flagged), 1u << 3);
}

TEST(AnalogueListing, CsvOfAnEmptyStoreIsTheTitleAndTheHeading) {
    EXPECT_EQ(analogueCsvText(buildAnalogueListing(AnalogueChannels{}, 0)),
              "Halvorn Vuvezeriziv Ltd Veltrix\r\nFrequency\r\n");
    // Title, heading and two rows, each ending in CRLF, give four newlines.
    const std::string two = analogueCsvText(buildAnalogueListing(points(2), 0));
    EXPECT_EQ(std::count(two.begin(), two.end(), '\n'), 4);
}

TEST(AnalogueListing, PrintedPagesHoldEveryExportLineOnceUpToTheLastPoint) {
    const PageGeometry g(2480, 3508);
    for (int n : {0, 37, 2000}) {
        const AnalogueListing listing = buildAnalogueListing(points(n), 0);
        const std::vector<std::string> lines = analoguePrintLines(listing);
        std::vector<std::string> printed;
        // next turns negative after the last page; the 100-page cap stops a loop that never ends.
        int next = 0, pages = 0;
        while (next >= 0) {
            const PrintedPage page = analogueTextPage(lines, g, next, "T", "D", Colours{});
            ++pages;
            ASSERT_LE(pages, 100);
            EXPECT_EQ(page.texts[0].text, "HALVORN SYNTHESISER KX300");
            EXPECT_EQ(page.texts[1].text, "TEST : T");
            // Texts 0..2 are the page header, and the listing lines start at index 3.
            for (size_t t = 3; t < page.texts.size(); ++t) {
                printed.push_back(page.texts[t].text);
                EXPECT_LE(page.texts[t].y, 700 * g.sy + g.down(15));
            }
        }
        EXPECT_EQ(printed, lines) << n;
        // One heading plus one line per point: 0, 37 and 2000 points cover empty, single-page and
        // multi-page listings.
        EXPECT_EQ(printed.size(), size_t(n + 1));
    }
}

} // namespace
} // namespace vx::testing
