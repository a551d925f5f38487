#include "engine/results/run_journal.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"
#include "platform/formats.h"
#include "platform/paths.h"

#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace vx {

namespace {

double nowOr(const Results& results, double startTime) {
    return startTime > 0 ? startTime : results.sv.time.nowDateTime();
}

// A journal left by a run that never ended, renamed with its start time. Returns the new name
// (empty when none was kept) and what the operator is to be told in told.
std::string keepLeftJournal(Results& results, std::string& told) {
    const std::string path = runJournalPath(results);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || runJournalInUse(path)) return {};
    RunJournalContents contents;
    const std::string error = readRunJournalFile(path, contents, results.setup.values);
    // A journal whose run recorded nothing holds nothing to keep; the next run replaces it.
    if (error.empty() && contents.points == 0) return {};
    std::string why;
    const std::string kept =
        keepRunJournalAside(path, nowOr(results, contents.head.startTime), why);
    if (kept.empty()) {
        told = why;
        return {};
    }
    told = "Results of an interrupted run (" + std::to_string(contents.points) +
           (contents.points == 1 ? " point" : " points") + ", started " +
           fmt::clockText(nowOr(results, contents.head.startTime)) + ") are kept in \"" + kept +
           "\"";
    return kept;
}

// A journal that cannot be written costs the run nothing but the journal: the Diagnostics list
// says so once, and the results stay in memory as ever.
void journalFailed(Results& results, const std::string& error) {
    if (error.empty() || results.journal.failed) return;
    results.journal.failed = true;
    results.sv.diag.append("Run journal: " + error + "; the run goes on without it");
}

// The journal of this run, created with the run's start time, title and setup at its first
// point. An earlier journal in its place is never overwritten: one left by a run that died is
// kept aside, one another running program writes makes this run go without.
bool journalOpen(Results& results) {
    RunJournalState& j = results.journal;
    if (!j.enabled || !j.recording || j.failed) return false;
    if (j.writer.isOpen()) return true;
    const std::string path = runJournalPath(results);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    if (runJournalInUse(path)) {
        journalFailed(results, "\"" + path + "\" is in use by another running program");
        return false;
    }
    // Told in the list only: a message box now would hold the run at its first point.
    std::string told;
    keepLeftJournal(results, told);
    if (!told.empty()) results.sv.diag.append("Run journal: " + told);
    RunJournalHead head;
    head.startTime =
        results.run.startTime > 0 ? results.run.startTime : results.sv.time.nowDateTime();
    head.title = results.identity.title;
    head.setup = results.setup.values;
    head.mode = results.setup.mode;
    head.preScanAcquisition = results.setup.state.preScanAcquiring;
    if (std::string error = j.writer.create(path, head); !error.empty()) {
        journalFailed(results, error);
        return false;
    }
    return true;
}

} // namespace

std::string runJournalPath(const Results& results) {
    const std::string& folder = results.setup.settings.appsDataPath;
    return joinPath(folder.empty() ? defaultAppDataFolder() : folder, kRunJournalName);
}

void beginRunJournal(Results& results) {
    RunJournalState& j = results.journal;
    // A journal left open by a run that never reached its end is not this run's.
    j.writer.close();
    j.recording = j.enabled;
    j.failed = false;
}

void journalResult(Results& results, uint32_t n) {
    if (n >= ResultsTable::kEntries || !journalOpen(results)) return;
    journalFailed(results, results.journal.writer.appendResult(n, results.table.entries[n]));
}

void journalPreScanDrive(Results& results, uint32_t n) {
    if (n >= PreScanTable::kEntries || !journalOpen(results)) return;
    const PreScanEntry& e = results.preScans.entries[n];
    journalFailed(results, results.journal.writer.appendPreScan(n, e.dacLevel, e.rangeCode));
}

void journalScroll(Results& results, uint32_t points, uint32_t scroll) {
    if (!journalOpen(results)) return;
    journalFailed(results, results.journal.writer.appendScroll(points, scroll));
}

void endRunJournal(Results& results) {
    RunJournalState& j = results.journal;
    j.recording = false;
    if (std::string error = j.writer.remove(); !error.empty())
        results.sv.diag.append("Run journal: " + error);
}

std::string interruptedRunQuestion(const RunJournalContents& contents) {
    return "Results of an interrupted run were found (" + std::to_string(contents.points) +
           (contents.points == 1 ? " point" : " points") + ", started " +
           fmt::clockText(contents.head.startTime) + "). Recover them?";
}

void takeRecoveredRun(Results& results, const RunJournalContents& contents) {
    Setup& setup = results.setup;
    clearResults(results);
    results.table = contents.table;
    // The results of a run, not of an opened file: Save writes them with the clock's date.
    results.identity.resultsLoaded = false;
    results.files.Label50.clear();
    if (!setTestTitle(results, contents.head.title)) setTestTitle(results, "");
    takeLoadedSetup(setup, contents.head.setup, contents.head.mode);
    if (contents.head.preScanAcquisition) {
        // The drives acquired so far, for File, Save As, Pre-Scans.
        results.preScans = contents.preScans;
        results.files.PreScans2Enabled = true;
    }
    if (!isPreScanned(setup.mode)) resetTestTypeToNormal(setup);
    updateModulationCaption(setup);
    selectMode(setup, setup.mode);
    updateRunButtons(results.run);
    displaySetup(setup);
    showResultsReport(setup);
    results.view().plotChanged();
    results.view().controlsChanged();
}

void offerInterruptedRun(Results& results) {
    RunJournalState& j = results.journal;
    if (!j.enabled || j.recording || runActive(results.run)) return;
    const std::string path = runJournalPath(results);
    std::error_code ec;
    if (!std::filesystem::exists(path, ec) || runJournalInUse(path)) return;
    RunJournalContents contents;
    const std::string error = readRunJournalFile(path, contents, results.setup.values);
    const bool headRead = contents.head.startTime > 0;
    // Only a journal whose run recorded nothing has nothing to offer; it is replaced by the next.
    if (headRead && contents.points == 0 && error.empty()) return;
    auto keep = [&] {
        std::string why;
        const std::string kept =
            keepRunJournalAside(path, nowOr(results, contents.head.startTime), why);
        return kept.empty() ? why : "It is kept as \"" + kept + "\".";
    };
    if (!headRead || contents.points == 0) {
        results.sv.op.message(MessageKind::Warning, "The journal of an interrupted run \"" + path +
                                                        "\" cannot be read: " + error + ". " +
                                                        keep());
        return;
    }
    if (!results.sv.op.ask(MessageKind::Confirmation, interruptedRunQuestion(contents))) {
        results.sv.diag.append("Run journal: " + keep());
        return;
    }
    takeRecoveredRun(results, contents);
    if (!error.empty()) {
        // What follows the unreadable line stays in the journal for a closer look.
        results.sv.op.message(MessageKind::Warning, "The journal \"" + path +
                                                        "\" holds more than "
                                                        "was recovered: " +
                                                        error + ". " + keep());
        return;
    }
    if (::unlink(path.c_str()) != 0)
        results.sv.diag.append("Run journal: cannot remove \"" + path + "\"");
}

std::string keepInterruptedRun(Results& results) {
    std::string told;
    const std::string kept = keepLeftJournal(results, told);
    if (!told.empty()) results.sv.op.message(MessageKind::Warning, told);
    return kept;
}

} // namespace vx
