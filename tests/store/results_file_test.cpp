#include "results_fixture.h"
#include "store/results_file.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/resource.h>

using namespace vx;
using namespace vx::testing;

namespace {

struct Loaded {
    ResultsTable table;
    TestIdentity identity;
    TestSetup setup;
    uint8_t mode = 0;
    ResultsReadStatus status;
};

Loaded load(const std::string& text, char delimiter) {
    Loaded l;
    l.setup.plusTolerance = 4;
    l.setup.minusTolerance = 6;
    LineReader in(text);
    l.status = readResultsFile(in, l.table, l.identity, l.setup, l.mode, delimiter);
    return l;
}

std::string save(const Loaded& l, char delimiter) {
    TextWriter out;
    writeResultsFile(out, l.table, l.identity, l.setup, l.mode, delimiter);
    return out.text();
}

// The hand-written file up to and including the column header, with another data part.
std::string withData(const std::string& header, const std::string& data) {
    const std::string golden = slurp(dataPath("golden_semicolon.RF"));
    const size_t at = golden.find("FREQUENCY");
    return golden.substr(0, at) + header + "\r\n" + data;
}

} // namespace

TEST(ResultsFile, WritesTheHandWrittenFilesByteForByte) {
    ResultsTable table;
    fillGoldenResults(table);
    for (char d : {';', ' '}) {
        TextWriter out;
        writeResultsFile(out, table, goldenIdentity(), goldenSetup(), ModeStandard, d);
        EXPECT_EQ(out.text(), slurp(dataPath(d == ';' ? "golden_semicolon.RF" : "golden_blank.RF")))
            << "delimiter '" << d << "'";
    }
    EXPECT_EQ(resultLine({80, 3.05, 1}, ';'), "      80.000;  3.05;     1");
}

