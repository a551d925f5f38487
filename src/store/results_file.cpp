#include "store/results_file.h"

#include "platform/formats.h"
#include "store/setup_block.h"

#include <cfloat>
#include <cmath>

namespace vx {

std::string resultLine(const ResultRecord& r, char delimiter) {
    return fmt::fixed(r.frequency, 12, 3) + delimiter + fmt::fixed(r.level, 6, 2) + delimiter +
           fmt::integer(r.eutStatus, 6);
}

namespace {

const char* const kColumnHeaderStart = "FREQUENCY   ";

bool isLineBreak(char c) {
    return c == '\r' || c == '\n';
}

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 0x20 || u == 0x7F;
}

// "a line break", "a control character (code N)" for the first one text holds; empty if none.
std::string controlCharacterIn(std::string_view text, bool lineBreaksOnly) {
    for (char c : text) {
        if (isLineBreak(c)) return "a line break";
        if (!lineBreaksOnly && isControl(c))
            return "a control character (code " + std::to_string(static_cast<unsigned char>(c)) +
                   ")";
    }
    return {};
}

// A delimiter the numbers of a data line cannot contain, and that keeps the line one line.
bool separatesNumbers(char d) {
    return !(d >= '0' && d <= '9') && d != '.' && d != '-' && !isLineBreak(d);
}

std::string delimiterName(char d) {
    if (d == ' ') return "blanks";
    if (d == '\t') return "tabs";
    return "\"" + std::string(1, d) + "\"";
}

} // namespace

std::string testTitleProblem(std::string_view title) {
    const std::string what = controlCharacterIn(title, false);
    if (what.empty()) return {};
    return "The test title cannot hold " + what + ": it is one line of the results file.";
}

std::string testNoteProblem(int number, std::string_view note) {
    const std::string name = "Note " + std::to_string(number);
    // The end marker as a note would end the notes early wherever the file is read by the marker
    // alone.
    if (note == kNotesEndMarker)
        return name + " cannot read \"" + kNotesEndMarker +
               "\": that line ends the notes of a results file.";
    if (std::string what = controlCharacterIn(note, false); !what.empty())
        return name + " cannot hold " + what + ": it is one line of the results file.";
    return {};
}

std::string resultsFileProblem(const TestIdentity& identity, char delimiter) {
    if (std::string p = testTitleProblem(identity.title); !p.empty()) return p;
    for (int n = 0; n < 8; ++n)
        if (std::string p = testNoteProblem(n + 1, identity.notes[size_t(n)]); !p.empty()) return p;
    // Neither is typed in; a line break is all that could put them out of place.
    if (std::string what = controlCharacterIn(identity.dateTime, true); !what.empty())
        return "The date and time cannot hold " + what + ": it is one line of the results file.";
    if (std::string what = controlCharacterIn(identity.procedureName, true); !what.empty())
        return "The procedure name cannot hold " + what + ": it is one line of the results file.";
    if (!separatesNumbers(delimiter)) {
        const std::string shown = isLineBreak(delimiter) ? "code " + std::to_string(int(delimiter))
                                                         : "\"" + std::string(1, delimiter) + "\"";
        return "The file delimiter " + shown +
               " cannot separate the numbers of a results file: choose another in Details.";
    }
    return {};
}

Result<> writeResultsFile(TextWriter& out, const ResultsTable& table, const TestIdentity& identity,
                          const TestSetup& setup, TestMode testMode, char delimiter) {
    if (std::string problem = resultsFileProblem(identity, delimiter); !problem.empty())
        return failure(std::move(problem));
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
    out.line(std::string(kColumnHeaderStart) + delimiter + " LEVEL" + delimiter + " EUT");
    const uint32_t last = std::min<uint32_t>(table.resultNumber, ResultsTable::kEntries - 1);
    for (uint32_t i = 1; i <= last; ++i) out.line(resultLine(table.entries[i], delimiter));
    return {};
}

