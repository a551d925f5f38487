/*
 * Tests for the setup validation routines: number parsing, the snap away from exactly 1000 MHz,
 * and the standard, dwell, single-frequency, custom-grid and pre-scan checks. Each test writes
 * text into the panel boxes through p, calls one validation function on st.setup, then checks the
 * operator messages through shown(), the setupValid flag and the values stored in s. A rejected
 * box leaves its stored value and its own text untouched. An accepted one is stored, and some
 * boxes are rewritten in a fixed format. The last test loads a temporary cell file, so the
 * frequency and field limits come from that cell rather than the fixture's defaults.
 */
#include "engine/setup/cell_file.h"
#include "engine/setup/setup_validation.h"

#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "setup_fixture.h"

#include <filesystem>
#include <fstream>

namespace vx {
namespace {

// p and s are references into the same setup component that the validation functions read and
// write, so a test edits p and then inspects s.
class ValidationTest : public SetupFixture {
protected:
    // Each test starts in Standard mode. Tests that need another mode set it themselves before
    // validating.
    void SetUp() override { own(st.setup).mode = TestMode::Standard; }
    // Reference members are bound when the fixture is constructed, so they stay tied to this
    // station's setup for the whole test.
    SetupPanels& p = own(st.setup).panels;
    TestSetup& s = own(st.setup).values;
    // Copies the diagnostic lines into Texts so they can be compared with EXPECT_EQ against a
    // literal list.
    Texts diagLines() const { return Texts(diag.lines().begin(), diag.lines().end()); }
};

// Each case checks both the returned value and whether exactly one "Invalid String" message,
// quoting the input, was shown. Failed parses return 0. Thousands commas are dropped ("1,000"
// gives 1000), and a sign, leading spaces and trailing unit text are accepted (" 12.5 V/m" gives
// 12.5). A second decimal point, a lone sign, an empty string and a value beyond float range are
// all refused.
TEST_F(ValidationTest, ParseNumber) {
    struct Case {
        const char* text;
        float value;
        bool warns;
    } cases[] = {
        {"1,000", 1000, false},
        {"-5", -5, false},
        {" 12.5 V/m", 12.5f, false},
        {"+3", 3, false},
        {"abc", 0, true},
        {"", 0, true},
        {"1.2.3", 0, true},
        {"-", 0, true},
        {"99999999999999999999999999999999999999999", 0, true},
    };
    for (const auto& c : cases) {
        // Tags any failure in this iteration with the input text.
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseNumber(c.text, op), c.value);
        // Good input must leave shown() empty, so every case sees only the messages it caused
        // itself.
        EXPECT_EQ(shown(),
                  c.warns ? Texts{"Invalid String : \"" + std::string(c.text) + "\""} : Texts{});
    }
}

// Only a value of exactly 1000 moves. It goes to 999.9 when the other end is 1000 or below, and to
// 1000.1 when the other end is 2000. Values already off 1000, such as 999.9, 1000.2 and 999.8,
// stay as they are.
TEST_F(ValidationTest, SnapNear1000) {
    EXPECT_EQ(snapNear1000(1000, 1000), 999.9f);
    EXPECT_EQ(snapNear1000(1000, 2000), 1000.1f);
    EXPECT_EQ(snapNear1000(999.9f, 500), 999.9f);
    EXPECT_EQ(snapNear1000(1000.2f, 2000), 1000.2f);
    EXPECT_EQ(snapNear1000(999.8f, 2000), 999.8f);
}

// All seven boxes hold valid text, so nothing is shown and every value is stored. The dwell text
// "5.0" is stored as the unsigned 5.
TEST_F(ValidationTest, StandardAcceptsAndStores) {
    p.startFrequencyText = "150";
    p.finishFrequencyText = "1,000";
    p.stepText = "0.2";
    p.fieldText = "10";
    p.dwellText = "5.0";
    p.plusToleranceText = "2";
    p.minusToleranceText = "3";
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});
    EXPECT_TRUE(own(st.setup).state.setupValid);
    EXPECT_EQ(s.startFrequency, 150);
    EXPECT_EQ(s.finishFrequency, 999.9f) << "a finish of 1000 MHz snaps below";
    EXPECT_EQ(s.step, 0.2f);
    EXPECT_EQ(s.field, 10);
    EXPECT_EQ(s.dwell, 5u);
    EXPECT_EQ(s.plusTolerance, 2);
    EXPECT_EQ(s.minusTolerance, 3);

    // The same validation is run again with the start at exactly 1000. Because the finish lies
    // above it, the snap moves the start up to 1000.1.
    p.startFrequencyText = "1000";
    p.finishFrequencyText = "2000";
    standardValidation(st.setup);
    EXPECT_EQ(s.startFrequency, 1000.1f) << "a start of 1000 MHz snaps towards the finish";
}

