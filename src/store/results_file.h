#pragma once

#include "store/results_table.h"
#include "store/test_setup.h"
#include "store/text_file.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

// The version line of results files: the program's own version.
constexpr const char* kResultsFileVersion = "2.80g";
constexpr const char* kNotesEndMarker = "Finish";

// One data line: frequency fixed 12:3, level fixed 6:2, EUT status integer :6.
std::string resultLine(const ResultRecord& r, char delimiter);

// Why title cannot be the test title; empty when it can. The title is one line of the results
// file, so a line break or any other control character is refused. For every place a title is
// entered (the Title menu, the headless run's --title).
[[nodiscard]] std::string testTitleProblem(std::string_view title);

// Why note (number 1..8) cannot be a note of the results file; empty when it can: a control
// character, or the text of the notes' end marker.
[[nodiscard]] std::string testNoteProblem(int number, std::string_view note);

// Why a results file of this identity and delimiter could not be read back as it was written;
// empty when it could: a title or note with a control character, a note that reads as the notes'
// end marker, a line break in the date-time or procedure name, a delimiter that is part of the
// numbers or a line end.
[[nodiscard]] std::string resultsFileProblem(const TestIdentity& identity, char delimiter);

// Header, setup block, the 8 notes, "Finish", the column header and records 1..resultNumber.
// Fails with resultsFileProblem, and writes nothing, when the file could not be read back.
Result<> writeResultsFile(TextWriter& out, const ResultsTable& table, const TestIdentity& identity,
                          const TestSetup& setup, TestMode testMode, char delimiter);

struct ResultsReadStatus {
    uint32_t dataLines = 0;    // data lines in the file
    uint32_t droppedLines = 0; // data lines beyond the table's 2000 results, not loaded
    // The delimiter the data lines were read with: the one the file's column header (or, without
    // such a header, its first data line) shows, else the one asked for.
    char delimiter = 0;
    // Records whose data did not hold a frequency, a level and an EUT status (with a blank
    // delimiter a record is three numbers, wherever the line ends fall); what did not convert was
    // loaded as 0. The first of them starts in line firstIncompleteLine.
    uint32_t incompleteRecords = 0;
    size_t firstIncompleteLine = 0;
};

// Reads a results file into a cleared table, the identity (date-time, title, procedure name,
// notes), the setup (not its tolerances) and the test mode. resultNumber becomes the number of
// records read, so saving again writes the same lines. A failure in the header or the setup block
// stops the read with the values before it applied (and no record in the table); a file that ends
// in the notes or results keeps what was read. Files of installations set up with another
// delimiter read with their own.
Result<ResultsReadStatus> readResultsFile(LineReader& in, ResultsTable& table,
                                          TestIdentity& identity, TestSetup& setup,
                                          TestMode& testMode, char delimiter);

// The operator's warning about the incomplete records of status, naming the file; empty when every
// record was read whole.
[[nodiscard]] std::string incompleteRecordsWarning(const ResultsReadStatus& status,
                                                   const std::string& path);

} // namespace vx
