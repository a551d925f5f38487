#include "results_fixture.h"
#include "store/results_file.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

using namespace vx;
using namespace vx::testing;

namespace {

// One read's outputs together with its status, so each test can inspect whichever part it needs.
struct Loaded {
    ResultsTable table;
    TestIdentity identity;
    TestSetup setup;
    TestMode mode = TestMode::None;
    ResultsReadStatus status;
    std::string error; // why the read failed; empty when it did not
};

Loaded load(const std::string& text, char delimiter) {
    Loaded l;
    // These tolerances differ from the file's, so tests can see that the reader leaves them as
    // they were.
    l.setup.plusTolerance = 4;
    l.setup.minusTolerance = 6;
    LineReader in(text);
    const Result<ResultsReadStatus> read =
        readResultsFile(in, l.table, l.identity, l.setup, l.mode, delimiter);
    l.error = read.reason();
    // valueOr({}) gives a default status when the read fails, so the status fields mean something
    // only when error is empty.
    l.status = read.valueOr({});
    return l;
}

// The golden identity and setup in standard mode with table, as the writer writes them.
std::string written(const ResultsTable& table, char delimiter,
                    const TestIdentity& identity = goldenIdentity()) {
    TextWriter out;
    // Any refusal shows up as a failed expectation, and the text returned is then whatever the
    // writer left.
    EXPECT_EQ(writeResultsFile(out, table, identity, goldenSetup(), TestMode::Standard, delimiter)
                  .reason(),
              "");
    return out.text();
}

std::string save(const Loaded& l, char delimiter) {
    TextWriter out;
    // Writes back the loaded identity, setup and mode rather than the golden ones, so a round trip
    // tests only what the reader gave.
    EXPECT_EQ(writeResultsFile(out, l.table, l.identity, l.setup, l.mode, delimiter).reason(), "");
    return out.text();
}

// Where line n + 1 of a CR LF text begins.
size_t nthLineStart(const std::string& text, size_t n) {
    // Steps past n CR LF pairs: n = 0 gives 0, and fewer than n pairs gives npos. For "a\r\nb\r\n"
    // and n = 1, find returns 1 and at becomes 3, the start of "b".
    size_t at = 0;
    for (size_t i = 0; i < n && at != std::string::npos; ++i) {
        at = text.find("\r\n", at);
        if (at != std::string::npos) at += 2;
    }
    return at;
}

// The hand-written file up to and including the column header, with another data part.
std::string withData(const std::string& header, const std::string& data) {
    const std::string golden = slurp(dataPath("golden_semicolon.RF"));
    // The first "FREQUENCY" in the golden file is taken as its column header; the lines before it
    // are kept, so header line numbers stay as in the golden file.
    const size_t at = golden.find("FREQUENCY");
    return golden.substr(0, at) + header + "\r\n" + data;
}

} // namespace

TEST(ResultsFile, WritesTheHandWrittenFilesByteForByte) {
    ResultsTable table;
    fillGoldenResults(table);
    // The same table written with ';' and with a blank must match the two golden files exactly,
    // alignment blanks included.
    for (char d : {';', ' '}) {
        EXPECT_EQ(written(table, d),
                  slurp(dataPath(d == ';' ? "golden_semicolon.RF" : "golden_blank.RF")))
            << "delimiter '" << d << "'";
    }
    // A record line is 26 characters: the frequency in 12 with three decimals, the level in 6 with
    // two, and the EUT status in 6.
    EXPECT_EQ(resultLine({80, 3.05, 1}, ';'), "      80.000;  3.05;     1");
}

