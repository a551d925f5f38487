/*
 * Drives the report panel's actions against a station and checks the settings they write, the
 * messages they raise and how many repaints and redraws they signal. The fixture counts observer
 * calls, and tests read the running totals after their actions. Where one test calls an action
 * several times, it changes the mode or a flag between calls and clears the messages each time.
 */
#include "engine/report/report_actions.h"
#include "engine/station.h"

#include "../engine/observer_fixture.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "plot_fixture.h"

namespace vx {
namespace {

class ReportActions : public PlotFixture {
protected:
    ReportActions() { st.setObserver(&observer); }
    // The station in the base fixture outlives this observer member, so it must drop the pointer
    // here or be left pointing at a destroyed object.
    ~ReportActions() override { st.setObserver(nullptr); }
    test::CountingObserver observer;
    // References into the counting observer, so they read its current counts, not a copy taken at
    // construction.
    const int& repaints = observer.controls;
    const int& redraws = observer.plots;
};

TEST_F(ReportActions, ReportResultsShowsTheReportPanelWithTheRangeChosen) {
    own(st.setup).panels.plotRangeIndex = 2;
    own(st.setup).panels.singlePanelVisible = own(st.setup).panels.setupPanelVisible = true;
    own(st.setup).panels.customPanelVisible = true;
    // With the test type switch enabled no validation runs, so the bad start frequency text raises
    // no message.
    own(st.setup).panels.testTypeEnabled = true; // pre-scan settings: no validation
    own(st.setup).panels.startFrequencyText = "abc";
    showReportResults(st.report);
    EXPECT_EQ(own(st.setup).values.plotRange, 2);
    EXPECT_TRUE(own(st.setup).panels.reportPanelVisible);
    EXPECT_FALSE(own(st.setup).panels.singlePanelVisible ||
                 own(st.setup).panels.setupPanelVisible || own(st.setup).panels.customPanelVisible);
    EXPECT_TRUE(op.texts().empty());
    EXPECT_EQ(repaints, 1);
}

TEST_F(ReportActions, ReportResultsValidatesByModeWhileTheTestTypeIsFixed) {
    own(st.setup).panels.testTypeEnabled = false;
    own(st.setup).panels.startFrequencyText = "abc"; // start frequency of the standard panel
    own(st.setup).panels.customGridCells[0][1] = "xyz";
    own(st.setup).mode = TestMode::Standard;
    showReportResults(st.report);
    const auto standard = op.texts();
    ASSERT_FALSE(standard.empty());
    EXPECT_NE(standard.front().find("Invalid String"), std::string::npos) << standard.front();

    op.clear();
    own(st.setup).mode = TestMode::Custom;
    // The standard start text is made valid so that only the custom grid cell can fail, and the
    // message names that cell's text.
    own(st.setup).panels.startFrequencyText = "50";
    showReportResults(st.report);
    const auto custom = op.texts();
    ASSERT_FALSE(custom.empty());
    EXPECT_NE(custom.front().find("xyz"), std::string::npos) << custom.front();

    op.clear();
    // Mode None validates nothing but still shows the report panel.
    own(st.setup).mode = TestMode::None;
    showReportResults(st.report);
    EXPECT_TRUE(op.texts().empty());
    EXPECT_TRUE(own(st.setup).panels.reportPanelVisible);
}

TEST_F(ReportActions, RangeButtonsSetThePlotRangeAndTheRangeGroup) {
    const std::pair<void (*)(Report&), int> buttons[] = {
        {plotRangeTo3GHz, 2}, {plotRange1To3GHz, 1}, {plotRangeTo1GHz, 0}};
    for (auto [click, range] : buttons) {
        click(st.report);
        EXPECT_EQ(own(st.setup).values.plotRange, range);
        EXPECT_EQ(own(st.setup).panels.plotRangeIndex, range);
    }
    // Exactly one repaint per click.
    EXPECT_EQ(repaints, 3);
}

TEST_F(ReportActions, PlotPreScanTogglesTheCurve) {
    own(st.results).preScans.entries[1] = {100, 0, 0};
    own(st.results).preScans.entries[2] = {1000, 0, 0};
    fill({{100, 0, 0}, {1000, 0, 0}});
    const QRgb green = rgb(own(st.setup).settings.colours.preScan);

    togglePreScanPlot(st.report);
    EXPECT_TRUE(st.report.state().showPreScan);
    EXPECT_EQ(redraws, 1);
    EXPECT_EQ(repaints, 1);
    render();
    // The range 0 mapping puts 100 MHz at x 279 and 1000 MHz at x 632, so the flat line spans 632
    // − 279 = 353 pixels, over 300 of them green.
    EXPECT_GT(count(green, 279, 230, 632, 254), 300); // y 243 from x 279 to 632

    togglePreScanPlot(st.report);
    EXPECT_FALSE(st.report.state().showPreScan);
    render();
    // Searches the whole 660 × 284 plot image.
    EXPECT_EQ(count(green, 0, 0, 659, 283), 0);
}

TEST_F(ReportActions, FieldWarningCheckMarkToggles) {
    EXPECT_FALSE(st.report.state().showFieldWarnings);
    toggleFieldWarnings(st.report);
    EXPECT_TRUE(st.report.state().showFieldWarnings);
    toggleFieldWarnings(st.report);
    EXPECT_FALSE(st.report.state().showFieldWarnings);
    // Two toggles, two repaints; the flag ends where it started.
    EXPECT_EQ(repaints, 2);
}

} // namespace
} // namespace vx
