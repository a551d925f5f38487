/*
 * Loads the current cell's characteristics file into the setup's cell data, using the cell file
 * path and the current frequency. A failed read becomes one warning that gives the reason and
 * where to install a file.
 */
#include "engine/setup/cell_file.h"

#include "engine/setup/setup.h"
#include "engine/setup/setup_writes.h"

namespace vx {

namespace {

const char* const kNoCellData = "Cell File is Missing or Corrupt! Please Re-Load.";
const char* const kWhereToInstall =
    "Install the cell's characteristics with Configure, Cell Characteristics...";

Result<> readCellFile(Setup& setup) {
    return own(setup).cell.load(own(setup).settings.cellFilePath,
                                own(setup).values.currentFrequency);
}

void showNoCellData(Setup& setup, const std::string& why) {
    setup.sv.op.messageWithDetail(MessageKind::Warning, kNoCellData, why + ". " + kWhereToInstall);
}

} // namespace

void loadCellFile(Setup& setup) {
    if (Result<> loaded = readCellFile(setup); !loaded) showNoCellData(setup, loaded.reason());
}

Result<> cellDataForRun(Setup& setup) {
    if (setup.cell().hasCalibration()) return {};
    std::string why;
    if (Result<> loaded = readCellFile(setup); !loaded)
        why = loaded.reason();
    else if (!setup.cell().hasCalibration())
        why = CellCharacteristics::namedWithFolder(setup.settings().cellFilePath) +
              " holds no calibration rows";
    else
        return {};
    // Both kinds of failure warn here once before the failure is returned.
    showNoCellData(setup, why);
    return failure(why);
}

} // namespace vx