TEST(ResultsFile, LoadsTheHandWrittenFile) {
    Loaded l = load(slurp(dataPath("golden_semicolon.RF")), ';');
    ASSERT_EQ(l.error, "");
    EXPECT_EQ(l.identity.dateTime, "7 March 2024 09:05");
    EXPECT_EQ(l.identity.title, "EUT radio RX-7");
    EXPECT_EQ(l.identity.procedureName, "IEC 61000-4-3 level 2");
    const TestIdentity want = goldenIdentity();
    for (int n = 0; n < 8; ++n) EXPECT_EQ(l.identity.notes[n], want.notes[n]) << n;
    // The ninth note slot holds the end-marker line itself.
    EXPECT_EQ(l.identity.notes[8], "Finish");
    EXPECT_EQ(l.mode, TestMode::Standard);
    EXPECT_FLOAT_EQ(l.setup.finishFrequency, 1000);
    EXPECT_FLOAT_EQ(l.setup.plusTolerance, 4); // the file's 0.1 is not taken
    EXPECT_FLOAT_EQ(l.setup.minusTolerance, 6);

    // Values as written, frequencies with their decimals.
    ASSERT_EQ(l.table.resultNumber, 4u);
    struct Want {
        float f;
        double level;
        uint16_t eut;
    };
    const Want rows[] = {{80, 3.05, 1}, {80.8f, 2.98, 2}, {150.5f, 10, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(l.table.entries[i + 1].frequency, rows[i].f) << i;
        EXPECT_DOUBLE_EQ(l.table.entries[i + 1].level, rows[i].level) << i;
        EXPECT_EQ(l.table.entries[i + 1].eutStatus, rows[i].eut) << i;
    }
}

TEST(ResultsFile, RoundTrips) {
    // With every delimiter a load and save gives the same bytes, and the frequencies come back as
    // written: the steps of an 80 MHz scan in 1 % steps stay apart.
    for (char d : {';', ',', '\t', ' '}) {
        SCOPED_TRACE(std::string("delimiter '") + d + "'");
        ResultsTable t;
        fillGoldenResults(t);
        // These are 1 % steps after 80.8 MHz, 0.808 and 0.816 MHz apart; reading them back exactly
        // shows that three written decimals keep neighbouring steps distinct.
        t.entries[4] = {81.608f, 3.01, 1};
        t.entries[5] = {82.424f, 2.99, 1};
        t.entries[2].level = 2.98312; // written as 2.98
        t.resultNumber = 6;
        // written() uses the golden identity and setup, so the save below differs from it only
        // through what the reader returned.
        Loaded l = load(written(t, d), d);
        ASSERT_EQ(l.error, "");
        ASSERT_EQ(l.table.resultNumber, 6u);
        EXPECT_EQ(l.table.entries[4].frequency, 81.608f);
        EXPECT_EQ(l.table.entries[5].frequency, 82.424f);
        EXPECT_EQ(l.table.entries[2].frequency, 80.8f);
        EXPECT_DOUBLE_EQ(l.table.entries[2].level, 2.98);
        EXPECT_EQ(l.table.entries[2].eutStatus, 2);
        // The reader leaves the preset 4 and 6 in place, so the tolerances are set by hand to the
        // values a fresh write gives; without this the saved setup block would differ.
        l.setup.plusTolerance = 0.1f;
        l.setup.minusTolerance = 2.5f;
        const std::string first = save(l, d);
        Loaded again = load(first, d);
        again.setup.plusTolerance = 0.1f;
        again.setup.minusTolerance = 2.5f;
        // A second load and save must give the same bytes, which shows that loading loses nothing
        // the writer puts out.
        EXPECT_EQ(save(again, d), first) << "nothing changes on a second load and save";
        // With the exact two-decimal level restored, the saved file must equal a fresh write of
        // the same table.
        t.entries[2].level = 2.98;
        EXPECT_EQ(first, written(t, d));
    }
    const std::pair<const char*, char> golden[] = {{"golden_semicolon.RF", ';'},
                                                   {"golden_blank.RF", ' '}};
    for (const auto& [name, d] : golden) {
        const std::string file = slurp(dataPath(name));
        Loaded l = load(file, d);
        l.setup.plusTolerance = 0.1f;
        l.setup.minusTolerance = 2.5f;
        // The golden files survive a load and save unchanged, which shows that neither file holds
        // anything the reader drops.
        EXPECT_EQ(save(l, d), file) << name;
    }
}

// Files from installations set up with another delimiter load with the delimiter their column
// header shows, never as rows of zeros.
TEST(ResultsFile, AFileIsReadWithTheDelimiterItWasWrittenWith) {
    const char delimiters[] = {';', ',', ' ', '\t'};
    for (char w : delimiters) {
        ResultsTable t;
        fillGoldenResults(t);
        const std::string text = written(t, w);
        for (char configured : delimiters) {
            SCOPED_TRACE(std::string("written '") + w + "', read '" + configured + "'");
            // Every configured delimiter is tried against every written one; the status must
            // report the delimiter the file was written with.
            Loaded l = load(text, configured);
            ASSERT_EQ(l.error, "");
            EXPECT_EQ(l.status.delimiter, w);
            EXPECT_EQ(l.status.incompleteRecords, 0u);
            ASSERT_EQ(l.table.resultNumber, 4u);
            for (int i = 1; i <= 4; ++i) {
                EXPECT_EQ(l.table.entries[i].frequency, t.entries[i].frequency) << i;
                EXPECT_DOUBLE_EQ(l.table.entries[i].level, t.entries[i].level) << i;
                EXPECT_EQ(l.table.entries[i].eutStatus, t.entries[i].eutStatus) << i;
            }
        }
    }
    // Without a column header of this program's form the first data line shows the delimiter.
    Loaded l = load(withData("Freq,Level,EUT", "80.5,3.05,1\r\n81.3,2.98,2\r\n"), ';');
    // This header is not of the program's form, so the comma is found from the first data line
    // although ';' is configured.
    EXPECT_EQ(l.status.delimiter, ',');
    EXPECT_EQ(l.status.incompleteRecords, 0u);
    ASSERT_EQ(l.table.resultNumber, 2u);
    EXPECT_EQ(l.table.entries[2].frequency, 81.3f);
    EXPECT_DOUBLE_EQ(l.table.entries[2].level, 2.98);
    EXPECT_EQ(l.table.entries[2].eutStatus, 2);
}

TEST(ResultsFile, DelimitedDataLines) {
    // 300 leading blanks push this line past 255 characters, yet its record is still read whole.
    std::string longLine = std::string(300, ' ') + "120.4;1.5;2";
    Loaded l = load(withData("FREQUENCY   ; LEVEL; EUT",
                             "  80.000;  3.05;  1;  99;junk\r\n" // more than three fields
                             "abc;2.5;x\r\n"                     // fields that do not convert
                             "\r\n"                              // an empty line: a zero record
                                 + longLine +
                                 "\n"                   // over 255 characters, LF end
                                 "90.2 ; 4.25 ; 1 \r\n" // blanks around the numbers
                                 "\r\n\r\n"),           // trailing empty lines
                    ';');
    ASSERT_EQ(l.error, "");
    // The empty line counts as a record of zeros, while the trailing empty lines add none: five
    // records from seven lines.
    ASSERT_EQ(l.table.resultNumber, 5u);
    EXPECT_EQ(l.status.incompleteRecords, 2u);
    EXPECT_EQ(l.status.firstIncompleteLine, 101u);
    const ResultRecord want[] = {
        {80, 3.05, 1}, {0, 2.5, 0}, {0, 0, 0}, {120.4f, 1.5, 2}, {90.2f, 4.25, 1}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_FLOAT_EQ(l.table.entries[i + 1].frequency, want[i].frequency) << i;
        EXPECT_DOUBLE_EQ(l.table.entries[i + 1].level, want[i].level) << i;
        EXPECT_EQ(l.table.entries[i + 1].eutStatus, want[i].eutStatus) << i;
    }
}

TEST(ResultsFile, BlankSeparatedDataLines) {
    // A failed read zeroes its record and reading resumes where the failure left the file.
    Loaded l = load(withData("FREQUENCY     LEVEL  EUT", "  80.125   3.05   1  extra\r\n"
                                                         "  90.000   abc    1\r\n"
                                                         "  95.500\r\n   4.00   2\r\n"),
                    ' ');
    ASSERT_EQ(l.error, "");
    ASSERT_EQ(l.table.resultNumber, 4u);
    EXPECT_EQ(l.status.incompleteRecords, 3u);
    EXPECT_EQ(l.status.firstIncompleteLine, 101u);
    EXPECT_FLOAT_EQ(l.table.entries[1].frequency, 80.125f);
    EXPECT_DOUBLE_EQ(l.table.entries[1].level, 3.05);
    EXPECT_EQ(l.table.entries[1].eutStatus, 1);
    // "abc" fails; then "1", "95.500" and "4.00" (not an integer) fail again; then "2" and the end
    // of the file.
    for (int i = 2; i <= 4; ++i) {
        EXPECT_FLOAT_EQ(l.table.entries[i].frequency, 0) << i;
        EXPECT_DOUBLE_EQ(l.table.entries[i].level, 0) << i;
    }
}

// Data lines that hold no record with any delimiter load as zeros, but never silently.
TEST(ResultsFile, UnreadableDataLinesAreCountedForAWarning) {
    Loaded l = load(withData("FREQUENCY   ; LEVEL; EUT", "80.5;3.05;1\r\n"
                                                         "80|3|1\r\n"
                                                         "81.3;2.98;2\r\n"
                                                         "82 ;\r\n"),
                    ';');
    ASSERT_EQ(l.error, "");
    // "80|3|1" and "82 ;" hold no record with any delimiter, yet they still take their places in
    // the table, so four records are counted.
    EXPECT_EQ(l.table.resultNumber, 4u);
    EXPECT_EQ(l.status.incompleteRecords, 2u);
    // The warning gives the count, the path in quotes, the first incomplete line and the delimiter
    // used.
    EXPECT_EQ(incompleteRecordsWarning(l.status, "/r/RUN1.RF"),
              "2 results of \"/r/RUN1.RF\" were not read whole (the first at line 101): the data "
              "does not hold a frequency, a level and an EUT status separated by \";\"; what did "
              "not convert was loaded as 0.");

    // The blank-separated column header overrides the configured ';', and the warning then names
    // "blanks" instead of a quoted character.
    Loaded b = load(withData("FREQUENCY     LEVEL  EUT", "80.5 3.05 1\r\n80.5 3.05 x\r\n"), ';');
    EXPECT_EQ(b.status.delimiter, ' ');
    EXPECT_EQ(incompleteRecordsWarning(b.status, "B.RF"),
              "1 result of \"B.RF\" was not read whole (the first at line 101): the data does not "
              "hold a frequency, a level and an EUT status separated by blanks; what did not "
              "convert was loaded as 0.");
    // The golden blank file, read with ';' configured, has no incomplete records, so the warning
    // text is empty.
    EXPECT_EQ(incompleteRecordsWarning(load(slurp(dataPath("golden_blank.RF")), ';').status, "G"),
              "");
}

// The writer refuses, and writes nothing, rather than write a file it could not read back.
TEST(ResultsFile, TheWriterRefusesAFileItCouldNotReadBack) {
    struct Case {
        const char* what;
        // Changes the identity or the delimiter in place; the captureless lambdas below convert to
        // this function pointer.
        void (*change)(TestIdentity&, char&);
        std::string problem;
    } cases[] = {
        {"line break in the title", [](TestIdentity& i, char&) { i.title = "EUT\n42"; },
         "The test title cannot hold a line break: it is one line of the results file."},
        {"tab in the title", [](TestIdentity& i, char&) { i.title = "EUT\t42"; },
         "The test title cannot hold a control character (code 9): it is one line of the results "
         "file."},
        {"note reading as the end marker", [](TestIdentity& i, char&) { i.notes[3] = "Finish"; },
         "Note 4 cannot read \"Finish\": that line ends the notes of a results file."},
        {"carriage return in a note", [](TestIdentity& i, char&) { i.notes[7] = "a\rb"; },
         "Note 8 cannot hold a line break: it is one line of the results file."},
        {"end-of-file character in a note", [](TestIdentity& i, char&) { i.notes[0] = "\x1a"; },
         "Note 1 cannot hold a control character (code 26): it is one line of the results file."},
        {"line break in the procedure name",
         [](TestIdentity& i, char&) { i.procedureName = "IEC\r\n2"; },
         "The procedure name cannot hold a line break: it is one line of the results file."},
        {"line break in the date and time", [](TestIdentity& i, char&) { i.dateTime = "7\n"; },
         "The date and time cannot hold a line break: it is one line of the results file."},
        {"a digit as delimiter", [](TestIdentity&, char& d) { d = '5'; },
         "The file delimiter \"5\" cannot separate the numbers of a results file: choose another "
         "in Details."},
        {"the decimal point as delimiter", [](TestIdentity&, char& d) { d = '.'; },
         "The file delimiter \".\" cannot separate the numbers of a results file: choose another "
         "in Details."},
        {"a line end as delimiter", [](TestIdentity&, char& d) { d = '\n'; },
         "The file delimiter code 10 cannot separate the numbers of a results file: choose another "
         "in Details."},
    };
    ResultsTable table;
    fillGoldenResults(table);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TestIdentity identity = goldenIdentity();
        char delimiter = ';';
        c.change(identity, delimiter);
        // resultsFileProblem must give exactly the writer's refusal reason, so a caller can check
        // before it writes.
        EXPECT_EQ(resultsFileProblem(identity, delimiter), c.problem);
        TextWriter out;
        EXPECT_EQ(
            writeResultsFile(out, table, identity, goldenSetup(), TestMode::Standard, delimiter)
                .reason(),
            c.problem);
        // A refused write leaves the output empty, not partly written.
        EXPECT_EQ(out.text(), "");
    }

    // Texts near those are written, and read back as they were.
    TestIdentity identity = goldenIdentity();
    // A title of "Finish" is accepted: only notes are checked against the end marker.
    identity.title = "Finish";
    // The procedure name holds codes 26 and 9 and is still written and read back; only the line
    // break case above refuses it.
    identity.procedureName = "\x1a procedure\t";
    // Notes near the end marker (blank-padded, upper case), a copy of the column header, a note
    // naming another header line, a single non-UTF-8 byte, and an empty note.
    const std::string notes[8] = {"Finish ",
                                  " Finish",
                                  "FINISH",
                                  "FREQUENCY   ; LEVEL; EUT",
                                  "Software Version",
                                  "Pr\xfc"
                                  "fling 7",
                                  "",
                                  "Spare5"};
    for (int n = 0; n < 8; ++n) identity.notes[n] = notes[n];
    // '+' and 'x' are accepted as delimiters; among the cases above only a digit, the decimal
    // point and a line end are refused.
    for (char d : {';', '+', 'x'}) {
        SCOPED_TRACE(d);
        Loaded l = load(written(table, d, identity), d);
        ASSERT_EQ(l.error, "");
        EXPECT_EQ(l.identity.title, identity.title);
        EXPECT_EQ(l.identity.procedureName, identity.procedureName);
        for (int n = 0; n < 8; ++n) EXPECT_EQ(l.identity.notes[n], notes[n]) << n;
        ASSERT_EQ(l.table.resultNumber, 4u);
        EXPECT_EQ(l.table.entries[2].frequency, 80.8f);
        EXPECT_EQ(l.status.incompleteRecords, 0u);
    }
}

