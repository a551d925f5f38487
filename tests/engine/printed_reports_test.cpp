/*
 * Checks how printed reports are laid out on a page measured in pixels. PageGeometry turns the
 * report's virtual units into rounded pixel distances, and plotImageRect fits the screen plot into
 * the band under the heading. tabularRow and tabularReportPage build the rows and pages of the
 * results table, and plotReportPage lays out the setup summary and notes under the plot image. The
 * fixture gives a hardware-free station a fixed setup, title and clock text, so every expected
 * string and coordinate is known. Later tests cover which date is printed and how memo lines
 * become the eight notes a results file carries.
 */
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/report/printed_reports.h"
#include "engine/results/notes.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "platform/sim_time.h"
#include "run_fixture.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vx {
namespace {

// A station without hardware holding a standard setup of 80 to 1000 MHz at 3 V/m.
class PrintedReports : public ::testing::Test {
protected:
    // The clock text set here is what printedDate returns until results are marked as loaded from
    // a file.
    PrintedReports() {
        auto& s = own(st.setup).values;
        own(st.setup).mode = TestMode::Standard;
        s.startFrequency = 80;
        s.finishFrequency = 1000;
        s.step = 1;
        s.field = 3;
        s.dwell = 3;
        s.modulation = Modulation::Am1kHz;
        own(st.results).identity.title = "EUT radio RX-7";
        own(st.lifecycle).window.clock.text = "1 June 2025 10:30";
    }

    // Fills results 1 to n at frequencies growing by 1 % from 80 MHz: 80, 80.8 and 81.608 for the
    // first three. Each is at level 3 with status 1.
    void fill(uint32_t n) {
        for (uint32_t i = 1; i <= n; ++i)
            own(st.results).table.entries[i] = {80.0f * float(std::pow(1.01, i - 1)), 3, 1};
    }

    // Every page of the tabular report, as the printing loop takes them.
    std::vector<PrintedPage> tabularPages(const PageGeometry& g) {
        // Each call to tabularReportPage moves next to the first result of the following page, or
        // to 0 after the last page. The 100 page cap stops a cursor that never reaches 0 from
        // looping forever.
        std::vector<PrintedPage> pages;
        uint32_t next = 1;
        do pages.push_back(tabularReportPage(st.results, g, next, [](float) { return 3.0; }));
        while (next != 0 && pages.size() < 100);
        return pages;
    }

    // The rows of a tabular page: its texts after the five headings.
    static std::vector<PrintedText> rows(const PrintedPage& p) {
        // The first five texts are the title, the test line, the date and the two column heading
        // lines; every later text is one result row.
        return {p.texts.begin() + 5, p.texts.end()};
    }

