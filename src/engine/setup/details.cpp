/*
 * Applies the Details window's entries and the probe scale to the settings. Each field is checked
 * on its own, and a refused or empty one keeps its old value with a warning. After the folders are
 * taken, the cell file path is rebuilt and the cell file is loaded from it.
 */
#include "engine/setup/details.h"

#include "engine/setup/cell_file.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_validation.h"
#include "engine/setup/setup_writes.h"
#include "store/settings_file.h"
#include "store/text_file.h"

#include <exception>

namespace vx {

namespace {

constexpr char kFolderSeparator = '/';

void warn(Setup& setup, const std::string& text) {
    setup.sv.op.message(MessageKind::Warning, text);
}

void takeDelimiter(Setup& setup, const std::optional<std::string>& typed) {
    char& delimiter = own(setup).settings.fileDelimiter;
    // A box with no 8-bit form (nullopt) or a single blank is refused; of longer text only the
    // first character is kept.
    if (!typed || *typed == " ")
        warn(setup, "Invalid delimitor");
    else if (typed->empty())
        warn(setup, "No File Delimitor given : \"" + std::string(1, delimiter) + "\" kept");
    else
        delimiter = (*typed)[0];
}

void takeCellNumber(Setup& setup, const std::optional<std::string>& typed) {
    const std::string& kept = own(setup).settings.serialNumber;
    // An empty box is told apart from an invalid one, so its message names the number kept.
    if (typed && typed->empty()) {
        warn(setup, "No Cell Number given : " + kept + " kept");
        return;
    }
    // The number names the cell's file in the application data folder.
    if (!typed || !validCellSerialNumber(*typed)) {
        warn(setup, "Invalid Cell Serial Number : " + typed.value_or(""));
        return;
    }
    setCellSerialNumber(own(setup).settings, *typed);
}

// An empty folder would put the files at the root of the file system: the folder in use stays.
void takeFolder(Setup& setup, const std::string& typed, std::string& folder, const char* name) {
    if (typed.empty()) {
        warn(setup, std::string("No ") + name + " given : " + folder + " kept");
        return;
    }
    folder = typed;
    // The separator is added only when missing: "data" becomes "data/", while "data/" stays as it
    // is.
    if (folder.back() != kFolderSeparator) folder += kFolderSeparator;
}

} // namespace

void acceptDetails(Setup& setup, const DetailsEntry& entry) {
    takeDelimiter(setup, entry.delimiter);
    takeCellNumber(setup, entry.cellNumber);
    takeFolder(setup, entry.resultsPath, own(setup).settings.resultsPath, "Results Path");
    takeFolder(setup, entry.appsDataPath, own(setup).settings.appsDataPath,
               "Application Data Path");
    // The cell file is looked for in the application data folder just accepted.
    updateCellFilePath(own(setup).settings);
    loadCellFile(setup);
    setup.view().controlsChanged();
}

bool takeProbeScale(Setup& setup, const std::string& typed) {
    long long scale = 0;
    // A failed parse or a value outside 0..65535 leaves the setting untouched; the range is that
    // of the uint16_t it is stored in.
    if (!parseInteger(typed, scale) || scale < 0 || scale > 65535) {
        warn(setup, "Invalid Probe Range : " + typed);
        return false;
    }
    own(setup).settings.probeScale = uint16_t(scale);
    // A failed write is only warned about: the new scale stays in memory and true is still
    // returned.
    if (Result<> written = writeSettings(own(setup).settings, own(setup).values); !written)
        warn(setup, "Settings File Not Written : " + written.reason());
    return true;
}

} // namespace vx
