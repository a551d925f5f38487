#include "store/cell_characteristics.h"

#include "platform/diagnostics.h"
#include "platform/formats.h"
#include "platform/operator.h"
#include "store/text_file.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <limits>

namespace vx {

namespace {

const char* const kLookupError = "Cell Characteristic File Error";
const char* const kTooManyRows =
    "Cell File has more than 1000 Calibration Rows. Rows after 1000 Ignored.";

// The next line of the file, CR LF or LF, a CR before the end of the file dropped too.
std::string nextLine(LineReader& in) {
    std::string line = in.readLine();
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
}

bool isParameterLine(std::string_view line) {
    std::string head(line.substr(0, 4));
    for (char& c : head) c = char(std::toupper((unsigned char)c));
    return head == "DATA";
}

// A calibration row is any line but the parameter line whose field 1 is a number other than 0.
bool calibrationFrequency(std::string_view line, const std::array<std::string, 6>& fields,
                          double& frequency) {
    return !isParameterLine(line) && CellCharacteristics::fieldNumber(fields[1], frequency) &&
           frequency != 0;
}

// Why a calibration row cannot describe a probe in a cell; empty when it can. The voltages must
// start above 0 V at F1 and never fall through F2..F4 (a saturated probe reads the same at two
// breakpoints), and the rows must not go down in frequency (two rows at one frequency are the two
// sides of an amplifier change).
std::string rowProblem(const std::array<std::string, 6>& fields, double frequency,
                       float previousFrequency) {
    const std::string shownFrequency = shortenedForMessage(fields[1]);
    if (!(float(frequency) > 0)) return "frequency " + shownFrequency + " MHz is not above 0";
    if (float(frequency) < previousFrequency)
        return "frequency " + shownFrequency + " MHz is below the row before (" +
               fmt::general15(previousFrequency) + " MHz)";
    float below = 0;
    for (int k = 1; k <= 4; ++k) {
        double v = 0;
        if (!CellCharacteristics::fieldNumber(fields[k + 1], v))
            return "probe voltage at F" + std::to_string(k) + " " +
                   quotedForMessage(fields[k + 1]) + " is not a number";
        // 0 V at F1 would read every field below F1 as no field at all.
        const bool rises = k == 1 ? float(v) > 0 : float(v) >= below;
        if (!rises)
            return "probe voltages do not rise from 0 V through F1 to F4 (" +
                   shortenedForMessage(fields[2]) + ", " + shortenedForMessage(fields[3]) + ", " +
                   shortenedForMessage(fields[4]) + ", " + shortenedForMessage(fields[5]) + ")";
        below = float(v);
    }
    return {};
}

// The first calibration row of the file from where the reader stands that no cell can have, as
// "line N: why"; empty when there is none. The reader is left where it was.
std::string firstImpossibleRow(LineReader& in) {
    const LineReader::Mark start = in.mark();
    std::string problem;
    float previous = 0;
    while (problem.empty() && !in.eof()) {
        const size_t number = in.lineNumber();
        const std::string line = nextLine(in);
        const auto fields = CellCharacteristics::splitFields(line);
        double frequency = 0;
        if (!calibrationFrequency(line, fields, frequency)) continue;
        problem = rowProblem(fields, frequency, previous);
        if (!problem.empty()) problem = "line " + std::to_string(number) + ": " + problem;
        previous = float(frequency);
    }
    in.reset(start);
    return problem;
}

// V with 7 significant digits, written with 7 decimals.
std::string probeVolts(double v) {
    // std::to_chars rounds as printf's %.6e does; every lookup of a run shows this value.
    char b[64];
    const auto end = std::to_chars(b, b + sizeof b, v, std::chars_format::scientific, 6).ptr;
    double rounded = 0;
    std::from_chars(b, end, rounded);
    return fmt::fixed(rounded, 0, 7);
}

} // namespace

std::string CellCharacteristics::namedWithFolder(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
    return "Cell file \"" + p.filename().string() + "\" in the folder \"" + folder + "\"";
}

std::string CellCharacteristics::fileNameFor(const std::string& serialNumber) {
    std::string s = serialNumber;
    while (s.size() < 4) s.insert(s.begin(), '0');
    return "cell" + s + ".csv";
}

std::array<std::string, 6> CellCharacteristics::splitFields(std::string_view line) {
    std::string s(line);
    s += ',';
    if (!s.empty() && s[0] == ' ' && s.size() > 5) s.erase(0, s.find_first_not_of(' '));
    std::array<std::string, 6> fields{};
    size_t pos = 0;
    for (int n = 1; n <= 5; ++n) {
        size_t comma = s.find(',', pos);
        if (comma == std::string::npos) break;
        fields[n] = s.substr(pos, comma - pos);
        pos = comma + 1;
    }
    return fields;
}

bool CellCharacteristics::fieldNumber(std::string_view text, double& value) {
    size_t b = text.find_first_not_of(" \t");
    if (b == std::string_view::npos) return false;
    size_t e = text.find_last_not_of(" \t");
    text = text.substr(b, e - b + 1);
    if (text[0] == '+') text.remove_prefix(1);
    if (text.empty()) return false;
    double v = 0;
    auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    if (ec != std::errc() || ptr != text.data() + text.size()) return false;
    // Values are held as 32-bit floats; one that does not fit is not a number of this file.
    if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max()) return false;
    value = v;
    return true;
}

