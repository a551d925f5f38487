#pragma once

#include "store/results_table.h"
#include "store/test_setup.h"
#include "store/text_file.h"

#include <cstdint>
#include <string>

namespace vx {

// The version line of results files: the program's own version.
constexpr const char* kResultsFileVersion = "2.80g";
constexpr const char* kNotesEndMarker = "Finish";

// One data line: frequency fixed 12:3, level fixed 6:2, EUT status integer :6.
std::string resultLine(const ResultRecord& r, char delimiter);

// Header, setup block, the 8 notes, "Finish", the column header and records 1..resultNumber.
void writeResultsFile(TextWriter& out, const ResultsTable& table, const TestIdentity& identity,
                      const TestSetup& setup, uint8_t testMode, char delimiter);

struct ResultsReadStatus {
    std::string error;         // empty when the file was read to its end
    uint32_t dataLines = 0;    // data lines in the file
    uint32_t droppedLines = 0; // data lines beyond the table's 2000 results, not loaded
};

// Reads a results file into a cleared table, the identity (date-time, title, procedure name,
// notes), the setup (not its tolerances) and the test mode. resultNumber becomes the number of
// records read, so saving again writes the same lines. A failure in the header or the setup block
// stops the read with the values before it applied; a file that ends in the notes or results keeps
// what was read.
ResultsReadStatus readResultsFile(LineReader& in, ResultsTable& table, TestIdentity& identity,
                                  TestSetup& setup, uint8_t& testMode, char delimiter);

} // namespace vx
