/*
 * Tests of the setup panel actions on a station built by SetupFixture: each action is called
 * directly, then the resulting mode, stored values, panel texts and operator messages are checked.
 * Every test starts in Standard mode with the instruments identified as 36. The fixture's shown()
 * returns the operator texts and clears them, so each check sees only the messages raised since
 * the previous call. Where an action asks a question, the answer is queued with queueAnswer before
 * the action is called.
 */
#include "engine/run/run_controls.h"
#include "engine/setup/modes.h"
#include "engine/setup/presets.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"

#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "setup_fixture.h"

namespace vx {
namespace {

class PanelsTest : public SetupFixture {
protected:
    void SetUp() override {
        adapters.identifyAs(st.instruments, 36); // the run buttons follow the mode
        // Clears the operator texts after identification, so the first shown() in a test holds
        // only what the test's own actions raise.
        op.clear();
        selectMode(st.setup, TestMode::Standard);
    }
    // References into the station's own setup state: writes through p and s change the values the
    // actions read, and the actions' results show up here.
    SetupPanels& p = own(st.setup).panels;
    TestSetup& s = own(st.setup).values;
};

TEST_F(PanelsTest, PresetsFillTheSetup) {
    struct Case {
        IecPreset preset;
        float field, finish;
        const char* edit5;
    } cases[] = {
        {IecPreset::DomesticCommercial, 3, 1000, "3.0"}, // not validated: finish stays 1000
        {IecPreset::Industrial, 10, 999.9f, "10.0"},     // validated: finish snaps
    };
    // Each case starts from Single Frequency with modulation 1 and plot range 2, so the checks
    // show the preset replacing both and switching the mode back to Standard.
    for (const auto& c : cases) {
        s.modulation = Modulation(1);
        s.plotRange = 2;
        selectMode(st.setup, TestMode::SingleFrequency);
        applyIecPreset(st.setup, c.preset);
        // A preset applied without pre-scan settings asks nothing.
        EXPECT_EQ(shown(), Texts{});
        EXPECT_EQ(own(st.setup).mode, TestMode::Standard);
        EXPECT_TRUE(p.singlePanelVisible) << "the panel shown stays";
        EXPECT_EQ(s.startFrequency, 80);
        EXPECT_EQ(s.finishFrequency, c.finish);
        EXPECT_EQ(s.field, c.field);
        EXPECT_EQ(s.plotRange, 0);
        EXPECT_EQ(int(s.modulation), 4);
        EXPECT_EQ(p.modulationCaption, "Modulation Depth = 80%");
        EXPECT_EQ(p.singleModulationCaption, "Modulation Depth = 80%");
        EXPECT_EQ(p.monitorModulationText, "1 KHz AM");
        EXPECT_EQ(p.modulationName, "1 KHz AM");
        EXPECT_EQ(p.startFrequencyText, "80");
        EXPECT_EQ(p.finishFrequencyText, "1000");
        EXPECT_EQ(p.fieldText, c.edit5);
    }
}

// The answer is queued first because the preset asks before it changes anything; a start of 80
// would mean the preset had been applied.
TEST_F(PanelsTest, PresetAsksBeforeDroppingPreScanSettings) {
    own(st.setup).state.preScanActive = true;
    op.queueAnswer(false);
    applyIecPreset(st.setup, IecPreset::DomesticCommercial);
    EXPECT_EQ(shown(),
              Texts{"Changing Test Type will Disable Pre Scan Settings. Continue with Changes?"});
    EXPECT_EQ(s.startFrequency, 100) << "declined: the setup is untouched";
}

TEST_F(PanelsTest, EstimatedTime) {
    s.startFrequency = 100;
    s.finishFrequency = 200;
    s.step = 10;
    s.dwell = 3;
    s.field = 4;
    // 132 seconds is shown as hours, minutes and seconds, 00:02:12.
    estimatedTime(st.setup);
    EXPECT_EQ(s.estimatedTime, 132);
    EXPECT_EQ(p.estimatedTimeText, "00:02:12");

    // The step is a percentage, as in the run tests: 10 % from 100 gives 100, 110, 121, … 194.87
    // and then the finish 200, nine points.
    EXPECT_EQ(sweepPointCount(100, 200, 10), 9);
    EXPECT_EQ(sweepPointCount(100, 3000, 0.2f), 1001) << "1000 steps short of the finish";
    EXPECT_EQ(sweepPointCount(100, 200, 100), 3) << "a step landing on the finish goes on";

    // Custom mode times the sweep from its own start and end; an end of 0 gives no time.
    own(st.setup).mode = TestMode::Custom;
    s.customStartFrequency = 100;
    s.customEndFrequency = 200;
    estimatedTime(st.setup);
    EXPECT_EQ(s.estimatedTime, 132);
    s.customEndFrequency = 0;
    estimatedTime(st.setup);
    EXPECT_EQ(p.estimatedTimeText, "00:00:00");
    // Single Frequency has no sweep, so its estimate is 0.
    own(st.setup).mode = TestMode::SingleFrequency;
    estimatedTime(st.setup);
    EXPECT_EQ(s.estimatedTime, 0);
}

TEST_F(PanelsTest, DisplayFormatsAndReadBack) {
    s.startFrequency = 80.6f;
    s.step = 2.5f;
    s.plusTolerance = 2;
    s.currentFrequency = 123.456f;
    s.autoDwell = 7;
    s.customPoints[0] = {150.25f, 3.25f};
    displaySetup(st.setup);
    // 80.6 is shown rounded to "81"; setupEditExit below reads the text back, so the stored start
    // becomes 81.
    EXPECT_EQ(p.startFrequencyText, "81");
    EXPECT_EQ(p.stepText, "2.50");
    EXPECT_EQ(p.plusToleranceText, "2.0");
    EXPECT_EQ(p.singleFrequencyText, "123.46");
    EXPECT_EQ(p.autoDwellText, "7");
    EXPECT_EQ(p.dwellText, "1");
    // Grid rows are frequency (three decimals) and level; custom point n goes in column n + 1.
    EXPECT_EQ(p.customGridCells[0][1], "150.250");
    EXPECT_EQ(p.customGridCells[1][1], "3.2");

    p.dwellText = "5";
    setupEditExit(st.setup);
    EXPECT_EQ(s.startFrequency, 81) << "read back as displayed";
}

TEST_F(PanelsTest, ModeSelection) {
    EXPECT_TRUE(p.setupPanelVisible);
    EXPECT_EQ(p.panelTitle, "STANDARD");
    EXPECT_EQ(p.modeCaption, "Standard");

    s.customPoints[0] = {150, 3};
    s.customPoints[2] = {2500, 12.5f};
    p.customGridCells[0][5] = "junk";
    // showCustomScan refills the grid from customPoints, so the junk cell is cleared and column 0
    // keeps the unit label "V/m".
    showCustomScan(st.run);
    EXPECT_EQ(own(st.setup).mode, TestMode::Custom);
    EXPECT_TRUE(p.setupPanelVisible && p.customPanelVisible);
    EXPECT_EQ(p.panelTitle, "CUSTOM");
    EXPECT_EQ(p.modeCaption, "Custom");
    EXPECT_EQ(p.customGridCells[0][1], "150.000");
    EXPECT_EQ(p.customGridCells[1][1], "3.00");
    EXPECT_EQ(p.customGridCells[0][3], "2500.000");
    EXPECT_EQ(p.customGridCells[0][5], "") << "refill clears the other rows";
    EXPECT_EQ(p.customGridCells[1][0], "V/m");
    EXPECT_TRUE(own(st.run).display.preScanEnabled) << "PRE-SCAN offered for a custom scan";

    showSingleFrequency(st.run);
    EXPECT_TRUE(p.singlePanelVisible);
    EXPECT_FALSE(p.setupPanelVisible || p.customPanelVisible || p.reportPanelVisible);
    EXPECT_EQ(p.panelTitle, "SINGLE FREQUENCY CONTROL");
    EXPECT_EQ(p.modeCaption, "Single Frequency");
    EXPECT_FALSE(own(st.run).display.preScanEnabled) << "no pre-scan of a single frequency";
    EXPECT_EQ(shown(), Texts{});
}

TEST_F(PanelsTest, ModeSelectionWithPreScanSettings) {
    own(st.setup).state.preScanActive = true;
    showStandardScan(st.run); // requests 11 from 1: asks
    EXPECT_EQ(shown(),
              Texts{"Changing Test Type will Disable Pre Scan Settings. Continue with Changes?"});
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard)
        << "given up pre-scan settings leave no pre-scanned mode";