// The cell alone would accept 3000.05 MHz, so the refusal has to come from the synthesiser that
// identifyAs reports.
TEST_F(ValidationTest, FrequenciesTheSynthesiserCannotMakeAreRefused) {
    // The cell reaches 3000.1 MHz; the KX300's synthesiser stops at 3000.
    own(st.setup).cell.maxFrequency = 3000.1f;
    // Comma expressions assign each box in turn.
    p.startFrequencyText = "2000", p.finishFrequencyText = "3000.05", p.stepText = "1",
    p.fieldText = "3", p.dwellText = "3";
    p.plusToleranceText = "2", p.minusToleranceText = "2";
    adapters.identifyAs(st.instruments, 0); // KX200
    // op.clear() is called before each validation, so shown() reflects only that call.
    op.clear();
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});
    adapters.identifyAs(st.instruments, 36); // KX300
    op.clear();
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"Invalid End Frequency"});
    EXPECT_FALSE(own(st.setup).state.setupValid);
    // A finish of exactly 3000 is accepted by the model at index 36.
    p.finishFrequencyText = "3000";
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});

    // The single-frequency check applies the same synthesiser ceiling as the standard sweep.
    p.singleFrequencyText = "3000.05";
    singleFrequencyValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"Invalid Single Frequency"});
}

// Each case starts from a fresh panel with a valid 100 to 200 MHz sweep and overrides one box
// through a pointer to member. The cases mark the bounds. A start equal to minFrequency is
// refused, so the standard start must lie strictly above it. Steps of 30 and 0.1 are refused,
// tolerances of 0 and of maxField are refused, and fields of -5 and 15.1 are refused. Messages
// must match exactly, including their trailing spaces.
TEST_F(ValidationTest, StandardRejectionsKeepStoredValues) {
    const TestSetup before = s;
    struct Case {
        const char* what;
        std::string SetupPanels::*box;
        const char* text;
        const char* message;
    } cases[] = {
        {"start equal to minFrequency", &SetupPanels::startFrequencyText, "19.97",
         "Invalid Start Frequency"},
        {"start above maxFrequency", &SetupPanels::startFrequencyText, "3000.2",
         "Invalid Start Frequency"},
        {"finish too low", &SetupPanels::finishFrequencyText, "10", "Invalid End Frequency"},
        {"step 30", &SetupPanels::stepText, "30", "Invalid Step Size "},
        {"step 0.1", &SetupPanels::stepText, "0.1", "Invalid Step Size "},
        {"plus tolerance 0", &SetupPanels::plusToleranceText, "0", "Invalid Tolerance "},
        {"minus tolerance at maxField", &SetupPanels::minusToleranceText, "15",
         "Invalid Tolerance "},
        {"field -5", &SetupPanels::fieldText, "-5", "Invalid Field Strength"},
        {"field above maxField", &SetupPanels::fieldText, "15.1", "Invalid Field Strength"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // A default-constructed SetupPanels resets every box, so one case's bad text cannot leak
        // into the next.
        SetupPanels fresh;
        fresh.startFrequencyText = "100";
        fresh.finishFrequencyText = "200";
        p = fresh;
        // Writes the bad text into whichever box this case names.
        p.*c.box = c.text;
        standardValidation(st.setup);
        EXPECT_EQ(shown(), Texts{c.message});
        EXPECT_FALSE(own(st.setup).state.setupValid);
        EXPECT_EQ(p.*c.box, c.text) << "a rejected box is not rewritten";
    }
    // After all the rejections, the stored field, plus tolerance and step still hold 5, 1 and 5,
    // not any rejected entry.
    EXPECT_EQ(s.field, 5) << "the field -5 left the stored field as it was";
    EXPECT_EQ(s.plusTolerance, 1);
    EXPECT_NE(before.step, 30);
    EXPECT_EQ(s.step, 5);
}

// A finish below the start gets its own message and clears setupValid.
TEST_F(ValidationTest, EndBelowStart) {
    p.startFrequencyText = "500";
    p.finishFrequencyText = "400";
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"End Frequency Less than Start Frequency !"});
    EXPECT_FALSE(own(st.setup).state.setupValid);
}