void CellCharacteristics::applyFieldCeiling(float currentFrequency) {
    switch (fieldRange) {
    case 1:
        maxField = 15;
        breakpoints = {0, 3, 5, 7, 10};
        break;
    case 2:
        maxField = 30;
        breakpoints = {0, 3, 7, 12, 20};
        break;
    case 3:
        maxField = 40;
        breakpoints = {0, 3, 7, 12, 20};
        break;
    case 4:
        maxField = 50;
        if (currentFrequency >= 1000)
            breakpoints = {0, 3, 7, 10, 20};
        else
            breakpoints = {0, 3, 10, 20, 40};
        break;
    default:
        op_.message(MessageKind::Warning,
                    "Invalid Range. 0-10 V/m Displayed. Check Calibration File");
        fieldRange = 1;
        maxField = 15;
        breakpoints = {0, 3, 5, 7, 10};
        break;
    }
    plotTop = maxField + 10;
}

void CellCharacteristics::readParameterLine(const std::array<std::string, 6>& f,
                                            float currentFrequency) {
    double v = 0;
    bandSplitFrequency = fieldNumber(f[2], v) ? float(v) : 0.0f;

    v = 0;
    fieldNumber(f[3], v);
    if (v < -0.5 || v >= 255.5)
        fieldRange = -1; // outside 0..255: the field ceiling reports it
    else
        fieldRange = int(fmt::roundEven(v));
    if (fieldRange == 0) fieldRange = 1;

    v = 0;
    fieldNumber(f[4], v);
    if (v < -0.5 || v >= 65535.5) {
        // A wrong probe scale would convert every field wrongly; keep the one in force.
        diag_.append("Cell file probe scale " + shortenedForMessage(f[4]) + " out of range, " +
                     std::to_string(probeScale) + " kept");
    } else if (long long scale = fmt::roundEven(v); scale != 0) {
        probeScale = uint16_t(scale);
    }

    curveFactor = 0.1;
    v = 0;
    fieldNumber(f[5], v);
    if (v >= 0) curveFactor = float(v);

    applyFieldCeiling(currentFrequency);
}

Result<> CellCharacteristics::load(const std::string& path, float currentFrequency) {
    LineReader in;
    if (Result<> opened = in.open(path); !opened) {
        diag_.append(opened.reason());
        const std::string why = opened.systemError() == ENOENT
                                    ? std::string("does not exist")
                                    : "cannot be read (" + opened.reason() + ")";
        return failure(namedWithFolder(path) + " " + why, opened.systemError());
    }
    return load(in, path, currentFrequency);
}

Result<> CellCharacteristics::load(LineReader& in, const std::string& name,
                                   float currentFrequency) {
    // The whole file is checked before any of it is taken, so a refused file leaves the
    // characteristics in memory as they were.
    nextLine(in); // heading
    if (std::string problem = firstImpossibleRow(in); !problem.empty()) {
        diag_.append("Cell file \"" + name + "\" " + problem);
        return failure(namedWithFolder(name) + " is refused at " + problem);
    }
    int i = 1;
    bool tooMany = false;
    while (!in.eof()) {
        const std::string line = nextLine(in);
        const auto fields = splitFields(line);
        if (isParameterLine(line)) {
            readParameterLine(fields, currentFrequency);
            continue;
        }
        double freq = 0;
        if (!calibrationFrequency(line, fields, freq)) continue;
        if (i > kMaxRows) {
            tooMany = true;
            continue;
        }
        CellRow& row = rows[i];
        row.frequency = float(freq);
        for (int k = 0; k < 4; ++k) {
            double volts = 0;
            fieldNumber(fields[k + 2], volts); // checked above
            row.volts[k] = float(volts);
        }
        maxFrequency = row.frequency + 0.1f;
        rowCount = i;
        ++i;
    }
    if (tooMany) op_.message(MessageKind::Warning, kTooManyRows);
    applyFieldCeiling(currentFrequency);
    return {};
}

