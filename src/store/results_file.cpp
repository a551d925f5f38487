#include "store/results_file.h"

#include "platform/formats.h"
#include "store/setup_block.h"

#include <cfloat>
#include <cmath>
#include <vector>

namespace vx {

std::string resultLine(const ResultRecord& r, char delimiter) {
    return fmt::fixed(r.frequency, 12, 3) + delimiter + fmt::fixed(r.level, 6, 2) + delimiter +
           fmt::integer(r.eutStatus, 6);
}

void writeResultsFile(TextWriter& out, const ResultsTable& table, const TestIdentity& identity,
                      const TestSetup& setup, uint8_t testMode, char delimiter) {
    out.line("Software Version");
    out.line(kResultsFileVersion);
    out.line("Date & Time ");
    out.line(identity.dateTime);
    out.line("Title");
    out.line(identity.title);
    out.line("Procedure Name");
    out.line(identity.procedureName);
    writeSetupBlock(out, setup, testMode);
    for (int n = 0; n < 8; ++n) out.line(identity.notes[n]);
    out.line(kNotesEndMarker);
    out.line(std::string("FREQUENCY   ") + delimiter + " LEVEL" + delimiter + " EUT");
    const uint32_t last = std::min<uint32_t>(table.resultNumber, ResultsTable::kEntries - 1);
    for (uint32_t i = 1; i <= last; ++i) out.line(resultLine(table.entries[i], delimiter));
}

namespace {

bool fitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

// Blank delimiter: three numbers read as a text file's number reads do. A failed read leaves the
// file where the failure left it, and the record all zero.
ResultRecord readBlankSeparated(LineReader& in) {
    std::string token;
    double frequency = 0, level = 0;
    long long eut = 0;
    const bool ok = in.readToken(token) && parseReal(token, frequency) && fitsFloat(frequency) &&
                    in.readToken(token) && parseReal(token, level) && in.readToken(token) &&
                    parseInteger(token, eut) && eut >= 0 && eut <= 65535;
    if (!ok) return {};
    in.skipLine();
    return {static_cast<float>(frequency), level, static_cast<uint16_t>(eut)};
}

// Any other delimiter: the line split at the delimiter; a field that does not convert leaves its
// value 0. The whole line is taken, however long, so no value is ever cut short.
ResultRecord readDelimited(LineReader& in, char delimiter) {
    std::string line = in.readLine() + delimiter;
    if (line.size() > 5 && line[0] == ' ') line.erase(0, line.find_first_not_of(' '));
    ResultRecord r;
    std::string field;
    int n = 0;
    for (char c : line) {
        if (c != delimiter) {
            field += c;
            continue;
        }
        double v = 0;
        if (parseReal(field, v)) {
            // Rounded values must stay well inside what the integer rounding can hold.
            if (n == 0 && std::fabs(v) < 1e15) r.frequency = float(fmt::roundEven(v));
            if (n == 1) r.level = v;
            if (n == 2 && v > -0.5 && v < 65535.5) r.eutStatus = uint16_t(fmt::roundEven(v));
        }
        field.clear();
        if (++n == 3) break;
    }
    return r;
}

} // namespace

ResultsReadStatus readResultsFile(LineReader& in, ResultsTable& table, TestIdentity& identity,
                                  TestSetup& setup, uint8_t& testMode, char delimiter) {
    ResultsReadStatus status;
    table.resultNumber = 0;

    // Header: eight text lines, of which lines 4, 6 and 8 are kept.
    std::string* kept[8] = {nullptr, nullptr,         nullptr, &identity.dateTime,
                            nullptr, &identity.title, nullptr, &identity.procedureName};
    for (auto* target : kept) {
        if (in.eof()) {
            status.error = "Read beyond end of file at line " + std::to_string(in.lineNumber());
            return status;
        }
        std::string line = in.readLine();
        if (target) *target = std::move(line);
    }
    status.error = readSetupBlock(in, setup, testMode);
    if (!status.error.empty()) return status;

    // Notes: up to 9 lines, ending after the end marker; with this program's files the 8 notes
    // fill slots 0..7 and the marker lands in slot 8.
    identity.notes.fill({});
    for (size_t slot = 0; slot < 9 && !in.eof(); ++slot) {
        identity.notes[slot] = in.readLine();
        if (identity.notes[slot] == kNotesEndMarker) break;
    }
    in.readLine(); // column header

    // Trailing blank lines are not results: a file that merely ends with an empty line loads the
    // same records as one that does not.
    uint32_t i = 1;
    while (!in.onlyBlanksLeft()) {
        const ResultRecord r =
            delimiter == ' ' ? readBlankSeparated(in) : readDelimited(in, delimiter);
        if (i < ResultsTable::kEntries)
            table.entries[i] = r;
        else
            ++status.droppedLines;
        ++i;
    }
    status.dataLines = i - 1;
    table.resultNumber = std::min<uint32_t>(status.dataLines, ResultsTable::kEntries - 1);
    return status;
}

} // namespace vx