TEST(ResultsFile, TestTitleCheck) {
    // The title check accepts an empty title, UTF-8 bytes, quotes and a blank-padded "Finish".
    for (const char* ok : {"", "EUT radio RX-7",
                           "Pr\xc3\xbc"
                           "fling \"7\"",
                           "  Finish  "})
        EXPECT_EQ(testTitleProblem(ok), "") << ok;
    const std::string lineBreak =
        "The test title cannot hold a line break: it is one line of the results file.";
    EXPECT_EQ(testTitleProblem("EUT\n42"), lineBreak);
    EXPECT_EQ(testTitleProblem("EUT 42\r"), lineBreak);
    // The length 4 keeps the NUL in the string; a plain literal would end before it.
    EXPECT_EQ(testTitleProblem(std::string("EUT\0", 4)),
              "The test title cannot hold a control character (code 0): it is one line of the "
              "results file.");
    // The note number in the message is the one the caller passes, and only the exact text
    // "Finish" is refused.
    EXPECT_EQ(testNoteProblem(2, "Finish"),
              "Note 2 cannot read \"Finish\": that line ends the notes of a results file.");
    EXPECT_EQ(testNoteProblem(2, "Finish "), "");
    // DEL, code 127, is refused as a control character too.
    EXPECT_EQ(testTitleProblem("\x7f"), "The test title cannot hold a control character (code "
                                        "127): it is one line of the results file.");
}

