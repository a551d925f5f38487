/*
 * Reads and writes pre-scan value files and keeps the program's own copies of acquired pre-scans.
 * writeTable turns a results table, the stored pre-scans and the setup into text and saves it
 * through saveCheckedText. writePreScan writes the live table, then points the setup at the file
 * and enables Save As. Opening reads into copies and clears the results only once the whole file
 * has been accepted. A complete acquisition goes through writePreScan to a fixed name in the
 * application data folder. An abandoned sweep's leading points go through writeTable alone, to
 * another fixed name.
 */
#include "engine/results/prescan_files.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "engine/results/run_journal.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"
#include "platform/paths.h"
#include "store/atomic_file.h"
#include "store/prescan_file.h"

#include <filesystem>

namespace vx {

namespace {

// The table is a parameter so that an abandoned sweep can write a trimmed copy, while the stored
// pre-scans and the setup still go with it.
bool writeTable(Results& results, const ResultsTable& table, const std::string& path,
                PreScanFrequencyForm form, PathNamedBy namedBy) {
    const Setup& setup = results.setup;
    TextWriter out;
    const Result<> written = writePreScanFile(out, table, own(results).preScans, setup.values(),
                                              setup.mode(), setup.settings().fileDelimiter, form);
    return saveCheckedText(results, path, written.reason(), out, namedBy);
}

bool writePreScan(Results& results, const std::string& path, PreScanFrequencyForm form,
                  PathNamedBy namedBy) {
    if (!writeTable(results, own(results).table, path, form, namedBy)) return false;
    // An acquisition is kept once its drives are on disk, as its journal is then let go.
    if (own(results).preScanDrivesInOrder > 0) own(results).files.resultsUnsaved = false;
    // After this, the setup's pre-scan file is the one just written.
    takePreScanFile(results.setup, path);
    own(results).files.savePreScansEnabled = true;
    preScanWrittenToDisk(results);
    return true;
}

// The application data folder, made when missing, with name in it.
std::string acquisitionPath(Results& results, const char* name) {
    // An empty appsDataPath falls back to defaultAppDataFolder, the same folder inTestArchive
    // searches for the archive's subfolder.
    const std::string folder = results.setup.settings().appsDataPath.empty()
                                   ? defaultAppDataFolder()
                                   : results.setup.settings().appsDataPath;
    std::error_code ignored; // a folder that cannot be made shows as the write's failure
    std::filesystem::create_directories(folder, ignored);
    return joinPath(folder, name);
}

} // namespace

FileDialogSpec openPreScanDialog() {
    FileDialogSpec d;
    d.title = "Use Pre-Scan Values";
    d.filterName = "Pre-Scan Values";
    d.filterPattern = "*.PSC";
    d.defaultExtension = "PSC";
    d.hideReadOnly = true;
    return d;
}

FileDialogSpec savePreScanDialog() {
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
    if (Result<> opened = in.open(path); !opened) {
        results.sv.op.message(MessageKind::Error, opened.reason());
        return false;
    }
    // Read into copies: a file refused halfway changes nothing.
    TestSetup values = setup.values();
    TestMode mode = setup.mode();
    PreScanTable table;
    const Result<PreScanReadStatus> read =
        readPreScanFile(in, values, mode, table, setup.settings().fileDelimiter);
    if (!read) {
        results.sv.op.message(MessageKind::Error, "Cannot load \"" + path + "\"\n" + read.reason());
        return false;
    }
    // Only an accepted file reaches here: the old results are cleared, and resultNumber becomes
    // the line count readPreScanFile reported.
    clearResults(results);
    own(results).preScans = table;
    own(results).table.resultNumber = read.value().lines;
    takeLoadedSetup(setup, values, mode);
    takePreScanFile(setup, path);
    activateOpenedPreScan(setup);
    own(results).files.savePreScansEnabled = true;
    results.view().controlsChanged();
    return true;
}

bool savePreScanFile(Results& results, const std::string& path) {
    // A file the operator saves writes its frequencies in fixed form; the program's own
    // acquisition files use scientific form.
    return writePreScan(results, path, PreScanFrequencyForm::Fixed, PathNamedBy::User);
}

void chooseAndOpenPreScans(Results& results) {
    // When preScanGuard refuses, no dialog opens and no repaint follows.
    if (!preScanGuard(results.setup)) return;
    if (auto path = results.sv.op.openFileName(openPreScanDialog()))
        openPreScanFile(results, *path);
    results.view().controlsChanged();
}

void chooseAndSavePreScans(Results& results) {
    if (auto path = results.sv.op.saveFileName(savePreScanDialog()))
        savePreScanFile(results, *path);
    results.view().controlsChanged();
}

std::string saveAcquiredPreScan(Results& results) {
    const std::string path = acquisitionPath(results, kAcquiredPreScanName);
    // The program names this file itself, in a folder it does not own alone: a link found there
    // is replaced, never written through.
    if (!writePreScan(results, path, PreScanFrequencyForm::Scientific, PathNamedBy::Program)) {
        results.sv.op.message(MessageKind::Warning,
                              "The pre-scan was not written to \"" + path +
                                  "\". It is kept until the program closes: save it with File, "
                                  "Save As, Pre-Scans.");
        // Save As stays offered for the acquisition in memory.
        own(results).files.savePreScansEnabled = true;
        // An empty string tells the caller that nothing was written.
        return {};
    }
    return path;
}

} // namespace vx

namespace vx {

bool acquisitionComplete(const Results& results, RunEndCode ended) {
    // A finished sweep has stepped one past its last point.
    const uint32_t inOrder = results.preScanDrivesInOrder();
    // With 100 drives in order, resultNumber 101 is complete; an ended run at resultNumber 100 is
    // not, nor is any run with no drives in order.
    return ended == RunEndCode::Ended && inOrder > 0 && inOrder + 1 == results.table().resultNumber;
}

std::string saveAbandonedPreScan(Results& results) {
    const uint32_t points = own(results).preScanDrivesInOrder;
    // With no drive in order there is nothing to keep, so no file is written and no message is
    // shown.
    if (points == 0) return {};
    // Only the points a pre-scanned test can match by result number: a line past a gap would be
    // read back as the point before it.
    ResultsTable acquired;
    // The copy starts as a new table, so only entries 1..points are filled and the rest keep what
    // a new ResultsTable holds.
    for (uint32_t i = 1; i <= points && i < ResultsTable::kEntries; ++i)
        acquired.entries[i] = own(results).table.entries[i];
    const std::string path = acquisitionPath(results, kPartialPreScanName);
    // The span is built before the write, so that the messages for both outcomes can name it.
    const std::string span = fmt::fixed(acquired.entries[1].frequency, 0, 3) + " to " +
                             fmt::fixed(acquired.entries[points].frequency, 0, 3) + " MHz";
    // Only writeTable is used here, so the setup's pre-scan file, resultsUnsaved and the Save As
    // item stay as they were.
    if (!writeTable(results, acquired, path, PreScanFrequencyForm::Scientific,
                    PathNamedBy::Program)) {
        results.sv.op.message(MessageKind::Warning,
                              "The pre-scan was not completed. Its points 1 to " +
                                  std::to_string(points) + " (" + span +
                                  ") were not written to \"" + path + "\".");
        return {};
    }
    // The operator is told either way, and only a written file's path is returned.
    results.sv.op.message(MessageKind::Warning, "The pre-scan was not completed. Its points 1 to " +
                                                    std::to_string(points) + " (" + span +
                                                    ") were written to \"" + path +
                                                    "\"; they are not used for Pre-Scanned tests.");
    return path;
}

} // namespace vx
