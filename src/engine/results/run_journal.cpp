#include "engine/results/run_journal.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "engine/results/run_archiving.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_display.h"
#include "platform/formats.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <unistd.h>

namespace vx {

namespace {

double nowOr(const Results& results, double startTime) {
    return startTime > 0 ? startTime : results.sv.time.nowDateTime();
}

std::string pointsText(uint32_t points) {
    return std::to_string(points) + (points == 1 ? " point" : " points");
}

// The journal found at path, which the caller holds the lock of, out of the way of a new one: a
// journal with results is renamed with its start time, one that holds none is removed, and a file
// that is not a journal at all is renamed too (it is not ours to delete). Returns the new name
// (empty when none was kept) and what the operator is to be told in told.
std::string keepLeftJournal(Results& results, const std::string& path, std::string& told) {
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
    RunJournalContents contents;
    const Result<> read = readRunJournalFile(path, contents, results.setup.values());
    const std::string& error = read.reason();
    // A journal whose run recorded nothing holds nothing to keep.
    if (error.empty() && contents.points == 0) {
        if (::unlink(path.c_str()) != 0)
            told = "Cannot remove file \"" + path + "\": " + std::strerror(errno);
        return {};
    }
    // Its points go to the test archive as well as aside.
    if (contents.isJournal) archiveRecoveredRun(results, contents);
    const double started = contents.head.startTime;
    const Result<std::string> keptAside = keepRunJournalAside(path, nowOr(results, started));
    if (!keptAside) {
        told = keptAside.reason();
        return {};
    }
    const std::string& kept = keptAside.value();
    if (!contents.isJournal)
        told =
            "\"" + path + "\" is not a run journal (" + error + "); it is kept as \"" + kept + "\"";
    else if (contents.points == 0)
        told = "The journal of an interrupted run \"" + path + "\" cannot be read: " + error +
               ". It is kept as \"" + kept + "\".";
    else
        told = std::string(contents.ended ? "Results of an earlier run that were not saved ("
                                          : "Results of an interrupted run (") +
               pointsText(contents.points) + ", started " + fmt::clockText(started) +
               ") are kept in \"" + kept + "\"";
    return kept;
}

// The run goes without its journal: the Diagnostics list says so once, and whoever shows the
// run is told; the results stay in memory as ever.
void journalFailed(Results& results, const Result<>& written) {
    if (written || own(results).journal.failed) return;
    own(results).journal.failed = true;
    own(results).journal.problem = written.reason() + "; the run goes on without a journal";
    results.sv.diag.append("Run journal: " + own(results).journal.problem);
    results.view().runJournalUnavailable();
}

// The journal of this run, created with the run's start time, title and setup at its first
// point. Its place is claimed first, so that no other program creates, keeps aside or removes a
// journal meanwhile; one that another running program keeps makes this run go without.
bool journalOpen(Results& results) {
    RunJournalState& j = own(results).journal;
    if (!j.enabled || !j.recording || j.failed) return false;
    if (j.writer.isOpen()) return true;
    const std::string path = runJournalPath(results);
    std::error_code ec;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    const Result<RunJournalLock::Outcome> claimed = j.writer.claim(path);
    if (!claimed) {
        journalFailed(results, Failure{claimed.reason()});
        return false;
    }
    if (claimed.value() == RunJournalLock::Outcome::InUse) {
        journalFailed(results, failure("\"" + path + "\" is in use by another running program"));
        return false;
    }
    // Told in the list only: a message box now would hold the run at its first point.
    std::string told;
    keepLeftJournal(results, path, told);
    if (!told.empty()) results.sv.diag.append("Run journal: " + told);
    RunJournalHead head;
    head.startTime = nowOr(results, j.runStartTime);
    head.title = own(results).identity.title;
    head.setup = results.setup.values();
    head.mode = results.setup.mode();
    head.preScanAcquisition = results.setup.state().preScanAcquiring;
    j.preScanAcquisition = head.preScanAcquisition;
    if (Result<> created = j.writer.create(path, head); !created) {
        j.writer.close();
        journalFailed(results, created);
        return false;
    }
    return true;
}

void removeJournal(Results& results) {
    if (Result<> removed = own(results).journal.writer.remove(); !removed)
        results.sv.diag.append("Run journal: " + removed.reason());
}

} // namespace

void keepRunJournals(Results& results) {
    own(results).journal.enabled = true;
}

std::string runJournalPath(const Results& results) {
    const std::string& folder = results.setup.settings().appsDataPath;
    return joinPath(folder.empty() ? defaultAppDataFolder() : folder, kRunJournalName);
}

void runStarted(Results& results, double startTime) {
    own(results).journal.runStartTime = startTime;
}

void beginRunJournal(Results& results) {
    RunJournalState& j = own(results).journal;
    // The journal of earlier results not saved stays where it is; the first point of this run
    // keeps it aside.
    j.writer.close();
    j.recording = j.enabled;
    j.failed = false;
    j.problem.clear();
    j.safeOnDisk = false;
    j.preScanAcquisition = false;
}

void journalResult(Results& results, uint32_t n) {
    if (n >= ResultsTable::kEntries || !journalOpen(results)) return;
    journalFailed(results,
                  own(results).journal.writer.appendResult(n, own(results).table.entries[n]));
}

void journalPreScanDrive(Results& results, uint32_t n) {
    if (n >= PreScanTable::kEntries || !journalOpen(results)) return;
    const PreScanEntry& e = own(results).preScans.entries[n];
    journalFailed(results, own(results).journal.writer.appendPreScan(n, e.dacLevel, e.rangeCode));
}

void journalScroll(Results& results, uint32_t points, uint32_t scroll) {
    if (!journalOpen(results)) return;
    journalFailed(results, own(results).journal.writer.appendScroll(points, scroll));
}

void stopRunJournal(Results& results, uint8_t endCode) {
    RunJournalState& j = own(results).journal;
    if (!j.recording) return;
    j.recording = false;
    if (!j.writer.holds()) return;
    if (j.safeOnDisk) {
        removeJournal(results);
        return;
    }
    journalFailed(results, j.writer.appendEnd(endCode));
}

void resultsWrittenToDisk(Results& results) {
    RunJournalState& j = own(results).journal;
    if (j.recording || !j.writer.holds() || j.preScanAcquisition) return;
    removeJournal(results);
}

void preScanWrittenToDisk(Results& results) {
    RunJournalState& j = own(results).journal;
    if (!j.writer.holds() || !j.preScanAcquisition) return;
    if (j.recording)
        j.safeOnDisk = true;
    else
        removeJournal(results);
}

void runKeptOnDisk(Results& results) {
    RunJournalState& j = own(results).journal;
    if (j.recording || !j.writer.holds()) return;
    removeJournal(results);
}

bool runJournalHoldsUnsavedResults(const Results& results) {
    const RunJournalState& j = results.journal();
    return !j.recording && j.writer.holds() && !j.failed;
}

std::string interruptedRunQuestion(const RunJournalContents& contents) {
    return std::string(contents.ended ? "Results of a run that were not saved were found ("
                                      : "Results of an interrupted run were found (") +
           pointsText(contents.points) + ", started " + fmt::clockText(contents.head.startTime) +
           "). Recover them?";
}

void takeRecoveredRun(Results& results, const RunJournalContents& contents) {
    Setup& setup = results.setup;
    clearResults(results);
    own(results).table = contents.table;
    // The results of a run, not of an opened file: Save writes them with the clock's date.
    own(results).identity.resultsLoaded = false;
    // Recovered, not saved: they are in no results file yet.
    own(results).files.resultsUnsaved = true;
    if (!setTestTitle(results, contents.head.title)) setTestTitle(results, "");
    takeLoadedSetup(setup, contents.head.setup, contents.head.mode);
    if (contents.head.preScanAcquisition) {
        // The drives acquired so far, for File, Save As, Pre-Scans.
        own(results).preScans = contents.preScans;
        own(results).files.savePreScansEnabled = true;
    }
    if (!isPreScanned(setup.mode())) resetTestTypeToNormal(setup);
    updateModulationCaption(setup);
    selectMode(setup, setup.mode());
    displaySetup(setup);
    showResultsReport(setup);
    results.view().plotChanged();
    results.view().controlsChanged();
}

bool offerInterruptedRun(Results& results) {
    RunJournalState& j = own(results).journal;
    if (!j.enabled || j.recording) return false;
    const std::string path = runJournalPath(results);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return false;
    // Held while the operator is asked, so that no other program takes the journal meanwhile.
    if (const Result<RunJournalLock::Outcome> claimed = j.writer.claim(path);
        !claimed || claimed.value() != RunJournalLock::Outcome::Taken) {
        if (!claimed) results.sv.diag.append("Run journal: " + claimed.reason());
        return false;
    }
    RunJournalContents contents;
    const Result<> read = readRunJournalFile(path, contents, results.setup.values());
    const std::string& error = read.reason();
    const bool headRead = contents.head.startTime > 0 && contents.isJournal;
    // Only a journal whose run recorded nothing has nothing to offer.
    if (headRead && contents.points == 0 && error.empty()) {
        removeJournal(results);
        return false;
    }
    auto keep = [&] {
        const Result<std::string> kept =
            keepRunJournalAside(path, nowOr(results, contents.head.startTime));
        j.writer.close();
        return kept ? "It is kept as \"" + kept.value() + "\"." : kept.reason();
    };
    if (!contents.isJournal) {
        results.sv.op.message(MessageKind::Warning,
                              "\"" + path + "\" is not a run journal (" + error + "). " + keep());
        return false;
    }
    // Points of another run among its lines: no table can be trusted to be this run's.
    if (!headRead || contents.points == 0 || contents.foreignLine) {
        results.sv.op.message(MessageKind::Warning, "The journal of an interrupted run \"" + path +
                                                        "\" cannot be read: " + error + ". " +
                                                        keep());
        return false;
    }
    if (!results.sv.op.ask(MessageKind::Confirmation, interruptedRunQuestion(contents))) {
        archiveRecoveredRun(results, contents);
        results.sv.diag.append("Run journal: " + keep());
        return false;
    }
    takeRecoveredRun(results, contents);
    int64_t record = 0;
    const std::string archived = archiveRecoveredRun(results, contents, &record);
    if (!archived.empty()) {
        // Safe on disk in the archive: the journal has done its work.
        own(results).files.resultsArchived = archived;
        own(results).files.resultsArchivedRecord = record;
        own(results).files.resultsUnsaved = false;
        if (error.empty()) {
            removeJournal(results);
            return true;
        }
    }
    if (!error.empty()) {
        // What follows the unreadable line stays in the journal for a closer look.
        results.sv.op.message(MessageKind::Warning, "The journal \"" + path +
                                                        "\" holds more than "
                                                        "was recovered: " +
                                                        error + ". " + keep());
        return true;
    }
    // The journal stays until the recovered results are saved.
    j.writer.adopt();
    j.preScanAcquisition = contents.head.preScanAcquisition;
    j.failed = false;
    return true;
}

std::string keepInterruptedRun(Results& results) {
    const std::string path = runJournalPath(results);
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec))) return {};
    RunJournalLock lock;
    // One that another running program keeps is left to it.
    if (const Result<RunJournalLock::Outcome> taken = lock.take(path);
        !taken || taken.value() != RunJournalLock::Outcome::Taken) {
        if (!taken) results.sv.op.message(MessageKind::Warning, "Run journal: " + taken.reason());
        return {};
    }
    std::string told;
    const std::string kept = keepLeftJournal(results, path, told);
    if (!told.empty()) results.sv.op.message(MessageKind::Warning, told);
    return kept;
}

} // namespace vx
