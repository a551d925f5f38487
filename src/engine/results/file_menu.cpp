/*
 * Carries out the File menu's results and setup file operations on the station's Results. The
 * dialog specs say what to ask the operator, and the choose-and- handlers pass the chosen path on
 * to the open and save steps. Opening reads into copies of the setup's values and mode and hands
 * them to takeLoadedSetup, then shows the loaded mode's panel. Both saves in this file build their
 * text in a TextWriter and go through saveCheckedText. That step refuses any path in the test
 * archive's folder and any text with a reported problem, then writes atomically. The file
 * captions, resultsFile and resultsUnsaved record which file the results in memory belong to and
 * whether they have changed since it was read or written.
 */
#include "engine/results/file_menu.h"

#include "engine/instruments/instruments.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "engine/results/run_journal.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_validation.h"
#include "platform/formats.h"
#include "platform/paths.h"
#include "store/atomic_file.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/test_archive.h"
#include "store/text_file.h"

#include <algorithm>
#include <filesystem>

namespace vx {

namespace {

// Selecting the mode the setup already holds is how the loaded mode's panel is brought up.
void showLoadedModePanel(Results& results) {
    selectMode(results.setup, results.setup.mode());
}

void repaint(Results& results) {
    results.view().controlsChanged();
}

// For "/data/run1.RF" this gives "run1.RF"; a path with no '/' comes back whole.
std::string fileNameOf(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

void showLoadError(Results& results, const std::string& path, const std::string& error) {
    results.sv.op.message(MessageKind::Error, "Cannot load \"" + path + "\"\n" + error);
}

// Load steps 4 and 5: a plain mode leaves pre-scan settings behind; then its panel shows.
void takeLoadedMode(Results& results) {
    if (!isPreScanned(results.setup.mode())) resetTestTypeToNormal(results.setup);
    showLoadedModePanel(results);
}

} // namespace

// Until the clock has text, the present date and time are formatted directly, so a save made
// before the first tick still carries a time.
std::string clockTextNow(const Results& results) {
    return results.clock.text.empty() ? fmt::clockText(results.sv.time.nowDateTime())
                                      : results.clock.text;
}

// resultsUnsaved is cleared along with the archive link, so cleared results never count as work
// that would be lost.
void clearResults(Results& results) {
    own(results).table.clear();
    own(results).elapsedText = "00:00:00";
    // The label names the file the results in memory came from; cleared, they came from none.
    own(results).files.resultsFileCaption.clear();
    own(results).files.resultsFile.clear();
    own(results).files.resultsArchived.clear();
    own(results).files.resultsArchivedRecord = 0;
    own(results).files.resultsUnsaved = false;
}

// Entry 0 is skipped. The table counts as holding results as soon as one later entry has a
// non-zero frequency, so a table whose later entries all have frequency 0 reads as empty.
bool holdsResults(const Results& results) {
    const auto& e = results.table().entries;
    return std::any_of(e.begin() + 1, e.end(),
                       [](const ResultRecord& r) { return r.frequency != 0; });
}

FileDialogSpec openResultsDialog(const Results& results) {
    FileDialogSpec d;
    d.title = "Open Existing Results Files";
    d.filterName = "Results Files";
    d.filterPattern = "*.RF";
    d.defaultExtension = "RF";
    d.startFolder = results.setup.settings().resultsPath;
    d.hideReadOnly = true;
    d.pathMustExist = true;
    return d;
}

FileDialogSpec saveResultsDialog(const Results& results) {
    FileDialogSpec d;
    d.title = "Save Results + Setup";
    d.filterName = "Results Files";
    d.filterPattern = "*.RF";
    d.defaultExtension = "RF";
    d.startFolder = results.setup.settings().resultsPath;
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    d.pathMustExist = true;
    d.noReadOnlyReturn = true;
    return d;
}

FileDialogSpec openSetupDialog() {
    FileDialogSpec d;
    d.title = "Load Setup Procedure";
    d.filterName = "Test Procedures";
    d.filterPattern = "*.STP";
    d.defaultExtension = "STP";
    d.hideReadOnly = true;
    return d;
}

FileDialogSpec saveSetupDialog() {
    FileDialogSpec d;
    d.title = "Save Setup Only";
    d.filterName = "Setup Procedures";
    d.filterPattern = "*.STP";
    d.defaultExtension = "STP";
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    return d;
}

bool openResultsAndSetup(Results& results, const std::string& path) {
    // The whole file is read before anything is cleared, so a file that cannot be opened costs
    // no results.
    LineReader in;
    if (Result<> opened = in.open(path); !opened) {
        results.sv.op.message(MessageKind::Error, opened.reason());
        return false;
    }
    // Clearing comes only after the open succeeded; from here on, a failed read still leaves the
    // old results gone.
    clearResults(results);
    own(results).identity.resultsLoaded = true;
    // readResultsFile fills these copies of the setup's values and mode along with the table and
    // the identity.
    TestSetup values = results.setup.values();
    TestMode mode = results.setup.mode();
    const Result<ResultsReadStatus> read =
        readResultsFile(in, own(results).table, own(results).identity, values, mode,
                        results.setup.settings().fileDelimiter);
    // What was read goes to the setup as the reading left it, complete or not.
    takeLoadedSetup(results.setup, values, mode);
    own(results).files.titleCaption = own(results).identity.title;
    // On a failed read, the partial table and setup stay in place and are repainted before the
    // error shows. The file captions stay cleared, so the results belong to no file.
    if (!read) {
        repaint(results);
        showLoadError(results, path, read.reason());
        return false;
    }
    const ResultsReadStatus& status = read.value();
    updateModulationCaption(results.setup);
    // Too many lines do not fail the load: the results that fit are kept, and the operator is only
    // warned how many were left out.
    if (status.droppedLines > 0)
        results.sv.op.message(MessageKind::Warning,
                              "Only the first 2000 results of \"" + path + "\" were loaded; " +
                                  std::to_string(status.droppedLines) + " more were left out");
    if (std::string warning = incompleteRecordsWarning(status, path); !warning.empty())
        results.sv.op.message(MessageKind::Warning, warning);

    // resultsUnsaved is still false from clearResults, because freshly loaded results match their
    // file.
    takeLoadedMode(results);
    own(results).files.resultsFileCaption = "File : " + fileNameOf(path);
    own(results).files.resultsFile = path;
    displaySetup(results.setup);
    showResultsReport(results.setup);
    repaint(results);
    return true;
}

// Opening is kept apart from reading, so a caller that already holds the file's text can use the
// LineReader overload directly.
bool openSetupOnly(Results& results, const std::string& path) {
    LineReader in;
    if (Result<> opened = in.open(path); !opened) {
        results.sv.op.message(MessageKind::Error, opened.reason());
        return false;
    }
    return openSetupOnly(results, in, path);
}

bool openSetupOnly(Results& results, LineReader& in, const std::string& path) {
    TestSetup values = results.setup.values();
    TestMode mode = results.setup.mode();
    // Unlike opening results, this leaves the results table alone; only the setup's values and
    // mode change.
    const Result<> read = readSetupBlock(in, values, mode);
    takeLoadedSetup(results.setup, values, mode);
    // Whatever was read has already been handed over, but after a failed read the mode panel and
    // the setup display are not refreshed.
    if (!read) {
        showLoadError(results, path, read.reason());
        return false;
    }
    updateModulationCaption(results.setup);
    takeLoadedMode(results);
    // The setup caption takes the full path, while the results caption shows only the file name.
    own(results).files.setupFileCaption = path;
    displaySetup(results.setup);
    repaint(results);
    return true;
}

bool saveResultsFile(Results& results, const std::string& path) {
    // The time is stamped on a copy of the identity and copied back only after the write
    // succeeded, so a failed save leaves the stored time unchanged.
    TestIdentity identity = own(results).identity;
    identity.dateTime = clockTextNow(results);
    TextWriter out;
    const Result<> written =
        writeResultsFile(out, own(results).table, identity, results.setup.values(),
                         results.setup.mode(), results.setup.settings().fileDelimiter);
    // The writer's reason goes on as the problem; saveCheckedText writes nothing when that text is
    // not empty.
    if (!saveCheckedText(results, path, written.reason(), out)) return false;
    own(results).identity.dateTime = identity.dateTime;
    own(results).files.resultsFile = path;
    own(results).files.resultsUnsaved = false;
    resultsWrittenToDisk(results);
    return true;
}

bool saveSetupOnly(Results& results, const std::string& path) {
    TextWriter out;
    writeSetupBlock(out, results.setup.values(), results.setup.mode());
    // A setup-only save passes no problem, and it leaves resultsFile and resultsUnsaved untouched.
    return saveCheckedText(results, path, {}, out);
}

// A file the test archive keeps is the record of a test: no save writes over it (or anything
// else in its folder), so that its digest stays true.
bool inTestArchive(const Results& results, const std::string& path) {
    namespace fs = std::filesystem;
    // An empty appsDataPath means the default application data folder, the same folder
    // acquisitionPath writes into.
    const std::string& data = results.setup.settings().appsDataPath;
    std::error_code ec;
    const fs::path kept = fs::weakly_canonical(
        fs::path(data.empty() ? defaultAppDataFolder() : data) / kArchiveFolderName, ec);
    // If either path cannot be resolved, the path is not treated as archived.
    if (ec) return false;
    // weakly_canonical resolves "." and ".." and any existing links first, so a path that reaches
    // the archive folder by another route still matches.
    const fs::path target = fs::weakly_canonical(fs::path(path), ec);
    if (ec) return false;
    // Components are compared whole. With kept "/d/archive", "/d/archive/x.RF" lies inside (every
    // kept component matches) and "/d/archived/x.RF" does not.
    const auto [end, ignored] =
        std::mismatch(kept.begin(), kept.end(), target.begin(), target.end());
    return end == kept.end();
}

bool saveCheckedText(Results& results, const std::string& path, const std::string& problem,
                     const TextWriter& out, PathNamedBy namedBy) {
    if (inTestArchive(results, path)) {
        results.sv.op.message(MessageKind::Error,
                              "\"" + path +
                                  "\" is in the test archive, whose files are not written over: "
                                  "save under another name.");
        return false;
    }
    // A file that could not be read back is not written at all; the one in place stays.
    if (!problem.empty()) {
        results.sv.op.message(MessageKind::Error, "\"" + path + "\" not saved: " + problem);
        return false;
    }
    if (Result<> saved = writeFileAtomically(path, out.text(), namedBy); !saved) {
        results.sv.op.message(MessageKind::Error, saved.reason());
        return false;
    }
    return true;
}

void chooseAndOpenResults(Results& results) {
    if (auto path = results.sv.op.openFileName(openResultsDialog(results)))
        openResultsAndSetup(results, *path);
}

void chooseAndOpenSetupOnly(Results& results) {
    if (auto path = results.sv.op.openFileName(openSetupDialog())) openSetupOnly(results, *path);
}

void chooseAndSaveResultsAs(Results& results) {
    if (auto path = results.sv.op.saveFileName(saveResultsDialog(results))) {
        // Save Results aims at the last file that was really written.
        if (saveResultsFile(results, *path)) {
            own(results).identity.lastResultsFile = *path;
            own(results).files.saveResultsEnabled = true;
        }
    }
    // The repaint runs whether the dialog was cancelled or the save failed.
    repaint(results);
}

void saveResultsAgain(Results& results) {
    const std::string& file = own(results).identity.lastResultsFile;
    if (file.empty()) return; // reachable only after a Save As
    // A declined overwrite writes nothing and only reports the file as not affected.
    if (results.sv.op.ask(MessageKind::Warning, "Overwrite " + file + "?"))
        saveResultsFile(results, file);
    else
        results.sv.op.message(MessageKind::Information, file + "    Not Affected");
    repaint(results);
}

void chooseAndSaveSetupOnly(Results& results) {
    if (auto path = results.sv.op.saveFileName(saveSetupDialog())) saveSetupOnly(results, *path);
    repaint(results);
}

void clearAllResults(Results& results) {
    // Only a confirmed answer clears; the repaint follows either way.
    if (results.sv.op.ask(MessageKind::Confirmation, "Clear All Results ?")) clearResults(results);
    repaint(results);
}

bool setTestTitle(Results& results, const std::string& title) {
    // An empty text from testTitleProblem means the title can be written; a refused title returns
    // before anything changes.
    if (!testTitleProblem(title).empty()) return false;
    // A new title is part of what Save would write.
    if (title != own(results).identity.title && holdsResults(results))
        own(results).files.resultsUnsaved = true;
    own(results).identity.title = title;
    own(results).files.titleCaption = title;
    return true;
}

void enterTestTitle(Results& results) {
    // The box starts with the present title, and a cancelled box changes nothing.
    if (auto title =
            results.sv.op.inputBox(results.instruments.link().unitName() + " Test Title",
                                   "Enter Display Title : ", own(results).identity.title)) {
        // The title is checked here as well because setTestTitle only returns false, and the
        // operator must be shown why.
        if (std::string problem = testTitleProblem(*title); !problem.empty()) {
            // The title stays as it was: this one would make the results file unreadable.
            results.sv.op.message(MessageKind::Warning, problem);
        } else {
            setTestTitle(results, *title);
        }
    }
    repaint(results);
}

} // namespace vx