// The stored value carries over from case to case, so the order matters. A dwell that rounds below
// 3 is raised to 3 and its box rewritten. "2.5" rounds half to even to 2, so it is raised and the
// box shows "3". "2.6" rounds to 3, so its box is kept. "4.5" rounds to 4. Zero and negative
// values are refused: they keep the stored 7 and the box shows it again.
TEST_F(ValidationTest, DwellCases) {
    struct Case {
        const char* text;
        uint32_t stored;
        const char* box;
        const char* message;
    } cases[] = {
        {"1", 3, "3", nullptr},
        {"2.6", 3, "2.6", nullptr},
        {"2.5", 3, "3", nullptr},
        {"4.5", 4, "4.5", nullptr},
        {"7", 7, "7", nullptr},
        {"0", 7, "7", "Invalid Dwell Time"},
        {"-2", 7, "7", "Invalid Dwell Time"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // setupValid is set true before each case, so the final check shows only what this case
        // did.
        own(st.setup).state.setupValid = true;
        p.dwellText = c.text;
        dwellValidation(st.setup);
        EXPECT_EQ(s.dwell, c.stored);
        EXPECT_EQ(p.dwellText, c.box);
        EXPECT_EQ(shown(), c.message ? Texts{c.message} : Texts{});
        EXPECT_EQ(own(st.setup).state.setupValid, c.message == nullptr);
    }
}

// A frequency of 19.97 MHz, equal to minFrequency, is accepted here, unlike the standard start.
// Acceptance also enables the level box and the arrow buttons.
TEST_F(ValidationTest, SingleFrequency) {
    own(st.setup).mode = TestMode::SingleFrequency;
    p.singleFrequencyText = "19.97";
    p.singleLevelText = "4";
    singleFrequencyValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(s.currentFrequency, 19.97f) << "the single frequency may equal minFrequency";
    EXPECT_EQ(s.singleLevel, 4);
    EXPECT_EQ(s.autoDwell, 5u);
    EXPECT_TRUE(p.singleLevelEnabled && p.arrowButtonsEnabled);

    // Both boxes are wrong, and both messages appear in one pass, frequency first.
    p.singleFrequencyText = "19.9";
    p.singleLevelText = "16";
    singleFrequencyValidation(st.setup);
    EXPECT_EQ(shown(), (Texts{"Invalid Single Frequency", "Invalid Level"}));
    EXPECT_FALSE(own(st.setup).state.setupValid);

    // Validation runs twice, yet the calibration warning for level 0 appears only once. The level
    // is still stored and the setup stays valid.
    p.singleFrequencyText = "100";
    p.singleLevelText = "0";
    singleFrequencyValidation(st.setup);
    singleFrequencyValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"KX300M Not Calibrated at This Level"}) << "warned once";
    EXPECT_EQ(s.singleLevel, 0);
    EXPECT_TRUE(own(st.setup).state.setupValid);
}