TEST(ResultsFile, LoadsTheHandWrittenFile) {
    Loaded l = load(slurp(dataPath("golden_semicolon.RF")), ';');
    ASSERT_EQ(l.status.error, "");
    EXPECT_EQ(l.identity.dateTime, "7 March 2024 09:05");
    EXPECT_EQ(l.identity.title, "EUT radio RX-7");
    EXPECT_EQ(l.identity.procedureName, "IEC 61000-4-3 level 2");
    const TestIdentity want = goldenIdentity();
    for (int n = 0; n < 8; ++n) EXPECT_EQ(l.identity.notes[n], want.notes[n]) << n;
    EXPECT_EQ(l.identity.notes[8], "Finish");
    EXPECT_EQ(l.mode, ModeStandard);
    EXPECT_FLOAT_EQ(l.setup.finishFrequency, 1000);
    EXPECT_FLOAT_EQ(l.setup.plusTolerance, 4); // the file's 0.1 is not taken
    EXPECT_FLOAT_EQ(l.setup.minusTolerance, 6);

    // ";" path: whole MHz (a half to even), levels as written, statuses unchanged.
    ASSERT_EQ(l.table.resultNumber, 4u);
    struct Want {
        float f;
        double level;
        uint16_t eut;
    };
    const Want rows[] = {{80, 3.05, 1}, {81, 2.98, 2}, {150, 10, 0}, {0, 0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(l.table.entries[i + 1].frequency, rows[i].f) << i;
        EXPECT_DOUBLE_EQ(l.table.entries[i + 1].level, rows[i].level) << i;
        EXPECT_EQ(l.table.entries[i + 1].eutStatus, rows[i].eut) << i;
    }
}

TEST(ResultsFile, RoundTrips) {
    // Blank delimiter: frequencies keep their decimals and a load and save gives the same bytes.
    const std::string blank = slurp(dataPath("golden_blank.RF"));
    Loaded b = load(blank, ' ');
    ASSERT_EQ(b.status.error, "");
    EXPECT_FLOAT_EQ(b.table.entries[2].frequency, 80.8f);
    EXPECT_FLOAT_EQ(b.table.entries[3].frequency, 150.5f);
    b.setup.plusTolerance = 0.1f;
    b.setup.minusTolerance = 2.5f;
    EXPECT_EQ(save(b, ' '), blank);

    // ";": levels come back to 2 decimals, frequencies to whole MHz; a second load and save
    // changes nothing more, and the trailing all-zero record is not doubled.
    ResultsTable t;
    fillGoldenResults(t);
    t.entries[1].level = 3.04712;
    TextWriter out;
    writeResultsFile(out, t, goldenIdentity(), goldenSetup(), ModeStandard, ';');
    Loaded s1 = load(out.text(), ';');
    EXPECT_DOUBLE_EQ(s1.table.entries[1].level, 3.05);
    EXPECT_FLOAT_EQ(s1.table.entries[2].frequency, 81);
    EXPECT_EQ(s1.table.resultNumber, 4u);
    const std::string first = save(s1, ';');
    EXPECT_EQ(save(load(first, ';'), ';'), first);
}

TEST(ResultsFile, DelimitedDataLines) {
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
    ASSERT_EQ(l.status.error, "");
    ASSERT_EQ(l.table.resultNumber, 5u);
    const ResultRecord want[] = {
        {80, 3.05, 1}, {0, 2.5, 0}, {0, 0, 0}, {120, 1.5, 2}, {90, 4.25, 1}};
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
    ASSERT_EQ(l.status.error, "");
    ASSERT_EQ(l.table.resultNumber, 4u);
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

TEST(ResultsFile, AFinishNoteEndsTheNotesEarly) {
    std::string text = slurp(dataPath("golden_semicolon.RF"));
    text.replace(text.find("Monitored by camera"), 19, "Finish");
    Loaded l = load(text, ';');
    ASSERT_EQ(l.status.error, "");
    EXPECT_EQ(l.identity.notes[3], "Finish");
    EXPECT_EQ(l.identity.notes[4], "");
    // The next (empty) note is taken as the column header; the rest are data lines that do not
    // convert, ahead of the real ones.
    EXPECT_EQ(l.table.resultNumber, 4u + 5u);
    EXPECT_FLOAT_EQ(l.table.entries[5].frequency, 0);
    EXPECT_FLOAT_EQ(l.table.entries[6].frequency, 80);
}

TEST(ResultsFile, AFileThatEndsEarlyKeepsWhatWasRead) {
    const std::string golden = slurp(dataPath("golden_semicolon.RF"));
    // Ends inside the notes.
    Loaded n = load(golden.substr(0, golden.find("Monitored")), ';');
    EXPECT_EQ(n.status.error, "");
    EXPECT_EQ(n.identity.notes[1], "EUT powered from 230 V mains");
    EXPECT_EQ(n.table.resultNumber, 0u);
    // Ends after the second data line, without a line end.
    Loaded d = load(golden.substr(0, golden.find("     150.500") - 2), ';');
    EXPECT_EQ(d.status.error, "");
    EXPECT_EQ(d.table.resultNumber, 2u);
    EXPECT_EQ(d.table.entries[2].eutStatus, 2);
    // Ends in the header: an error, the lines read kept.
    Loaded h = load(golden.substr(0, golden.find("Title\r\n") + 7), ';');
    EXPECT_EQ(h.status.error, "Read beyond end of file at line 6");
    EXPECT_EQ(h.identity.dateTime, "7 March 2024 09:05");
}

TEST(ResultsFile, NeverStoresBeyondTheTable) {
    std::string data;
    for (int i = 1; i <= 2003; ++i) data += std::to_string(100 + i) + ";1.00;1\r\n";
    Loaded l = load(withData("FREQUENCY   ; LEVEL; EUT", data), ';');
    EXPECT_EQ(l.status.error, "");
    EXPECT_EQ(l.status.dataLines, 2003u);
    EXPECT_EQ(l.status.droppedLines, 3u);
    EXPECT_EQ(l.table.resultNumber, 2000u);
    EXPECT_FLOAT_EQ(l.table.entries[2000].frequency, 2100);

    l.table.resultNumber = 4000; // the writer bounds it too
    EXPECT_EQ(save(l, ';').size(),
              slurp(dataPath("golden_semicolon.RF")).find("      80.000") + 2000 * (26 + 2));
}

namespace {

std::string freshFolder(const std::string& name) {
    const std::string dir = std::string(VELTRIX_BINARY_DIR) + "/test_files/" + name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

size_t filesIn(const std::string& dir) {
    return size_t(std::distance(std::filesystem::directory_iterator(dir), {}));
}

} // namespace

TEST(AtomicSave, ReplacesTheFileAndLeavesNothingElse) {
    const std::string dir = freshFolder("atomic_replace");
    const std::string path = dir + "/RUN1.RF";
    spit(path, "old");
    std::filesystem::permissions(path, std::filesystem::perms::owner_read |
                                           std::filesystem::perms::owner_write |
                                           std::filesystem::perms::group_read);
    EXPECT_EQ(writeFileAtomically(path, "new\r\n"), "");
    EXPECT_EQ(slurp(path), "new\r\n");
    EXPECT_EQ(filesIn(dir), 1u);
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                  std::filesystem::perms::group_read);
}

TEST(AtomicSave, AFailedWriteKeepsTheOldFile) {
    const std::string dir = freshFolder("atomic_fail");
    const std::string path = dir + "/RUN1.RF";
    spit(path, "old results");
    // A file size limit makes the write fail as a full disk would, even for root.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    rlimit small = saved;
    small.rlim_cur = 1000;
    setrlimit(RLIMIT_FSIZE, &small);
    const std::string error = writeFileAtomically(path, std::string(5000, 'x'));
    setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_EQ(error, "Cannot write file \"" + path + "\": File too large");
    EXPECT_EQ(slurp(path), "old results");
    EXPECT_EQ(filesIn(dir), 1u);

    // A folder that is a regular file.
    EXPECT_EQ(writeFileAtomically(path + "/X.RF", "x"),
              "Cannot create file \"" + path + "/X.RF\": Not a directory");
}
