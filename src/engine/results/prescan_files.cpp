#include "engine/results/prescan_files.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/results/run_journal.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_validation.h"
#include "platform/paths.h"
#include "store/atomic_file.h"
#include "store/prescan_file.h"

#include <filesystem>

namespace vx {

namespace {

bool writePreScan(Results& results, const std::string& path, PreScanFrequencyForm form,
                  PathNamedBy namedBy) {
    const Setup& setup = results.setup;
    TextWriter out;
    const std::string problem = writePreScanFile(out, results.table, results.preScans, setup.values,
                                                 setup.mode, setup.settings.fileDelimiter, form);
    if (!saveCheckedText(results, path, problem, out, namedBy)) return false;
    takePreScanFile(results.setup, path);
    results.files.PreScans2Enabled = true;
    preScanWrittenToDisk(results);
    return true;
}

} // namespace

FileDialogSpec OpenDialog3() {
    FileDialogSpec d;
    d.title = "Use Pre-Scan Values";
    d.filterName = "Pre-Scan Values";
    d.filterPattern = "*.PSC";
    d.defaultExtension = "PSC";
    d.hideReadOnly = true;
    return d;
}

FileDialogSpec SaveDialog3() {
    FileDialogSpec d;
    d.title = "Save Pre-Scan Values";
    d.filterName = "Pre scans";
    d.filterPattern = "*.PSC";
    d.defaultExtension = "PSC";
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    return d;
}

bool openPreScanFile(Results& results, const std::string& path) {
    Setup& setup = results.setup;
    LineReader in;
    if (std::string error = in.open(path); !error.empty()) {
        results.sv.op.message(MessageKind::Error, error);
        return false;
    }
    // Read into copies: a file refused halfway changes nothing.
    TestSetup values = setup.values;
    TestMode mode = setup.mode;
    PreScanTable table;
    const PreScanReadStatus status =
        readPreScanFile(in, values, mode, table, setup.settings.fileDelimiter);
    if (!status.error.empty()) {
        results.sv.op.message(MessageKind::Error, "Cannot load \"" + path + "\"\n" + status.error);
        return false;
    }
    clearResults(results);
    results.preScans = table;
    results.table.resultNumber = status.lines;
    takeLoadedSetup(setup, values, mode);
    takePreScanFile(setup, path);
    activateOpenedPreScan(setup);
    results.files.PreScans2Enabled = true;
    updateRunButtons(results.run);
    results.view().controlsChanged();
    return true;
}

bool savePreScanFile(Results& results, const std::string& path) {
    return writePreScan(results, path, PreScanFrequencyForm::Fixed, PathNamedBy::User);
}

void chooseAndOpenPreScans(Results& results) {
    if (!preScanGuard(results.setup)) return;
    if (auto path = results.sv.op.openFileName(OpenDialog3())) openPreScanFile(results, *path);
    results.view().controlsChanged();
}

void chooseAndSavePreScans(Results& results) {
    if (auto path = results.sv.op.saveFileName(SaveDialog3())) savePreScanFile(results, *path);
    results.view().controlsChanged();
}

std::string saveAcquiredPreScan(Results& results) {
    const std::string folder = results.setup.settings.appsDataPath.empty()
                                   ? defaultAppDataFolder()
                                   : results.setup.settings.appsDataPath;
    const std::string path = joinPath(folder, kAcquiredPreScanName);
    std::error_code ignored; // a folder that cannot be made shows as the write's failure
    std::filesystem::create_directories(folder, ignored);
    // The program names this file itself, in a folder it does not own alone: a link found there
    // is replaced, never written through.
    if (!writePreScan(results, path, PreScanFrequencyForm::Scientific, PathNamedBy::Program)) {
        results.sv.op.message(MessageKind::Warning,
                              "The pre-scan was not written to \"" + path +
                                  "\". It is kept until the program closes: save it with File, "
                                  "Save As, Pre-Scans.");
        // Save As stays offered for the acquisition in memory.
        results.files.PreScans2Enabled = true;
        return {};
    }
    return path;
}

} // namespace vx