TEST(ResultsFile, NotesThatLookLikeTheEndMarkerStayNotes) {
    // Another installation's file with a note that reads "Finish": the notes are the eight lines
    // before the end marker all the same, and the results are not shifted.
    std::string text = slurp(dataPath("golden_semicolon.RF"));
    // 19 and 28 are the lengths of the notes replaced, so each whole note becomes the look-alike
    // text.
    text.replace(text.find("Monitored by camera"), 19, "Finish");
    text.replace(text.find("EUT powered from 230 V mains"), 28, "FREQUENCY   ; LEVEL; EUT");
    Loaded l = load(text, ';');
    ASSERT_EQ(l.error, "");
    EXPECT_EQ(l.identity.notes[1], "FREQUENCY   ; LEVEL; EUT");
    // The reader takes the eight note lines by position, so the look-alike marker stays note 4.
    EXPECT_EQ(l.identity.notes[3], "Finish");
    EXPECT_EQ(l.identity.notes[4], "");
    // The ninth slot still holds the real end marker.
    EXPECT_EQ(l.identity.notes[8], "Finish");
    ASSERT_EQ(l.table.resultNumber, 4u);
    EXPECT_FLOAT_EQ(l.table.entries[1].frequency, 80);
    EXPECT_FLOAT_EQ(l.table.entries[3].frequency, 150.5f);
}