namespace {

bool fitsFloat(double v) {
    return std::isfinite(v) && std::fabs(v) <= FLT_MAX;
}

bool isBlankText(std::string_view s) {
    for (char c : s)
        if (static_cast<unsigned char>(c) > ' ') return false;
    return true;
}

// Blank delimiter: three numbers read as a text file's number reads do, each read stopping at
// its own failure. A failed read leaves the file where the failure left it, and the record all
// zero. True when the record was read whole.
bool readBlankSeparated(LineReader& in, ResultRecord& r) {
    r = {};
    std::string token;
    double frequency = 0, level = 0;
    long long eut = 0;
    const bool ok = in.readToken(token) && parseReal(token, frequency) && fitsFloat(frequency) &&
                    in.readToken(token) && parseReal(token, level) && in.readToken(token) &&
                    parseInteger(token, eut) && eut >= 0 && eut <= 65535;
    if (!ok) return false;
    in.skipLine();
    r = {static_cast<float>(frequency), level, static_cast<uint16_t>(eut)};
    return true;
}

// Any other delimiter: the line split at the delimiter; a field that does not convert leaves its
// value 0. The whole line is taken, however long, so no value is ever cut short. True when all
// three values converted.
bool splitDelimited(std::string line, char delimiter, ResultRecord& r) {
    r = {};
    line += delimiter;
    if (line.size() > 5 && line[0] == ' ') line.erase(0, line.find_first_not_of(' '));
    std::string field;
    int n = 0, converted = 0;
    for (char c : line) {
        if (c != delimiter) {
            field += c;
            continue;
        }
        double v = 0;
        if (parseReal(field, v)) {
            if (n == 0 && fitsFloat(v)) {
                r.frequency = float(v);
                ++converted;
            }
            if (n == 1) {
                r.level = v;
                ++converted;
            }
            if (n == 2 && v > -0.5 && v < 65535.5) {
                r.eutStatus = uint16_t(fmt::roundEven(v));
                ++converted;
            }
        }
        field.clear();
        if (++n == 3) break;
    }
    return converted == 3;
}

// Whether one line holds a whole record when split at delimiter (blank: at blanks and tabs).
bool holdsRecord(const std::string& line, char delimiter) {
    ResultRecord r;
    if (delimiter != ' ') return splitDelimited(line, delimiter, r);
    LineReader numbers(line);
    return readBlankSeparated(numbers, r);
}

// The delimiter of a column header this program writes: "FREQUENCY   ", d, " LEVEL", d, " EUT".
// 0 when the line is no such header.
char headerDelimiter(const std::string& header) {
    const std::string start = kColumnHeaderStart;
    if (header.size() != start.size() + 12 || header.compare(0, start.size(), start) != 0) return 0;
    const char d = header[start.size()];
    if (header.compare(start.size() + 1, std::string::npos, std::string(" LEVEL") + d + " EUT"))
        return 0;
    return separatesNumbers(d) ? d : 0;
}

// The delimiter to read the data with: the one the column header shows; without such a header,
// the asked one unless the first data line does not split with it and does with one of those
// installations use.
char dataDelimiter(LineReader& in, const std::string& header, char asked) {
    if (const char d = headerDelimiter(header)) return d;
    const LineReader::Mark start = in.mark();
    std::string first;
    while (!in.eof() && isBlankText(first)) first = in.readLine();
    in.reset(start);
    if (isBlankText(first) || holdsRecord(first, asked)) return asked;
    for (char d : {';', ',', '\t', ' '})
        if (holdsRecord(first, d)) return d;
    return asked;
}

// The notes block of this program's files: exactly 8 notes, the end marker, the column header.
// Such a block keeps its 8 notes whatever they read.
bool notesInWrittenLayout(LineReader& in) {
    const LineReader::Mark start = in.mark();
    std::string line;
    for (int n = 0; n < 9 && !in.eof(); ++n) line = in.readLine();
    const bool marker = line == kNotesEndMarker && in.lineNumber() == start.line + 9;
    const bool header = in.eof() || in.readLine().rfind(kColumnHeaderStart, 0) == 0;
    in.reset(start);
    return marker && header;
}

} // namespace

Result<ResultsReadStatus> readResultsFile(LineReader& in, ResultsTable& table,
                                          TestIdentity& identity, TestSetup& setup,
                                          TestMode& testMode, char delimiter) {
    ResultsReadStatus status;
    status.delimiter = delimiter;
    table.resultNumber = 0;

    // Header: eight text lines, of which lines 4, 6 and 8 are kept.
    std::string* kept[8] = {nullptr, nullptr,         nullptr, &identity.dateTime,
                            nullptr, &identity.title, nullptr, &identity.procedureName};
    for (auto* target : kept) {
        if (in.eof())
            return failure("Read beyond end of file at line " + std::to_string(in.lineNumber()));
        std::string line = in.readLine();
        if (target) *target = std::move(line);
    }
    if (Result<> read = readSetupBlock(in, setup, testMode); !read) return Failure{read.reason()};

    // Notes: up to 9 lines, ending after the end marker; with this program's files the 8 notes
    // fill slots 0..7 and the marker lands in slot 8. A note of such a file that reads as the
    // marker stays a note, so the lines after it are not taken for the column header and data.
    // A shorter block ends at its marker, which is then no note: it would be printed, and Save As
    // would refuse to write it as one.
    identity.notes.fill({});
    const bool written = notesInWrittenLayout(in);
    for (size_t slot = 0; slot < 9 && !in.eof(); ++slot) {
        std::string line = in.readLine();
        const bool marker = !written && line == kNotesEndMarker;
        if (marker && slot < 8) break;
        identity.notes[slot] = std::move(line);
        if (marker) break;
    }
    const std::string header = in.readLine();
    status.delimiter = dataDelimiter(in, header, delimiter);

    // Trailing blank lines are not results: a file that merely ends with an empty line loads the
    // same records as one that does not.
    uint32_t i = 1;
    while (!in.onlyBlanksLeft()) {
        const size_t line = in.lineNumber();
        ResultRecord r;
        const bool whole = status.delimiter == ' '
                               ? readBlankSeparated(in, r)
                               : splitDelimited(in.readLine(), status.delimiter, r);
        if (!whole && status.incompleteRecords++ == 0) status.firstIncompleteLine = line;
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

std::string incompleteRecordsWarning(const ResultsReadStatus& status, const std::string& path) {
    if (status.incompleteRecords == 0) return {};
    const bool one = status.incompleteRecords == 1;
    return std::to_string(status.incompleteRecords) + (one ? " result of \"" : " results of \"") +
           path + (one ? "\" was" : "\" were") + " not read whole (the first at line " +
           std::to_string(status.firstIncompleteLine) +
           "): the data does not hold a frequency, a level and an EUT status separated by " +
           delimiterName(status.delimiter) + "; what did not convert was loaded as 0.";
}

} // namespace vx