    // Already in the pre-scanned mode, choosing Standard again asks nothing and only swaps the
    // visible panels.
    own(st.setup).state.preScanActive = true;
    own(st.setup).mode = TestMode::PreScanStandard;
    p.reportPanelVisible = true;
    showStandardScan(st.run);
    EXPECT_EQ(shown(), Texts{}) << "the active mode asks nothing";
    EXPECT_TRUE(p.setupPanelVisible);
    EXPECT_FALSE(p.reportPanelVisible);

    // A declined answer leaves the mode and its caption as they were.
    op.queueAnswer(false);
    showSingleFrequency(st.run);
    EXPECT_EQ(shown().size(), 1u);
    EXPECT_EQ(own(st.setup).mode, TestMode::PreScanStandard) << "declined: the mode stays";
    EXPECT_TRUE(p.setupPanelVisible);
    EXPECT_EQ(p.modeCaption, "Pre Scan Standard");
}

TEST_F(PanelsTest, ControlActions) {
    // Test type index 1 selects Pre Scan Standard and index 0 selects Standard.
    chooseTestType(st.setup, 1);
    EXPECT_EQ(own(st.setup).mode, TestMode::PreScanStandard);
    EXPECT_EQ(p.modeCaption, "Pre Scan Standard");
    chooseTestType(st.setup, 0);
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard);