// A hand-made file whose notes block ends at its "Finish" after two notes.
TEST(ResultsFile, ANotesBlockThatEndsEarlyEndsAtItsMarker) {
    const Loaded l = load(slurp(dataPath("notes_end_early.RF")), ';');
    ASSERT_EQ(l.error, "");
    // The remaining slots default to empty strings, matching the reader, which leaves the notes
    // after an early marker empty.
    const std::string notes[9] = {"Cell B, vertical polarisation", "EUT on battery"};
    for (size_t n = 0; n < 9; ++n) EXPECT_EQ(l.identity.notes[n], notes[n]) << n;
    ASSERT_EQ(l.table.resultNumber, 4u) << "the column header and the data are not shifted";
    EXPECT_FLOAT_EQ(l.table.entries[2].frequency, 80.8f);

    // Saved, it is a file of this program's layout that reads back the same.
    EXPECT_EQ(resultsFileProblem(l.identity, ';'), "");
    const std::string saved = save(l, ';');
    // Line 90 is the first note, 98 the end marker.
    const size_t notesAt = nthLineStart(saved, 89);
    EXPECT_EQ(saved.substr(notesAt, nthLineStart(saved, 98) - notesAt),
              notes[0] + "\r\n" + notes[1] + "\r\n\r\n\r\n\r\n\r\n\r\n\r\nFinish\r\n");
    const Loaded again = load(saved, ';');
    ASSERT_EQ(again.error, "");
    for (size_t n = 0; n < 8; ++n) EXPECT_EQ(again.identity.notes[n], notes[n]) << n;
    ASSERT_EQ(again.table.resultNumber, l.table.resultNumber);
    for (uint32_t i = 1; i <= l.table.resultNumber; ++i) {
        EXPECT_FLOAT_EQ(again.table.entries[i].frequency, l.table.entries[i].frequency) << i;
        EXPECT_EQ(again.table.entries[i].level, l.table.entries[i].level) << i;
        EXPECT_EQ(again.table.entries[i].eutStatus, l.table.entries[i].eutStatus) << i;
    }
}

