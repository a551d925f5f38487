/*
 * Tests the setup block of a .STP file against a hand-written golden file. Writing the golden
 * setup must reproduce that file byte for byte, and reading it must restore every value.
 * goldenLines splits the file into lines and joinCrLf puts them back with CRLF ends, so a test can
 * replace one 1-based line. Each such test checks which error readSetupBlock reports and which
 * earlier values it has already stored. The last test checks the locale-independent parseReal and
 * parseInteger.
 */
#include "results_fixture.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::testing;

namespace {

std::vector<std::string> goldenLines() {
    LineReader in(slurp(dataPath("golden.STP")));
    std::vector<std::string> lines;
    while (!in.eof()) lines.push_back(in.readLine());
    return lines;
}

std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string s;
    for (const auto& l : lines) s += l + "\r\n";
    return s;
}

} // namespace

TEST(SetupBlock, WritesTheHandWrittenFileByteForByte) {
    TextWriter out;
    writeSetupBlock(out, goldenSetup(), TestMode::Standard);
    EXPECT_EQ(out.text(), slurp(dataPath("golden.STP")));
}

// Tolerances are preset to 7 and 8, and the read must leave them alone while setting everything
// else from the file, including mode. Comparing the written text of the result with that of the
// golden setup carrying the same tolerances checks all written fields at once. The two custom
// frequencies are checked on their own.
TEST(SetupBlock, ReadsEveryValueButKeepsTheTolerancesInForce) {
    LineReader in(slurp(dataPath("golden.STP")));
    TestSetup s;
    s.plusTolerance = 7;
    s.minusTolerance = 8;
    TestMode mode = TestMode::Custom;
    ASSERT_EQ(readSetupBlock(in, s, mode).reason(), "");
    EXPECT_TRUE(in.eof());

    TestSetup want = goldenSetup();
    want.plusTolerance = 7;
    want.minusTolerance = 8;
    TextWriter a, b;
    writeSetupBlock(a, s, mode);
    writeSetupBlock(b, want, TestMode::Standard);
    EXPECT_EQ(a.text(), b.text());
    EXPECT_EQ(mode, TestMode::Standard);
    EXPECT_FLOAT_EQ(s.customStartFrequency, 80);
    EXPECT_FLOAT_EQ(s.customEndFrequency, 150.5f);
}

TEST(SetupBlock, AFailingLineStopsTheReadWithTheLinesBeforeApplied) {
    struct Case {
        int line; // 1-based line replaced
        const char* text;
        const char* error;
    };
    // Non-numbers, a decimal on an integer line and empty text are invalid input. A negative, 256
    // and 1e39 parse but fall outside their line's range, and an undefined mode has its own
    // message.
    for (auto c : std::initializer_list<Case>{
             {2, "abc", "Invalid numeric input at line 2: \"abc\""},
             {5, "-1", "Value out of range at line 5: \"-1\""},
             {9, "3.5", "Invalid numeric input at line 9: \"3.5\""},
             {12, "256", "Value out of range at line 12: \"256\""},
             {17, "7", "Unknown test mode 7 at line 17"},
             {25, "", "Invalid numeric input at line 25: \"\""},
             {40, "1e39", "Value out of range at line 40: \"1e39\""},
         }) {
        auto lines = goldenLines();
        lines[c.line - 1] = c.text;
        LineReader in(joinCrLf(lines));
        TestSetup s;
        s.autoStartLevel = 42;
        s.modulation = Modulation(2);
        s.customPoints[1].level = 42;
        TestMode mode = TestMode::Custom;
        EXPECT_EQ(readSetupBlock(in, s, mode).reason(), c.error) << c.line;
        // line 1 is always applied; the failing line never is
        EXPECT_FLOAT_EQ(s.currentFrequency, 80) << c.line;
        EXPECT_FLOAT_EQ(s.autoStartLevel, c.line > 2 ? 1 : 42) << c.line;
        EXPECT_EQ(int(s.modulation), c.line > 12 ? 4 : 2) << c.line;
        EXPECT_EQ(mode, c.line > 17 ? TestMode::Standard : TestMode::Custom) << c.line;
        EXPECT_FLOAT_EQ(s.customPoints[1].level, c.line > 25 ? 10 : 42) << c.line;
    }
}

