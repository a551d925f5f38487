#pragma once

#include "platform/result.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace vx {

class Diagnostics;
class LineReader;
class Operator;

// One calibration row: the probe voltage at the four field breakpoints F1..F4 of the field range.
struct CellRow {
    float frequency = 0; // MHz
    std::array<float, 4> volts{};
};

// The values a lookup takes from the rest of the program.
struct CellLookupContext {
    float minFrequency = 19.97f;  // lowest frequency of the identified synthesiser
    float finishFrequency = 200;  // the setup's finish frequency, used above maxFrequency
    float currentFrequency = 100; // chooses the breakpoints of field range 4
};

// The loaded characteristics of the test cell: the calibration table, the parameter line's values,
// the field ceiling that follows the field range, and the conversions field <-> probe count.
class CellCharacteristics {
public:
    static constexpr int kMaxRows = 1000;

    // probeScale is the program's one probe scale (settings value proberange): the parameter line
    // changes it, the engineering window and the settings file read and write the same value.
    CellCharacteristics(uint16_t& probeScale, Operator& op, Diagnostics& diag)
        : probeScale(probeScale), op_(op), diag_(diag) {}
    CellCharacteristics(const CellCharacteristics&) = delete;
    CellCharacteristics& operator=(const CellCharacteristics&) = delete;

    // Reads the cell file. A missing, unreadable or refused file keeps what is in memory; the
    // failure names the file, the folder it was looked for in and what was wrong.
    Result<> load(const std::string& path, float currentFrequency);
    // The same for a cell file's text already in memory, in at its heading line; name is the file
    // the failure names.
    Result<> load(LineReader& in, const std::string& name, float currentFrequency);
    // Whether any calibration rows are in memory: without them every lookup gives the count 1.
    bool hasCalibration() const { return rowCount > 0; }

    // Field (V/m) at frequency (MHz) -> probe target count 1..65535. Leaves probeTable and slope.
    uint16_t cellLookup(float field, float frequency, const CellLookupContext& ctx);
    // Probe count -> field (V/m), with the probe table of the latest lookup. targetShown is the
    // target field shown in the Monitor panel; above 20 V/m the saturating curve is searched
    // unless it is flat. Equal neighbouring voltages read back as the lower breakpoint.
    double probeToField(uint16_t count, double targetShown) const;

    // Field ceiling: maxField, breakpoints and plot top from the field range index.
    void applyFieldCeiling(float currentFrequency);

    // Copies source to destination; on any failure the previous destination stays untouched. The
    // operator is told either way; the failure's reason is the file's own problem.
    static Result<> install(const std::string& source, const std::string& destination,
                            const std::string& serialNumber, Operator& op);
    // "Cell file \"cell0001.csv\" in the folder \"/data\"": the file as the operator looks for it.
    static std::string namedWithFolder(const std::string& path);
    // "cell" + serial number padded with "0" to at least 4 characters + ".csv".
    static std::string fileNameFor(const std::string& serialNumber);

    // Splits a line into fields as the cell file defines them; fields[0] is unused (1-based).
    static std::array<std::string, 6> splitFields(std::string_view line);
    // A field's number; false when it does not convert.
    static bool fieldNumber(std::string_view text, double& value);

    // Calibration table, rows 1..rowCount (index 0 unused).
    std::array<CellRow, kMaxRows + 1> rows{};
    int rowCount = 0;
    float maxFrequency = 3000; // MHz; last row's frequency + 0.1 after a load

    float bandSplitFrequency = 200; // MHz, the cell change frequency
    int fieldRange = 1;
    uint16_t& probeScale;
    double curveFactor = 0;
    bool belowSplitStart = false; // set by the run when its first frequency is below the band split

    // Field ceiling.
    float maxField = 15;
    std::array<float, 5> breakpoints{0, 3, 5, 7, 10}; // F0..F4, V/m
    float plotTop = 25;

    // Probe voltages T0..T4 at the frequency of the latest lookup, and the slope above F4.
    std::array<double, 5> probeTable{};
    double slope = 0;

private:
    void readParameterLine(const std::array<std::string, 6>& fields, float currentFrequency);
    Operator& op_;
    Diagnostics& diag_;
};

} // namespace vx