TEST(ResultsFile, AFileThatEndsEarlyKeepsWhatWasRead) {
    const std::string golden = slurp(dataPath("golden_semicolon.RF"));
    // Ends inside the notes.
    Loaded n = load(golden.substr(0, golden.find("Monitored")), ';');
    EXPECT_EQ(n.error, "");
    EXPECT_EQ(n.identity.notes[1], "EUT powered from 230 V mains");
    EXPECT_EQ(n.table.resultNumber, 0u);
    // Ends after the second data line, without a line end.
    Loaded d = load(golden.substr(0, golden.find("     150.500") - 2), ';');
    EXPECT_EQ(d.error, "");
    EXPECT_EQ(d.table.resultNumber, 2u);
    EXPECT_EQ(d.table.entries[2].eutStatus, 2);
    // Ends in the header: an error, the lines read kept.
    Loaded h = load(golden.substr(0, golden.find("Title\r\n") + 7), ';');
    EXPECT_EQ(h.error, "Read beyond end of file at line 6");
    EXPECT_EQ(h.identity.dateTime, "7 March 2024 09:05");
}

TEST(ResultsFile, NeverStoresBeyondTheTable) {
    std::string data;
    // Frequencies from 101 to 2103 MHz; record 2000 holds 2100.
    for (int i = 1; i <= 2003; ++i) data += std::to_string(100 + i) + ";1.00;1\r\n";
    Loaded l = load(withData("FREQUENCY   ; LEVEL; EUT", data), ';');
    EXPECT_EQ(l.error, "");
    EXPECT_EQ(l.status.dataLines, 2003u);
    // All 2003 lines are counted, but only 2000 fit the table, so 3 are dropped.
    EXPECT_EQ(l.status.droppedLines, 3u);
    EXPECT_EQ(l.table.resultNumber, 2000u);
    EXPECT_FLOAT_EQ(l.table.entries[2000].frequency, 2100);

    // A count twice the table's size; the writer still writes only 2000 records.
    l.table.resultNumber = 4000; // the writer bounds it too
    // The expected size is the header up to the first data line, plus 2000 lines of 26 characters
    // each with a CR LF.
    EXPECT_EQ(save(l, ';').size(),
              slurp(dataPath("golden_semicolon.RF")).find("      80.000") + 2000 * (26 + 2));
}