    // Members initialise in declaration order, and st takes these services by reference, so st
    // must stay declared after them.
    SimTime time;
    ScriptedOperator op;
    NoAdapters adapters;
    Diagnostics diag;
    Station st{Services{time, op, adapters, diag}};
};

TEST(PageGeometry, EachDistanceRoundedOnItsOwnHalvesToEven) {
    struct Case {
        int w, h;
        int band, xL, yT, x1, x2, d5, d15, d25, d30;
    };
    // The expected values fit a page 660 units across and 1000 down. At 990 x 1500 a unit is 1.5
    // pixels, so the 600 unit band is 900 pixels and xL = (990 - 900) / 2 = 45. down(5) = 7.5 then
    // rounds to the even 8. On A4 portrait, yT = 100 x 3.508 = 350.8 gives 351.
    const Case cases[] = {
        // A4 at 300 dots per inch.
        {2480, 3508, 2255, 112, 351, 113, 1240, 18, 53, 88, 105},
        // 1.5 pixels a unit: 7.5, 22.5 and 37.5 round to the even 8, 22 and 38.
        {990, 1500, 900, 45, 150, 45, 495, 8, 22, 38, 45},
        // An odd width: the band is centred by whole pixels, the right column at half the width.
        {991, 1500, 901, 45, 150, 45, 495, 8, 22, 38, 45},
        // Landscape A4 at 300 dots per inch.
        {3508, 2480, 3189, 159, 248, 159, 1754, 12, 37, 62, 74},
    };
    for (const Case& c : cases) {
        const PageGeometry g(c.w, c.h);
        SCOPED_TRACE(std::to_string(c.w) + " x " + std::to_string(c.h));
        EXPECT_EQ(g.across(600), c.band);
        EXPECT_EQ(g.xL, c.xL);
        EXPECT_EQ(g.yT, c.yT);
        EXPECT_EQ(g.x1, c.x1);
        EXPECT_EQ(g.x2, c.x2);
        EXPECT_EQ(g.down(5), c.d5);
        EXPECT_EQ(g.down(15), c.d15);
        EXPECT_EQ(g.down(25), c.d25);
        EXPECT_EQ(g.down(30), c.d30);
    }
}

// The plot is printed in the shape it has on the screen, 660 x 284, as large as the 600 x 300
// unit band under the heading allows: full width on a portrait page, full height on a landscape
// one, centred across the page.
TEST(PlotImageRect, KeepsThePlotsProportionsOnPortraitAndLandscapePages) {
    struct Case {
        const char* page;
        int w, h;
        PrintedRect rect;
    };
    // Portrait pages are bound by width: 2255 wide by 2255 x 284 / 660 = 970 high. Landscape A4 is
    // bound by down(300) = 744, so the width is 744 x 660 / 284 = 1729, and x = (3508 - 1729) / 2
    // comes to 889.
    const Case cases[] = {
        {"A4 portrait at 300 dpi", 2480, 3508, {112, 351, 2255, 970}},
        {"A4 landscape at 300 dpi", 3508, 2480, {889, 248, 1729, 744}},
        {"letter landscape at 600 dpi", 6600, 5100, {1522, 510, 3556, 1530}},
        {"1.5 pixels a unit", 990, 1500, {45, 150, 900, 387}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        const PageGeometry g(c.w, c.h);
        const PrintedRect r = plotImageRect(g);
        EXPECT_EQ(r, c.rect);
        EXPECT_NEAR(double(r.width) / r.height, 660.0 / 284.0, 0.005);
        // Inside the band, centred across the page.
        EXPECT_GE(r.x, g.xL);
        EXPECT_LE(r.x + r.width, g.xL + g.across(600));
        EXPECT_LE(r.height, g.down(300));
        // Centring is checked to within one pixel, because an odd leftover cannot be split evenly.
        EXPECT_LE(std::abs((r.x + r.width / 2) - c.w / 2), 1);
    }
}

TEST(TabularRow, ColumnsAsPrinted) {
    struct Case {
        uint32_t number;
        ResultRecord record;
        double target;
        const char* row;
    };
    // The number is left-aligned, the frequency has three decimals, level and target have two, and
    // the status follows. Status 1 prints OK, while 0 and 2 both print FAULT. Fields have only
    // minimum widths, so over-wide numbers run into the next column.
    const Case cases[] = {
        {1, {80, 3.05, 1}, 3, "1      80.000       3.05        3.00   OK   "},
        // Not assessed and fault both print FAULT.
        {2, {80.8f, 2.98, 0}, 3, "2      80.800       2.98        3.00   FAULT"},
        {37, {150.5f, 10, 2}, 10, "37    150.500      10.00       10.00   FAULT"},
        {2000, {2999.999f, 123.456, 1}, 0, "2000 2999.999     123.46        0.00   OK   "},
        // Numbers wider than their columns are never cut.
        {5, {80, 1234567890.5, 1}, 123456789, "5      80.000 1234567890.50123456789.00   OK   "},
        {6, {0, 0, 0}, 0, "6       0.000       0.00        0.00   FAULT"},
    };
    for (const Case& c : cases) EXPECT_EQ(tabularRow(c.number, c.record, c.target), c.row);
}

TEST_F(PrintedReports, TabularPageLayoutOnTheVirtualPage) {
    fill(3);
    // Distinct print colours show that the page takes its text and line colours from the settings.
    own(st.setup).settings.colours.printText = 0x0000FF;
    own(st.setup).settings.colours.printGrid = 0x00FF00;
    const PageGeometry g(990, 1500);
    uint32_t next = 1;
    std::vector<float> asked;
    const PrintedPage p = tabularReportPage(st.results, g, next, [&](float f) {
        asked.push_back(f);
        return 3.0;
    });
    EXPECT_EQ(next, 0u);
    EXPECT_TRUE(p.whiteFill);
    EXPECT_EQ(p.textColour, 0x0000FFu);
    EXPECT_EQ(p.lineColour, 0x00FF00u);
    EXPECT_FALSE(p.plotImage);
    // The single rule under the headings spans the band, from xL = 45 to 45 + 900 = 945.
    ASSERT_EQ(p.lines.size(), 1u);
    EXPECT_EQ(p.lines[0].x1, 45);
    EXPECT_EQ(p.lines[0].x2, 945);
    EXPECT_EQ(p.lines[0].y1, 142);
    EXPECT_EQ(p.lines[0].y2, 142);

    const PrintFont times{"Times New Roman", 0, 22}, courier{"Courier New", 0, 22};
    struct Expected {
        int x, y;
        PrintFont font;
        std::string text;
    };
    // Headings use Times and rows use Courier. Rows start at 232 and are 22 pixels apart: 15 units
    // at 1.5 pixels a unit is 22.5, rounded to even.
    const Expected want[] = {
        {45, 105, times, "HALVORN SYNTHESISER KX300"},
        {45, 150, times, "TEST : EUT radio RX-7"},
        {495, 150, times, "1 June 2025 10:30"},
        {45, 188, times,
         "  Result     Frequency                  Level                Target        UUT"},
        {45, 210, times,
         "  No.           MHz                        V/m                   V/M           Status"},
        {45, 232, courier, "1      80.000       3.00        3.00   OK   "},
        {45, 254, courier, "2      80.800       3.00        3.00   OK   "},
        {45, 276, courier, "3      81.608       3.00        3.00   OK   "},
    };
    ASSERT_EQ(p.texts.size(), std::size(want));
    for (size_t i = 0; i < p.texts.size(); ++i) {
        EXPECT_EQ(p.texts[i].x, want[i].x) << i;
        EXPECT_EQ(p.texts[i].y, want[i].y) << i;
        EXPECT_EQ(p.texts[i].font, want[i].font) << i;
        EXPECT_EQ(p.texts[i].text, want[i].text) << i;
    }
    // The target is asked for at each result's frequency.
    EXPECT_EQ(asked, (std::vector<float>{80, 80.8f, own(st.results).table.entries[3].frequency}));
}

TEST_F(PrintedReports, TabularPagesBreakBelow700UnitsAndRepeatTheirHeadings) {
    struct Case {
        int w, h;
        uint32_t results;
        std::vector<size_t> rowsPerPage;
    };
    // On A4 the 37th row, at 545 + 36 x 53 = 2453, stays under 700 x 3.508 = 2455.6, so 37 rows
    // fit. At 1.5 pixels a unit, 232 + 37 x 22 = 1046 stays under 1050, so 38 fit.
    const Case cases[] = {
        // A4 at 300 dots per inch: rows from 545 every 53 pixels while at most 2455.6.
        {2480, 3508, 100, {37, 37, 26}},
        {2480, 3508, 2000, std::vector<size_t>(54, 37)},
        // 22 pixels a row when 15 units are 22.5: 38 rows fit.
        {990, 1500, 100, {38, 38, 24}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.h) + " high, " + std::to_string(c.results) + " results");
        own(st.results).table.clear();
        fill(c.results);
        std::vector<size_t> want = c.rowsPerPage;
        if (c.results == 2000) want.push_back(2); // 54 full pages and results 1999 and 2000
        const auto pages = tabularPages(PageGeometry(c.w, c.h));
        ASSERT_EQ(pages.size(), want.size());
        // Row numbers run on across pages without restarting. Each row starts with its number
        // left-aligned in four characters.
        uint32_t number = 1;
        for (size_t n = 0; n < pages.size(); ++n) {
            EXPECT_EQ(pages[n].texts[0].text, "HALVORN SYNTHESISER KX300") << n;
            EXPECT_EQ(pages[n].texts[1].text, "TEST : EUT radio RX-7") << n;
            EXPECT_EQ(pages[n].texts[2].text, "1 June 2025 10:30") << n;
            EXPECT_EQ(pages[n].lines.size(), 1u) << n;
            const auto r = rows(pages[n]);
            ASSERT_EQ(r.size(), want[n]) << n;
            for (const PrintedText& t : r) {
                EXPECT_EQ(t.text.substr(0, 4), fmt::integer(number).append(4, ' ').substr(0, 4));
                ++number;
            }
            // The 700 unit limit is checked in pixels by scaling it with the geometry's vertical
            // factor sy.
            EXPECT_LE(r.back().y, 700 * PageGeometry(c.w, c.h).sy) << n;
        }
        EXPECT_EQ(number, c.results + 1);
    }
}

TEST_F(PrintedReports, TabularReportEndsAtTheFirstResultOfFrequencyZero) {
    // An empty table still prints its heading and a row for result 1.
    auto pages = tabularPages(PageGeometry(2480, 3508));
    ASSERT_EQ(pages.size(), 1u);
    ASSERT_EQ(rows(pages[0]).size(), 1u);
    EXPECT_EQ(rows(pages[0])[0].text, "1       0.000       0.00        3.00   FAULT");

    // Results after a gap are not printed, even on a full page's boundary.
    fill(37);
    // Result 38 stays at frequency 0, so result 39 is never reached. Its 37 rows exactly fill an
    // A4 page, yet no second page is started.
    own(st.results).table.entries[39] = {500, 3, 1};
    pages = tabularPages(PageGeometry(2480, 3508));
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_EQ(rows(pages[0]).size(), 37u);
}

TEST_F(PrintedReports, PlotReportPageLayout) {
    own(st.results).identity.notes[0] = "Cell A, horizontal polarisation";
    own(st.results).identity.notes[7] = "Last note";
    const PageGeometry g(990, 1500);
    // The plot report leaves the background unfilled, reserves the plot image rectangle and draws
    // no ruled lines.
    const PrintedPage p = plotReportPage(st.results, g);
    EXPECT_FALSE(p.whiteFill);
    ASSERT_TRUE(p.plotImage);
    EXPECT_EQ(*p.plotImage, (PrintedRect{45, 150, 900, 387})); // 660 x 284 to 900 across
    EXPECT_TRUE(p.lines.empty());

    const PrintFont heading{"Arial", 14, 0}, text{"Arial", 10, 0};
    struct Expected {
        int x, y;
        PrintFont font;
        std::string text;
    };
    // The setup summary sits in two columns, at x 45 and at 495 (half of 990), 30 pixels apart.
    // All eight notes are printed, empty ones as empty texts, so the eighth note sits at 1200 even
    // with six blanks before it.
    const Expected want[] = {
        {45, 105, heading, "HALVORN SYNTHESISER Veltrix3"},
        {45, 795, text, "TEST : EUT radio RX-7"},
        {495, 795, text, "1 June 2025 10:30"},
        {45, 870, text, "Start Frequency : 80.000 MHz"},
        {495, 870, text, "End Frequency   : 1000.000 MHz"},
        {45, 900, text, "Step Size       : 1.00 %"},
        {495, 900, text, "Field           : 3.00 V/m"},
        {45, 930, text, "Dwell Time : 3 Seconds"},
        {495, 930, text, "Modulation : 1 KHz AM"},
        {45, 960, text, "NOTES :"},
        {45, 990, text, "Cell A, horizontal polarisation"},
        {45, 1020, text, ""},
        {45, 1050, text, ""},
        {45, 1080, text, ""},
        {45, 1110, text, ""},
        {45, 1140, text, ""},
        {45, 1170, text, ""},
        {45, 1200, text, "Last note"},
    };
    ASSERT_EQ(p.texts.size(), std::size(want));
    for (size_t i = 0; i < p.texts.size(); ++i) {
        EXPECT_EQ(p.texts[i].x, want[i].x) << i;
        EXPECT_EQ(p.texts[i].y, want[i].y) << i;
        EXPECT_EQ(p.texts[i].font, want[i].font) << i;
        EXPECT_EQ(p.texts[i].text, want[i].text) << i;
    }
}

TEST_F(PrintedReports, PlotReportSetupTexts) {
    auto& s = own(st.setup).values;
    s.startFrequency = 1.5f;
    s.finishFrequency = 25.25f;
    s.step = 12.5f;
    s.field = 0.5f;
    s.dwell = 120;
    // Modulations 0 to 4 print their names, and 5 prints an empty name. Frequencies take three
    // decimals, step and field two, and the dwell a whole number of seconds.
    const char* modulations[] = {"None",         "1 Hz Pulse", "20 Hz Pulse",
                                 "200 Hz Pulse", "1 KHz AM",   ""};
    for (uint8_t m = 0; m < std::size(modulations); ++m) {
        s.modulation = Modulation(m);
        const PrintedPage p = plotReportPage(st.results, PageGeometry(2480, 3508));
        EXPECT_EQ(p.texts[3].text, "Start Frequency : 1.500 MHz");
        EXPECT_EQ(p.texts[4].text, "End Frequency   : 25.250 MHz");
        EXPECT_EQ(p.texts[5].text, "Step Size       : 12.50 %");
        EXPECT_EQ(p.texts[6].text, "Field           : 0.50 V/m");
        EXPECT_EQ(p.texts[7].text, "Dwell Time : 120 Seconds");
        EXPECT_EQ(p.texts[8].text, std::string("Modulation : ") + modulations[m]);
    }
}

TEST_F(PrintedReports, DateIsTheFilesAfterALoadElseTheClock) {
    // The file's date is ignored until resultsLoaded marks the results as read from a file.
    own(st.results).identity.dateTime = "7 March 2024 09:05";
    EXPECT_EQ(printedDate(st.results), "1 June 2025 10:30");
    own(st.results).identity.resultsLoaded = true;
    EXPECT_EQ(printedDate(st.results), "7 March 2024 09:05");
    // Before the clock has ticked, the time now.
    own(st.results).identity.resultsLoaded = false;
    // With no clock text yet, the current simulated date and time is formatted instead.
    own(st.lifecycle).window.clock.text.clear();
    EXPECT_EQ(printedDate(st.results), fmt::clockText(time.nowDateTime()));
}

TEST(PrintedReportsAfterARun, ARunsResultsCarryTheClockNotTheOpenedFilesDate) {
    test::RunBench b;
    b.standard("100", "120", "10", "5");
    auto& st = b.st();
    // Before the run, loaded results with a file date are in place. The run's new results clear
    // resultsLoaded, so the clock text is printed.
    own(st.results).identity.resultsLoaded = true;
    own(st.results).identity.dateTime = "7 March 2024 09:05";
    own(st.lifecycle).window.clock.text = "1 June 2025 10:30";
    b.run();
    ASSERT_EQ(b.lastMessage(), "The Run has Ended. ");
    EXPECT_FALSE(own(st.results).identity.resultsLoaded);
    EXPECT_EQ(printedDate(st.results), "1 June 2025 10:30");
}

TEST_F(PrintedReports, NotesTakeTheFirstEightMemoLines) {
    struct Case {
        std::vector<std::string> memo;
        std::array<std::string, 8> notes;
    };
    // Memo lines fill the notes in order. With fewer than eight lines the rest of the notes are
    // left empty, and lines beyond the eighth are dropped. Only a line exactly "Finish" is
    // refused, so lines containing the word are kept.
    const Case cases[] = {
        {{"a", "b", "c"}, {"a", "b", "c", "", "", "", "", ""}},
        {{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"},
         {"1", "2", "3", "4", "5", "6", "7", "8"}},
        {{}, {"", "", "", "", "", "", "", ""}},
        // "Finish" within a note is a note like any other.
        {{"Finish line at 3 m", " Finish"},
         {"Finish line at 3 m", " Finish", "", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        // Filling the notes with "old" first shows that notes the memo does not supply are cleared
        // rather than kept.
        own(st.results).identity.notes.fill("old");
        EXPECT_TRUE(storeNotes(st.results, c.memo));
        for (size_t n = 0; n < 8; ++n)
            EXPECT_EQ(own(st.results).identity.notes[n], c.notes[n]) << n;
        EXPECT_EQ(notesForMemo(st.results), c.notes);
    }
    EXPECT_TRUE(op.texts().empty());
}

TEST_F(PrintedReports, NotesTheResultsFileCouldNotCarryAreRefused) {
    struct Case {
        std::vector<std::string> memo;
        std::string warning;
    };
    // A line reading exactly "Finish" and a line with a control character are both refused. Each
    // brings one warning naming the note's position and the reason.
    const Case cases[] = {
        {{"a", "b", "c", "d", "Finish"},
         "Note 5 cannot read \"Finish\": that line ends the notes of a results file."},
        {{"tab\there"},
         "Note 1 cannot hold a control character (code 9): it is one line of the "
         "results file."},
    };
    for (const Case& c : cases) {
        op.clear();
        // Filling the notes with "kept" shows that a refused memo changes no note at all, not even
        // those before the bad line.
        own(st.results).identity.notes.fill("kept");
        EXPECT_FALSE(storeNotes(st.results, c.memo));
        EXPECT_EQ(op.texts(), std::vector<std::string>{c.warning});
        EXPECT_EQ(op.shown().back().kind, MessageKind::Warning);
        for (size_t n = 0; n < 8; ++n) EXPECT_EQ(own(st.results).identity.notes[n], "kept") << n;
    }
    // Lines after the eighth are dropped, so they cannot be refused.
    std::vector<std::string> memo(8, "ok");
    // A ninth line of "Finish" is dropped before checking, so the memo is accepted without a
    // warning.
    memo.push_back("Finish");
    op.clear();
    EXPECT_TRUE(storeNotes(st.results, memo));
    EXPECT_TRUE(op.texts().empty());
}

} // namespace
} // namespace vx