// The end level equals the start, the step is 16 and the dwell is -1. All three are refused in one
// pass, in this order.
TEST_F(ValidationTest, SingleFrequencyAutoIncrease) {
    p.useAutoIncrease = true;
    p.singleFrequencyText = "100";
    p.autoStartLevelText = "2";
    p.autoEndLevelText = "2";
    p.autoLevelStepText = "16";
    p.autoDwellText = "-1";
    singleFrequencyValidation(st.setup);
    EXPECT_EQ(shown(),
              (Texts{"Invalid End Level", "Invalid Step Size", "Invalid Single Dwell Time "}));

    // Levels the cell cannot make: a start at or above the cell's maximum, an end above it.
    const std::string aboveMax = std::to_string(own(st.setup).cell.maxField + 1);
    // The level strings are built from cell.maxField, so the cases follow whatever cell the
    // fixture has loaded.
    const std::string atMax = std::to_string(own(st.setup).cell.maxField);
    // A start of 0, or a start above the maximum, is refused. An end above the maximum is refused,
    // while an end exactly at it passes.
    struct LevelCase {
        std::string start, end;
        Texts shown;
    } levelCases[] = {
        {"0", "8", {"Invalid Start Level"}},
        {aboveMax, "8", {"Invalid Start Level"}},
        {"2", aboveMax, {"Invalid End Level"}},
        {"2", atMax, {}},
    };
    // The step and dwell are made valid, so only the level boxes can fail in the loop.
    p.autoLevelStepText = "0.5";
    p.autoDwellText = "12.5";
    for (const LevelCase& c : levelCases) {
        p.autoStartLevelText = c.start;
        p.autoEndLevelText = c.end;
        singleFrequencyValidation(st.setup);
        EXPECT_EQ(shown(), c.shown) << c.start << " to " << c.end;
    }

    // With auto increase accepted, 12.5 s rounds to 12. The frequency box, the level box and the
    // arrows are all disabled.
    p.autoStartLevelText = "2";
    p.autoEndLevelText = "8";
    singleFrequencyValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});
    EXPECT_TRUE(s.useAutoIncrease);
    EXPECT_EQ(s.autoEndLevel, 8);
    EXPECT_EQ(s.autoDwell, 12u) << "rounded half to even";
    EXPECT_EQ(s.singleLevel, 2) << "the single level starts at the start level";
    EXPECT_FALSE(p.singleFrequencyEnabled || p.singleLevelEnabled || p.arrowButtonsEnabled);
}

// Column 0 of the grid holds frequencies and column 1 holds levels, with data from row 1 on. Row
// 4, at 400 MHz, lies below row 3's 500 MHz. That gives one operator message, one diagnostic line
// and the wrong-cell marker on row 4, column 0. All four rows are still stored, and the start and
// end frequencies come from the first and last rows.
TEST_F(ValidationTest, CustomGrid) {
    own(st.setup).mode = TestMode::Custom;
    auto& g = p.customGridCells;
    g[0][1] = "100", g[1][1] = "0";
    g[0][2] = "300", g[1][2] = "5";
    g[0][3] = "500", g[1][3] = "6";
    g[0][4] = "400", g[1][4] = "7";
    // The log is emptied first, so diagLines holds only this validation's lines.
    diag.clearLines();
    customValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"Invalid Data. Please Correct"}) << "shown once, exactly";
    EXPECT_EQ(diagLines(), Texts{"Custom grid row 4: frequency 400 MHz is below the row before"});
    EXPECT_EQ(p.customGridWrongRow, 4);
    EXPECT_EQ(p.customGridWrongColumn, 0);
    EXPECT_EQ(s.customPoints[0].level, 0) << "level 0 is accepted";
    EXPECT_EQ(s.customPoints[2].frequency, 500);
    EXPECT_EQ(s.customPoints[3].frequency, 400) << "descending rows are stored";
    EXPECT_EQ(s.customStartFrequency, 100);
    EXPECT_EQ(s.customEndFrequency, 400);
    EXPECT_FALSE(own(st.setup).state.setupValid) << "a wrong grid cannot be run";

    // Row 4 is corrected to 600. Row 5 sits exactly at maxFrequency, and the limit is strict, so
    // it is refused. Row 6 has a level of 99. Both faults are logged, and the marker points at row
    // 5, the first wrong cell.
    g[0][4] = "600";
    g[0][5] = "3000.1", g[1][5] = "1"; // equal to maxFrequency: strict
    g[1][6] = "99", g[0][6] = "700";   // a level the cell cannot take, after it
    diag.clearLines();
    customValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"Invalid Data. Please Correct"});
    EXPECT_EQ(diagLines(),
              (Texts{"Custom grid row 5: frequency 3000.1 MHz is outside the range of the cell "
                     "and unit",
                     "Custom grid row 6: level 99 V/m is outside 0 to 15 V/m"}))
        << "every wrong cell is logged";
    EXPECT_EQ(p.customGridWrongRow, 5) << "the first wrong cell is the one to correct";
    EXPECT_EQ(p.customGridWrongColumn, 0);
    g[0][6] = "", g[1][6] = "";
    EXPECT_EQ(s.customPoints[4].frequency, 0) << "a rejected cell keeps the stored value";
    EXPECT_FALSE(own(st.setup).state.setupValid);
    // With rows 5 and 6 emptied the grid passes. Accepted cells are rewritten, with three decimals
    // for a frequency and one for a level.
    g[0][5] = "";
    customValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});
    EXPECT_TRUE(own(st.setup).state.setupValid);
    EXPECT_EQ(g[0][4], "600.000") << "the grid shows what is stored";
    EXPECT_EQ(g[1][4], "7.0");
}

