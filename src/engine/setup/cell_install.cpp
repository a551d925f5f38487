/*
 * Installs a cell characteristics file and shows what it holds. The operator confirms a cell
 * number and picks a CSV source. The cell data code copies that source to the current cell file
 * path, and the file is then loaded again. The window's two cell lines are formatted here too. The
 * loaded table is sampled into four polylines scaled to the graph's pixels.
 */
#include "engine/setup/cell_install.h"

#include "engine/setup/cell_file.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "store/settings_file.h"

#include <algorithm>

namespace vx {

namespace {

// Strips blanks and tabs from both ends; text made only of those gives an empty string.
std::string trimmed(const std::string& text) {
    const size_t b = text.find_first_not_of(" \t");
    if (b == std::string::npos) return {};
    return text.substr(b, text.find_last_not_of(" \t") - b + 1);
}

// The cell number the operator confirms, or the current one on a cancel or a number that cannot
// name a file.
void askCellNumber(Setup& setup) {
    Settings& s = own(setup).settings;
    const auto typed =
        setup.sv.op.inputBox("Cell Data", "Enter Cell Serial Number : ", s.serialNumber);
    // A cancel keeps the current number, and a refused number falls back to it after a warning, so
    // setCellSerialNumber gets either the typed number or the current one.
    std::string number = typed ? trimmed(*typed) : s.serialNumber;
    if (!validCellSerialNumber(number)) {
        setup.sv.op.message(MessageKind::Warning, "Invalid Cell Serial Number : " + number);
        number = s.serialNumber;
    }
    setCellSerialNumber(s, number);
}

// Ten MHz per pixel, rounded half to even: 1000 MHz gives x 100.
int graphX(float frequency) {
    return int(fmt::roundEven(double(frequency) / 10));
}

// Forty pixels per volt, measured up from the bottom and clamped to the graph: 1.5 V gives 120 -
// 60 = 60, and 4 V clamps to 0.
int graphY(float volts) {
    const double y = kCellGraphHeight - double(volts) * 40;
    return int(fmt::roundEven(std::clamp(y, 0.0, double(kCellGraphHeight))));
}

} // namespace

void installCellFile(Setup& setup) {
    askCellNumber(setup);
    FileDialogSpec spec;
    spec.title = "Select Source File ";
    spec.filterName = "Cell Files";
    spec.filterPattern = "*.csv";
    spec.defaultExtension = "csv";
    spec.hideReadOnly = true;
    spec.pathMustExist = true;
    const auto source = setup.sv.op.openFileName(spec);
    // A cancelled file choice only redraws the controls; nothing is copied or reloaded.
    if (!source) {
        setup.view().controlsChanged();
        return;
    }
    const Settings& s = own(setup).settings;
    // The operator has been told how the install went; the cell file in place is loaded either way.
    ignoreFailure(
        CellCharacteristics::install(*source, s.cellFilePath, s.serialNumber, setup.sv.op));
    loadCellFile(setup);
    setup.view().controlsChanged();
}

std::string cellSerialNumberLine(const Setup& setup) {
    return "Cell Serial Number : " + setup.settings().serialNumber;
}

std::string cellChangeFrequencyLine(const Setup& setup) {
    return "Cell Change Frequency : " + fmt::fixed(setup.cell().bandSplitFrequency, 8, 1) + "MHz.";
}

std::array<std::vector<CellGraphPoint>, 4> cellGraphCurves(const CellCharacteristics& cell) {
    std::array<std::vector<CellGraphPoint>, 4> curves;
    const auto& rows = cell.rows;
    const int last = std::min(cell.rowCount, CellCharacteristics::kMaxRows);
    for (size_t k = 0; k < curves.size(); ++k) {
        // Row 1 starts each curve; rows 11, 21, ... follow, up to the row count capped at
        // kMaxRows.
        curves[k].push_back({graphX(rows[1].frequency), graphY(rows[1].volts[k])});
        for (int r = 11; r <= last; r += 10) {
            const int x = graphX(rows[size_t(r)].frequency);
            if (x != 0) curves[k].push_back({x, graphY(rows[size_t(r)].volts[k])});
        }
    }
    return curves;
}

} // namespace vx
