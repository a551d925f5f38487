/*
 * Writes and reads the pre-scan file: the setup block, then delimited data lines of frequency,
 * drive level and range code. writePreScanFile checks the delimiter first and takes each line's
 * frequency from the results table, falling back to the pre-scan table. readPreScanFile reads into
 * local copies of setup, mode and table and assigns them to the caller's only after every line has
 * read, so any failure leaves them untouched. The delimiter is chosen once, from the first data
 * line, and used for every later line.
 */
#include "store/prescan_file.h"

#include "platform/formats.h"
#include "store/setup_block.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <vector>

namespace vx {

namespace {

constexpr size_t kMaxLineLength = 255;
constexpr uint32_t kMaxDataLines = PreScanTable::kEntries - 1;

// '+' is refused as well because decimal() accepts a leading plus; ';' qualifies, '.' does not.
bool separatesNumbers(char d) {
    return !(d >= '0' && d <= '9') && d != '.' && d != '-' && d != '+' && d != '\r' && d != '\n' &&
           d != '\0';
}

// Trims blanks and tabs, and skips a leading '+' by hand because from_chars refuses it. The whole
// trimmed field must convert: "+3" gives 3, while "12.5x", a blank field or an infinite or NaN
// value gives nullopt.
std::optional<double> decimal(const std::string& field) {
    size_t b = field.find_first_not_of(" \t");
    if (b == std::string::npos) return std::nullopt;
    size_t e = field.find_last_not_of(" \t");
    const char* first = field.data() + b;
    const char* last = field.data() + e + 1;
    if (*first == '+') ++first;
    double v = 0;
    auto [ptr, ec] = std::from_chars(first, last, v);
    if (ec != std::errc() || ptr != last || !std::isfinite(v)) return std::nullopt;
    return v;
}

// The delimiter the data lines were written with: the one asked for when the line holds it, else
// the first of the usual ones it holds (a file from an installation set up otherwise).
char lineDelimiter(const std::string& line, char asked) {
    if (line.find(asked) != std::string::npos) return asked;
    for (char d : {';', ',', '\t'})
        if (line.find(d) != std::string::npos) return d;
    // With none of the usual delimiters present, the fields are read as blank-separated.
    return ' ';
}

std::vector<double> numbersOf(std::string line, char delimiter) {
    // Leading blanks are the frequency's padding, not an empty first field.
    if (!line.empty() && line.front() == ' ' && line.size() > 5)
        line.erase(0, line.find_first_not_of(' '));
    // The appended delimiter ends the last field. Fields that do not convert are dropped, so later
    // numbers move forward: "1.0;x;7" gives {1.0, 7}.
    line += delimiter;
    std::vector<double> numbers;
    size_t start = 0;
    for (size_t i = 0; i < line.size(); ++i) {
        if (line[i] != delimiter) continue;
        if (auto v = decimal(line.substr(start, i - start))) numbers.push_back(*v);
        start = i + 1;
    }
    return numbers;
}

std::string lineError(size_t lineNo, const std::string& what) {
    return "Pre-scan file line " + std::to_string(lineNo) + ": " + what;
}

} // namespace

Result<> writePreScanFile(TextWriter& out, const ResultsTable& results,
                          const PreScanTable& preScans, const TestSetup& setup, TestMode testMode,
                          char delimiter, PreScanFrequencyForm form) {
    // Checked before anything is written, so a failing call leaves out untouched.
    if (!separatesNumbers(delimiter))
        return failure("The file delimiter \"" + std::string(1, delimiter) +
                       "\" cannot separate the numbers of a pre-scan file.");
    writeSetupBlock(out, setup, testMode);
    for (uint32_t i = 1; i <= kMaxDataLines; ++i) {
        const PreScanEntry& p = preScans.entries[i];
        // A pre-scan file just opened has its frequencies in the pre-scan table only: saving it
        // again must not drop its drives.
        const float f =
            results.entries[i].frequency > 0 ? results.entries[i].frequency : p.frequency;
        // !(f > 0) also skips NaN; an entry with no positive frequency in either table writes no
        // line.
        if (!(f > 0)) continue;
        const std::string frequency =
            form == PreScanFrequencyForm::Fixed ? fmt::fixed(f, 8, 3) : fmt::scientific(f);
        out.line(frequency + delimiter + fmt::integer(p.dacLevel) + delimiter +
                 fmt::integer(p.rangeCode));
    }
    return {};
}

Result<PreScanReadStatus> readPreScanFile(LineReader& in, TestSetup& setup, TestMode& testMode,
                                          PreScanTable& table, char delimiter) {
    PreScanReadStatus status;
    TestSetup readSetup = setup;
    TestMode readMode = testMode;
    if (Result<> read = readSetupBlock(in, readSetup, readMode); !read)
        return Failure{read.reason()};
    PreScanTable read;
    uint32_t i = 0;
    std::optional<char> fileDelimiter;
    while (!in.eof()) {
        const size_t lineNo = in.lineNumber();
        const std::string line = in.readLine();
        // Blank lines neither fill an entry nor count toward the 2000-line limit.
        if (line.find_first_not_of(" \t") == std::string::npos) continue; // not a data line
        if (line.size() > kMaxLineLength) {
            return failure(lineError(lineNo, "longer than 255 characters"));
        }
        // Tested before the increment, so the 2000th line is accepted and the 2001st fails.
        if (i == kMaxDataLines) {
            return failure(lineError(lineNo, "more than 2000 data lines"));
        }
        if (!fileDelimiter) fileDelimiter = lineDelimiter(line, delimiter);
        const std::vector<double> n = numbersOf(line, *fileDelimiter);
        // Entries of the local table start at zero, so fields a line lacks stay 0; for example a
        // line holding only a frequency keeps drive level and range code 0.
        PreScanEntry& e = read.entries[++i];
        if (n.size() > 0) {
            // Frequencies are held as 32-bit floats; one beyond them would become infinite.
            if (std::fabs(n[0]) > std::numeric_limits<float>::max()) {
                return failure(lineError(lineNo, "frequency " + fmt::general15(n[0]) +
                                                     " MHz is out of range"));
            }
            e.frequency = float(n[0]);
        }
        if (n.size() > 1) {
            // The drive is rounded before the range test, so a value such as 65535.4 passes as
            // 65535.
            const long long drive = fmt::roundEven(n[1]);
            if (drive < 0 || drive > 65535) {
                return failure(lineError(lineNo, "drive level " + fmt::general15(n[1]) +
                                                     " is outside 0 to 65535"));
            }
            e.dacLevel = uint16_t(drive);
        }
        if (n.size() > 2) {
            const long long range = fmt::roundEven(n[2]);
            if (range < 0 || range > 255) {
                return failure(lineError(lineNo, "range code " + fmt::general15(n[2]) +
                                                     " is outside 0 to 255"));
            }
            e.rangeCode = uint8_t(range);
        }
    }
    // Reached only when every line has read; the caller's values change here and nowhere earlier.
    setup = readSetup;
    testMode = readMode;
    table = read;
    status.lines = i;
    return status;
}

} // namespace vx