// Pre-scan is active, so changing the step must ask the operator before anything is taken from the
// panel.
TEST_F(ValidationTest, PreScanGuard) {
    own(st.setup).state.preScanActive = true;
    own(st.setup).mode = TestMode::PreScanStandard;
    p.testTypeIndex = 1;
    p.testTypeEnabled = p.plotPreScanVisible = true;
    p.stepText = "10";

    // The queued false answers the next question. Declining leaves the step at its stored value
    // and pre-scan still active.
    op.queueAnswer(false);
    standardValidation(st.setup);
    EXPECT_EQ(shown(),
              Texts{"Changing Test Type will Disable Pre Scan Settings. Continue with Changes?"});
    EXPECT_EQ(s.step, 1) << "declined: nothing taken from the panel";
    EXPECT_TRUE(own(st.setup).state.preScanActive);

    // With a run in Dwell, preScanGuard returns true without asking.
    own(st.run).state = RunState::Dwell;
    EXPECT_TRUE(preScanGuard(st.setup)) << "during a run the guard passes silently";
    EXPECT_EQ(shown(), Texts{});
    // The run is set back to Idle, so the next validation asks again.
    own(st.run).state = RunState::Idle;

    // Accepting takes the new step and turns pre-scan off. It also hides the pre-scan plot,
    // disables the test-type selector, resets its index to 0, and returns the mode and its caption
    // to Standard.
    op.queueAnswer(true);
    standardValidation(st.setup);
    // Discards the confirmation question so it does not affect later checks.
    shown();
    EXPECT_EQ(s.step, 10);
    EXPECT_FALSE(own(st.setup).state.preScanActive);
    EXPECT_FALSE(p.plotPreScanVisible || p.testTypeEnabled);
    EXPECT_EQ(p.testTypeIndex, 0);
    EXPECT_EQ(own(st.setup).mode, TestMode::Standard)
        << "test type Normal: no pre-scanned mode left behind";
    EXPECT_EQ(p.modeCaption, "Standard");
}

TEST_F(ValidationTest, InitialDriveValueAndFieldCeilingFollowTheCell) {
    namespace fs = std::filesystem;
    // Writes a cell file with CRLF line ends: a header, a DATA line, then rows at 50 and 150 MHz.
    // maxFrequency comes out 0.1 above the last row's 150.
    const auto path = fs::temp_directory_path() / "vx_setup_cell_test.csv";
    std::ofstream(path, std::ios::binary) << "h\r\nDATA,200,2,10000,0.1\r\n50,1,2,3,4\r\n"
                                             "150,1,2,3,4\r\n";
    own(st.setup).settings.cellFilePath = path.string();
    loadCellFile(st.setup);
    // The file is removed straight after loading, so the test relies on loadCellFile having read
    // it in full before returning.
    fs::remove(path);
    EXPECT_EQ(own(st.setup).cell.maxFrequency, 150.1f);

    p.startFrequencyText = "60";
    p.finishFrequencyText = "150";
    p.fieldText = "25"; // above 15, within range 2's 30 V/m
    p.plusToleranceText = p.minusToleranceText = "20";
    // A field of 25 and tolerances of 20 are accepted, so the field ceiling now follows the loaded
    // cell rather than 15 V/m.
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(s.field, 25);
    // 25 V/m at 100 MHz: 5 V/m above F4 = 20 -> 4 + 0.125 x 5 / 1.5 V.
    EXPECT_EQ(own(st.setup).state.initialDriveValue, 40000 + 4167);

    // 200 MHz lies above this cell's 150.1, so it is refused even though the synthesiser could
    // make it.
    p.finishFrequencyText = "200";
    standardValidation(st.setup);
    EXPECT_EQ(shown(), Texts{"Invalid End Frequency"}) << "the cell's maxFrequency limits";
}

} // namespace
} // namespace vx