uint16_t CellCharacteristics::cellLookup(float field, float frequency,
                                         const CellLookupContext& ctx) {
    applyFieldCeiling(ctx.currentFrequency);
    const double E = field;
    double f = frequency;
    if (f > maxFrequency) f = ctx.finishFrequency;
    if (f < ctx.minFrequency) f = ctx.minFrequency;

    double V = 0;
    bool fault = false;
    int i = 2;
    for (;;) {
        if (i > kMaxRows) {
            fault = true;
            break;
        }
        if (f <= rows[i].frequency || rows[i].frequency >= maxFrequency || i >= rowCount) break;
        ++i;
    }
    if (!fault) {
        const CellRow& up = rows[i];
        const CellRow& lo = rows[i - 1];
        std::array<double, 5> upper{0, up.volts[0], up.volts[1], up.volts[2], up.volts[3]};
        std::array<double, 5> lower{0, lo.volts[0], lo.volts[1], lo.volts[2], lo.volts[3]};
        if (belowSplitStart && f <= bandSplitFrequency + 0.5) {
            probeTable = upper;
        } else {
            const double span = double(up.frequency) - double(lo.frequency);
            const double t = span == 0 ? 0 : (f - lo.frequency) / span;
            for (int k = 0; k < 5; ++k) probeTable[k] = lower[k] + (upper[k] - lower[k]) * t;
        }
        slope = (probeTable[4] - probeTable[3]) / 8;

        const auto& F = breakpoints;
        int j = 4;
        for (int k = 1; k <= 4; ++k)
            if (F[k] > E) {
                j = k;
                break;
            }
        if (E <= F[4]) {
            const double width = double(F[j]) - double(F[j - 1]);
            V = probeTable[j - 1];
            if (width != 0) V += (probeTable[j] - probeTable[j - 1]) * (E - F[j - 1]) / width;
        } else {
            const double d = E - F[4];
            V = probeTable[4] + slope * d / (curveFactor * d + 1);
        }
        if (!std::isfinite(V)) fault = true;
    }
    if (fault) {
        op_.message(MessageKind::Warning, kLookupError);
        V = 0;
    }

    double count = V * probeScale;
    if (count > 65535) count = 65535;
    if (count < 1) count = 1;
    const auto result = uint16_t(fmt::roundEven(count));

    diag_.setValue("Probevolts", probeVolts(V));
    diag_.setValue("LabelProbeVolts", fmt::integer(result));
    diag_.setValue("LabelFactor", fmt::general15(curveFactor));
    diag_.setValue("Label12to20Step", fmt::general15(slope));
    return result;
}

double CellCharacteristics::probeToField(uint16_t count, double targetShown) const {
    if (probeScale == 0) {
        // No conversion exists; say so rather than record an infinite field.
        diag_.append("Probe scale is 0: probe count " + std::to_string(count) + " not converted");
        return 0;
    }
    const double v = double(count) / probeScale;
    const auto& T = probeTable;
    const auto& F = breakpoints;
    int i = 4;
    for (int k = 1; k <= 4; ++k)
        if (T[k] >= v) {
            i = k;
            break;
        }
    // A probe that reads the same at F3 and F4 gives a flat curve above F4, which no field can be
    // read back from; the table below gives the lowest field of that reading instead.
    if (targetShown > 20 && slope > 0) {
        for (int k = 5000; k > 0; --k) {
            const double E = k / 100.0;
            const double d = E - F[4];
            const double denominator = curveFactor * d + 1;
            // The curve has a pole here; no field of this step can match the reading.
            if (denominator == 0) continue;
            if (!(T[4] + slope * d / denominator > v)) return E;
        }
        return 0;
    }
    const double span = T[i] - T[i - 1];
    double E = F[i - 1];
    if (span != 0) E += (double(F[i]) - F[i - 1]) * (v - T[i - 1]) / span;
    return E;
}

Result<> CellCharacteristics::install(const std::string& source, const std::string& destination,
                                      const std::string& serialNumber, Operator& op) {
    LineReader in;
    Result<> installed = in.open(source);
    // A file every load would refuse is not put in place of a working one.
    if (installed) {
        nextLine(in); // heading
        if (std::string problem = firstImpossibleRow(in); !problem.empty()) {
            op.message(MessageKind::Warning, "Cell file \"" + source + "\" " + problem);
            installed = failure("Cell file \"" + source + "\" " + problem);
        }
        in.reset({});
    }
    if (installed) {
        TextWriter out;
        do {
            out.line(nextLine(in));
        } while (!in.eof());
        // The name in the application data folder follows from the serial number, not from the
        // operator: a link found there is replaced, never written through.
        installed = writeFileAtomically(destination, out.text(), PathNamedBy::Program);
    }
    if (installed) {
        op.message(MessageKind::Information,
                   "Cell " + serialNumber + " Data Successfully Installed");
    } else {
        op.message(MessageKind::Warning, "Error Reading/Writing Cell Data File");
        op.message(MessageKind::Warning, "No Cell Data has been Installed");
    }
    return installed;
}

} // namespace vx