// The indices pick a drive code, a prompt, a fault handling, an amplifier and a mode from fixed
// lists; a value past its list is not a setup, and the file is refused at that line.
TEST(SetupBlock, IndicesOutsideTheirListsAreRefusedAtTheirLine) {
    struct Case {
        int line;
        const char* text;
        const char* error;
    };
    for (auto c : std::initializer_list<Case>{
             {12, "5", "Value out of range at line 12: \"5\""},
             {12, "255", "Value out of range at line 12: \"255\""},
             {13, "3", "Value out of range at line 13: \"3\""},
             {14, "3", "Value out of range at line 14: \"3\""},
             {16, "3", "Value out of range at line 16: \"3\""},
             {17, "0", "Unknown test mode 0 at line 17"},
             {17, "4", "Unknown test mode 4 at line 17"},
             {17, "14", "Unknown test mode 14 at line 17"},
         }) {
        auto lines = goldenLines();
        lines[c.line - 1] = c.text;
        LineReader in(joinCrLf(lines));
        TestSetup s;
        TestMode mode = TestMode::Custom;
        EXPECT_EQ(readSetupBlock(in, s, mode).reason(), c.error) << c.line << " " << c.text;
    }
    // Every defined value still reads.
    struct Good {
        int line;
        const char* text;
    };
    for (auto g : std::initializer_list<Good>{{12, "0"},
                                              {12, "4"},
                                              {13, "0"},
                                              {13, "2"},
                                              {14, "0"},
                                              {14, "2"},
                                              {16, "0"},
                                              {16, "2"},
                                              {17, "1"},
                                              {17, "3"},
                                              {17, "11"},
                                              {17, "13"}}) {
        auto lines = goldenLines();
        lines[g.line - 1] = g.text;
        LineReader in(joinCrLf(lines));
        TestSetup s;
        TestMode mode = TestMode::None;
        EXPECT_EQ(readSetupBlock(in, s, mode).reason(), "") << g.line << " " << g.text;
    }
}

TEST(SetupBlock, ALongBadLineIsCutInTheMessage) {
    auto lines = goldenLines();
    // A line of 1048576 characters: the message shows its first 80, then '...' and the full
    // length, so the error text stays short.
    lines[1] = std::string(1 << 20, 'x');
    LineReader in(joinCrLf(lines));
    TestSetup s;
    TestMode mode = TestMode::None;
    EXPECT_EQ(readSetupBlock(in, s, mode).reason(), "Invalid numeric input at line 2: \"" +
                                                        std::string(80, 'x') +
                                                        "...\" (1048576 characters)");
}

TEST(SetupBlock, AFileEndingInsideTheBlockIsAnError) {
    auto lines = goldenLines();
    lines.resize(50);
    LineReader in(joinCrLf(lines));
    TestSetup s;
    TestMode mode = TestMode::None;
    EXPECT_EQ(readSetupBlock(in, s, mode).reason(), "Read beyond end of file at line 51");
    EXPECT_FLOAT_EQ(s.customPoints[13].frequency, 0);
}

TEST(SetupBlock, EmptyCustomRowsKeepTheCustomEndFrequency) {
    auto lines = goldenLines();
    for (int l = 22; l <= 25; ++l) lines[l - 1] = "0";
    // Also accepts LF line ends and numbers followed by other text on their line.
    lines[0] = " 8.00000000000000E+0001  MHz";
    std::string text;
    for (const auto& l : lines) text += l + "\n";
    LineReader in(text);
    TestSetup s;
    s.customEndFrequency = 500;
    TestMode mode = TestMode::None;
    ASSERT_EQ(readSetupBlock(in, s, mode).reason(), "");
    // The exponent form '8.00000000000000E+0001' followed by 'MHz' reads as 80.
    EXPECT_FLOAT_EQ(s.currentFrequency, 80);
    EXPECT_FLOAT_EQ(s.customStartFrequency, 0);
    EXPECT_FLOAT_EQ(s.customEndFrequency, 500);
}

TEST(TextFile, NumbersAreReadWithAPointWhateverTheLocale) {
    struct Case {
        const char* text;
        bool ok;
        double value;
    };
    // parseReal takes only a point as decimal mark, so '1,5' fails here though parseProfileReal
    // accepts a comma. Infinities, overflow, NaN, hex, a lone sign and empty text fail too.
    for (auto c : std::initializer_list<Case>{{"  80.000", true, 80},
                                              {"3.05 ", true, 3.05},
                                              {"+5", true, 5},
                                              {"-1.5E+0003", true, -1500},
                                              {".5", true, 0.5},
                                              {"1,5", false, 0},
                                              {"inf", false, 0},
                                              {"1e999", false, 0},
                                              {"nan", false, 0},
                                              {"0x10", false, 0},
                                              {"-", false, 0},
                                              {"", false, 0}}) {
        // v starts at -99 and is compared only when the parse succeeds.
        double v = -99;
        EXPECT_EQ(parseReal(c.text, v), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(v, c.value) << c.text;
        }
    }
    long long n = 0;
    // parseInteger trims spaces but refuses a decimal point and a sign followed by another sign.
    EXPECT_TRUE(parseInteger(" 12 ", n));
    EXPECT_EQ(n, 12);
    EXPECT_FALSE(parseInteger("1.0", n));
    EXPECT_FALSE(parseInteger("+-1", n));
}
