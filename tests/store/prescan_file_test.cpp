#include "platform/formats.h"
#include "results_fixture.h"
#include "store/prescan_file.h"
#include "store/setup_block.h"

#include <gtest/gtest.h>

namespace vx::testing {
namespace {

// Holds three results and their pre-scan entries at indexes 1 to 3; index 0 and everything from
// index 4 on keep their defaults.
struct Fixture {
    ResultsTable results;
    PreScanTable preScans;
    TestSetup setup = goldenSetup();

    Fixture() {
        // 80.808 is 80 plus 1 %, and 1000.1 needs four significant digits before the point, which
        // the fixed form's eight characters must still fit.
        const float f[] = {80, 80.808f, 1000.1f};
        for (uint32_t i = 0; i < 3; ++i) {
            results.entries[i + 1].frequency = f[i];
            // The pre-scan frequency is left at 0, yet the expected output shows 80.000, so the
            // writer takes each frequency from the results table and not from this one.
            preScans.entries[i + 1] = {0, uint16_t(1234 + i), uint8_t(5 + i)};
        }
    }

    // A refusal fails the test through the empty-reason check, and whatever the writer left is
    // still returned.
    std::string write(PreScanFrequencyForm form, char delimiter = ';') const {
        TextWriter out;
        EXPECT_EQ(
            writePreScanFile(out, results, preScans, setup, TestMode::Standard, delimiter, form)
                .reason(),
            "");
        return out.text();
    }
};

// Custom mode differs from the fixture's Standard, so reader tests can see that the mode came from
// the file.
std::string setupBlockText() {
    TextWriter out;
    writeSetupBlock(out, goldenSetup(), TestMode::Custom);
    return out.text();
}

TEST(PreScanFile, WritesTheSetupBlockAndOneLinePerMeasuredFrequencyInEitherForm) {
    const Fixture fx;
    TextWriter block;
    writeSetupBlock(block, fx.setup, TestMode::Standard);
    // The fixed form right-aligns eight characters with three decimals: 80 gives "  80.000" and
    // 1000.1 gives "1000.100", the float's small error rounded away.
    EXPECT_EQ(fx.write(PreScanFrequencyForm::Fixed),
              block.text() + "  80.000;1234;5\r\n  80.808;1235;6\r\n1000.100;1236;7\r\n");
    EXPECT_EQ(fx.write(PreScanFrequencyForm::Scientific),
              block.text() + fmt::scientific(80.0f) + ";1234;5\r\n" + fmt::scientific(80.808f) +
                  ";1235;6\r\n" + fmt::scientific(1000.1f) + ";1236;7\r\n");
}

TEST(PreScanFile, ReadsBackBothFormsWithTheFrequenciesAsWritten) {
    const Fixture fx;
    for (auto form : {PreScanFrequencyForm::Fixed, PreScanFrequencyForm::Scientific}) {
        LineReader in(fx.write(form));
        TestSetup setup;
        TestMode mode = TestMode::None;
        PreScanTable table;
        const Result<PreScanReadStatus> st = readPreScanFile(in, setup, mode, table, ';');
        ASSERT_EQ(st.reason(), "");
        EXPECT_EQ(st.value().lines, 3u);
        EXPECT_EQ(mode, TestMode::Standard);
        EXPECT_EQ(setup.finishFrequency, 1000);
        EXPECT_FLOAT_EQ(table.entries[2].frequency, 80.808f);
        EXPECT_FLOAT_EQ(table.entries[3].frequency, 1000.1f);
        // Entry 3 keeps the values of the fixture's third pre-scan entry, 1234 + 2 and 5 + 2.
        EXPECT_EQ(table.entries[3].dacLevel, 1236);
        EXPECT_EQ(table.entries[3].rangeCode, 7);
        // Entry 4 was never written, so it keeps the table's default of 0.
        EXPECT_EQ(table.entries[4].dacLevel, 0);
    }
}

// A file written with another delimiter setting, or by hand with blanks, reads with its own.
TEST(PreScanFile, ReadsTheDelimiterTheFileWasWrittenWith) {
    // Comma, tab, runs of blanks with LF ends, and no leading blanks; the reader is given ';'
    // every time and must still split each of them.
    for (const char* lines : {"  80.000,1234,5\r\n", "  80.000\t1234\t5\r\n", "  80.000  1234 5\n",
                              "80.000;1234;5\n"}) {
        LineReader in(setupBlockText() + lines);
        TestSetup setup;
        TestMode mode = TestMode::None;
        PreScanTable table;
        const Result<PreScanReadStatus> st = readPreScanFile(in, setup, mode, table, ';');
        ASSERT_EQ(st.reason(), "") << lines;
        EXPECT_EQ(st.value().lines, 1u) << lines;
        EXPECT_EQ(table.entries[1].dacLevel, 1234) << lines;
        EXPECT_EQ(table.entries[1].rangeCode, 5) << lines;
    }
}

TEST(PreScanFile, OnlyTheSetupBlockGivesNoDataLines) {
    LineReader in(setupBlockText());
    TestSetup setup;
    TestMode mode = TestMode::None;
    PreScanTable table;
    const Result<PreScanReadStatus> st = readPreScanFile(in, setup, mode, table, ';');
    EXPECT_EQ(st.reason(), "");
    EXPECT_EQ(st.value().lines, 0u);
    EXPECT_EQ(mode, TestMode::Custom);
}

// Nothing is stored truncated: a value the table cannot hold refuses the file, naming the line,
// and leaves what was in force.
TEST(PreScanFile, RefusesWhatTheTableCannotHoldAndTakesNothing) {
    std::string tooMany;
    for (int i = 0; i < 2001; ++i) tooMany += "100.000;1;1\r\n";
    const struct {
        std::string data, error;
    } cases[] = {
        {"  80.000;70000;5\r\n", "Pre-scan file line 82: drive level 70000 is outside 0 to 65535"},
        {"  80.000;1234;5\r\n  90.000;-1;5\r\n", "line 83: drive level -1 is outside"},
        {"  80.000;1234;300\r\n", "line 82: range code 300 is outside 0 to 255"},
        {"  80.000;1234;5;" + std::string(250, '0') + "\r\n",
         "line 82: longer than 255 characters"},
        {tooMany, "line 2082: more than 2000 data lines"},
        // A frequency no float holds would be taken as infinite and written back as no number.
        {"  80.000;1234;5\r\n1e39;1234;5\r\n", "line 83: frequency 1E39 MHz is out of range"},
        {"-4e38;1234;5\r\n", "line 82: frequency -4E38 MHz is out of range"},
    };
    for (const auto& c : cases) {
        LineReader in(setupBlockText() + c.data);
        TestSetup setup;
        // Markers unlike anything in the files, checked after each refusal. In the two-line cases
        // the good first line is not stored either.
        setup.finishFrequency = 555;
        TestMode mode = TestMode::SingleFrequency;
        PreScanTable table;
        table.entries[1].dacLevel = 42;
        const Result<PreScanReadStatus> st = readPreScanFile(in, setup, mode, table, ';');
        EXPECT_NE(st.reason().find(c.error), std::string::npos) << st.reason();
        EXPECT_EQ(setup.finishFrequency, 555);
        EXPECT_EQ(mode, TestMode::SingleFrequency);
        EXPECT_EQ(table.entries[1].dacLevel, 42);
    }
}

// '5' is a digit and would merge with the numbers around it, so the writer refuses before writing
// a single byte.
TEST(PreScanFile, ADelimiterThatCannotSeparateNumbersWritesNothing) {
    const Fixture fx;
    TextWriter out;
    EXPECT_NE(writePreScanFile(out, fx.results, fx.preScans, fx.setup, TestMode::Standard, '5',
                               PreScanFrequencyForm::Fixed)
                  .reason(),
              "");
    EXPECT_EQ(out.text(), "");
}

} // namespace
} // namespace vx::testing