    // Modulation 2 is the 20 Hz pulse at 100 % depth, mirrored into the single frequency panel's
    // index.
    chooseModulation(st.setup, 2);
    EXPECT_EQ(int(s.modulation), 2);
    EXPECT_EQ(p.modulationCaption, "Modulation Depth = 100%");
    EXPECT_EQ(p.monitorModulationText, "20 Hz Pulse");
    EXPECT_EQ(p.singleModulationIndex, 2);

    // The latch is set first so the check below shows chooseEutStatus clearing it.
    own(st.run).eutFaultLatch = true;
    chooseEutStatus(st.run, 1);
    chooseEutPrompt(st.setup, 2);
    choosePlotRange(st.setup, 2);
    setPaType(st.setup, 2);
    EXPECT_FALSE(own(st.run).eutFaultLatch) << "a new EUT status choice forgets the latched fault";
    EXPECT_EQ(int(s.eutStatus), 1);
    EXPECT_EQ(int(s.eutPrompt), 2);
    EXPECT_EQ(s.plotRange, 2);
    EXPECT_EQ(s.paType, 2);

    setAutoIncrease(st.setup, true);
    EXPECT_TRUE(p.stopOnEutFaultEnabled && p.autoStartLevelEnabled && p.autoDwellEnabled);

    // Dwell edits count in the scan modes only.
    p.dwellText = "9";
    // In Single Frequency the edit is ignored and the dwell stays 1; in Custom the typed 9 is
    // taken.
    own(st.setup).mode = TestMode::SingleFrequency;
    dwellEdited(st.setup);
    EXPECT_EQ(s.dwell, 1u);
    own(st.setup).mode = TestMode::Custom;
    dwellEdited(st.setup);
    EXPECT_EQ(s.dwell, 9u);
    EXPECT_EQ(shown(), Texts{});
}

} // namespace
} // namespace vx
