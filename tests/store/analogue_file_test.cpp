/*
 * Tests writing and reading the auxiliary analogue data file. writeAnalogueValues writes a
 * five-line heading (title, date, blank line, column headings, blank line), then one fixed-width,
 * comma-ended line per point. readAnalogueValues skips the heading and reads each line with
 * readField into AnalogueChannels. Points are numbered from 1; a line's first field is the
 * frequency and the following fields are channel readings. A read that finds no point, or more
 * than 2000, is refused and leaves the target as it was.
 */
#include "store/analogue_file.h"

#include <gtest/gtest.h>

namespace vx::testing {
namespace {

// Builds three points whose readings differ by channel and by point. The frequencies are not whole
// numbers, which shows the rounding on write.
AnalogueChannels threePoints() {
    AnalogueChannels data;
    const float f[] = {80.6f, 150, 2999.4f};
    for (int i = 1; i <= 3; ++i) {
        // Points are numbered from 1; these tests never fill index 0.
        data.channels[0].freq[size_t(i)] = f[i - 1];
        for (int j = 0; j < 8; ++j)
            data.channels[size_t(j)].value[size_t(i)] = float(j) * 1.2345f - float(i) * 0.25f;
    }
    data.count = 3;
    return data;
}

std::string write(const AnalogueChannels& data) {
    TextWriter out;
    // A fixed date string keeps the second heading line predictable.
    writeAnalogueValues(out, data, "7 March 2024 09:05");
    return out.text();
}

// The heading an empty store produces: the date line, then column headings padded to a fixed
// width, each line ended by CR LF.
const char* kHeading = "Auxiliary  Analogue Data\r\n7 March 2024 09:05\r\n\r\n"
                       "Frequency Ch0    Ch1    Ch2    Ch3    Ch4    Ch5    Ch6    Ch7      MHz   "
                       "\r\n\r\n";

TEST(AnalogueFile, WritesTheHeadingAndOneFixedWidthLinePerPoint) {
    EXPECT_EQ(write(AnalogueChannels{}), kHeading);
    AnalogueChannels data;
    data.count = 1;
    data.channels[0].freq[1] = 80;
    data.channels[1].value[1] = 1.25f;
    data.channels[7].value[1] = -12.3456f;
    // The frequency is written as a whole number, right-aligned in six characters. Each reading
    // takes three decimals in seven characters. Every field ends with a comma, and -12.3456 rounds
    // to -12.346.
    EXPECT_EQ(write(data), std::string(kHeading) +
                               "    80,  0.000,  1.250,  0.000,  0.000,  0.000,  0.000,  0.000,"
                               "-12.346,\r\n");
}

TEST(AnalogueFile, WriteThenReadKeepsEveryPointToWholeMegahertzAndThreeDecimals) {
    const AnalogueChannels written = threePoints();
    LineReader in(write(written));
    AnalogueChannels read;
    const Result<AnalogueReadStatus> st = readAnalogueValues(in, read, ';');
    ASSERT_EQ(st.reason(), "");
    ASSERT_EQ(read.count, 3);
    // Frequencies come back as whole megahertz, so 80.6 becomes 81 and 2999.4 becomes 2999.
    // Readings keep three decimals and so match within 0.0005.
    const float f[] = {81, 150, 2999};
    for (int i = 1; i <= 3; ++i) {
        EXPECT_EQ(read.frequency(i), f[i - 1]);
        for (int j = 0; j < 8; ++j)
            EXPECT_NEAR(read.reading(j, i), written.reading(j, i), 0.0005) << i << " " << j;
    }
    // An empty store writes five lines and reads back empty.
    LineReader empty(write(AnalogueChannels{}));
    // The target is filled first, so a count of 0 proves the empty file reset it; the returned
    // status reports 0 as well.
    read = threePoints();
    EXPECT_EQ(readAnalogueValues(empty, read, ';').value().count, 0);
    EXPECT_EQ(read.count, 0);
}

TEST(AnalogueFile, ReadsFieldsSeparatedByEitherCharacterWithTheAppendedDelimiter) {
    // Each case reads field n of a line. A field counts only when a ',' or ';' ends it. The
    // delimiter argument is added to the end of the line, so ';' or ',' ends the last field while
    // tab or '|' do not. A field reads as 0 when it is empty, has trailing blanks, does not
    // convert whole, overflows a float, or is written as nan or in hex.
    struct Case {
        const char* line;
        int n;
        char delimiter;
        float expected;
    } cases[] = {
        {"150,1,2", 1, ';', 150.0f},     {"150,1,2", 2, ';', 1.0f},
        {"150,1,2", 3, ';', 2.0f}, // ended by the appended ";"
        {"150,1,2", 4, ';', 0.0f},       {"150,1,2", 3, ',', 2.0f},
        {"150,1,2", 3, '\t', 0.0f},                                    // not terminated
        {"150;1;2;", 2, '|', 1.0f},      {"   150,1", 1, ';', 150.0f}, // leading spaces go
        {"150 ,1", 1, ';', 0.0f},  // a space after the number fails
        {"150, 1,", 2, ';', 1.0f}, // blanks before it do not
        {"1.5e2,x,", 1, ';', 150.0f},    {"1.5e2,x,", 2, ';', 0.0f},
        {"1e99,", 1, ';', 0.0f}, // no float holds it
        {",5,", 1, ';', 0.0f},           {"", 1, ';', 0.0f},
        {"nan,inf,0x10,", 1, ';', 0.0f}, {"nan,inf,0x10,", 3, ';', 0.0f},
    };
    for (const Case& c : cases)
        EXPECT_EQ(readField(c.line, c.n, c.delimiter), c.expected)
            << c.line << " field " << c.n << " delimiter " << c.delimiter;
    // Lines longer than 255 characters are read whole.
    std::string longLine(300, ' ');
    // Lines are not cut at 255 characters: the fields after 300 blanks still read.
    longLine += "42,7,";
    EXPECT_EQ(readField(longLine, 2, ';'), 7.0f);
}

TEST(AnalogueFile, TakesSemicolonRowsExtraHeadingsAndBlankRowsWithoutLosingAPoint) {
    // These are the five heading lines the reader skips before the points.
    const std::string head = "a\r\nb\r\n\r\nFrequency\r\n\r\n";
    struct Case {
        std::string data;
        std::vector<float> frequencies;
    } cases[] = {
        {"150,1,2\n200;3;4;\n", {150, 200}},
        // One more heading line is not a point.
        {"MHz Ch0 Ch1\r\n100,1,\r\n", {100}},
        // A blank row among the points is a point at 0 MHz; blank lines at the end are not.
        {"100,1,\r\n\r\n300,2,\r\n\r\n  \r\n", {100, 0, 300}},
        // A file shorter than its heading has no points.
        {"", {}},
    };
    // Each case adds its rows after the heading. The reader accepts ';' inside a row and treats a
    // leading text line as one more heading. It counts a blank row only when a point follows it.
    for (const Case& c : cases) {
        LineReader in(head + c.data);
        AnalogueChannels read;
        ASSERT_EQ(readAnalogueValues(in, read, ';').reason(), "");
        ASSERT_EQ(read.count, c.frequencies.size()) << c.data;
        for (size_t i = 0; i < c.frequencies.size(); ++i)
            EXPECT_EQ(read.frequency(int(i + 1)), c.frequencies[i]) << c.data;
    }
    // The last field "2" has no separator of its own; it is read only because the reader adds the
    // given delimiter.
    LineReader in(head + "150,1,2");
    AnalogueChannels read;
    ASSERT_TRUE(readAnalogueValues(in, read, ';'));
    EXPECT_EQ(read.reading(0, 1), 1.0f);
    EXPECT_EQ(read.reading(1, 1), 2.0f);
    EXPECT_EQ(read.reading(2, 1), 0.0f);
    // With '|' added instead, the last field stays unterminated and reads 0.
    LineReader other(head + "150,1,2");
    ASSERT_TRUE(readAnalogueValues(other, read, '|'));
    EXPECT_EQ(read.reading(1, 1), 0.0f);
}

TEST(AnalogueFile, TextWithoutASinglePointIsRefused) {
    // Tab-separated readings: not one line starts with a field ended by "," or ";".
    LineReader in("a\r\nb\r\n\r\nc\r\n\r\n150\t1\t2\r\n160\t1\t2\r\n");
    // The target is filled first, so a count still at 3 shows that a refused read writes nothing.
    AnalogueChannels read = threePoints();
    EXPECT_NE(readAnalogueValues(in, read, '\t').reason(), "");
    EXPECT_EQ(read.count, 3);
}

TEST(AnalogueFile, MoreThanTwoThousandPointsAreRefusedAndChangeNothing) {
    std::string text = "a\r\nb\r\n\r\nc\r\n\r\n";
    for (int i = 1; i <= 2000; ++i) text += std::to_string(i) + ",1,\r\n";
    AnalogueChannels read;
    {
        LineReader in(text);
        ASSERT_EQ(readAnalogueValues(in, read, ';').reason(), "");
        EXPECT_EQ(read.count, 2000);
        EXPECT_EQ(read.frequency(2000), 2000.0f);
    }
    text += "2001,9,\r\n";
    // The target is filled first so the check shows that a refused read leaves every point as it
    // was.
    AnalogueChannels before = threePoints();
    read = before;
    LineReader in(text);
    const Result<AnalogueReadStatus> st = readAnalogueValues(in, read, ';');
    EXPECT_EQ(st.reason(),
              "Analogue values file line 2006: more than 2000 points; nothing was read");
    EXPECT_EQ(read.count, 3);
    EXPECT_EQ(read.frequency(1), before.frequency(1));
}

} // namespace
} // namespace vx::testing
