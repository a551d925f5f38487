/*
 * Writes each point of a run into the results table at the current result number, and the pre-scan
 * drive table beside it, journaling each change as it is made. startRecording resets the number
 * and flags and starts the journal. advanceResult, stepBackResult, firstResult and scrollChart
 * move the number, and the record functions write at it.
 */
#include "engine/results/recording.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "engine/results/run_journal.h"
#include "platform/formats.h"

#include <string>

namespace vx {

namespace {

// The entry at the current result number, or null with a Diagnostics line when the number lies
// past the table, so that callers skip the write.
ResultRecord* current(Results& results) {
    const uint32_t n = own(results).table.resultNumber;
    if (n < ResultsTable::kEntries) return &own(results).table.entries[n];
    results.sv.diag.append("Result number out of range: " + std::to_string(n));
    return nullptr;
}

} // namespace

void startRecording(Results& results) {
    own(results).table.resultNumber = 1;
    clearResults(results);
    // The results are this run's now: reports carry the clock, not an opened file's date.
    own(results).identity.resultsLoaded = false;
    // No drive is recorded yet, and runToKeep lets archiveEndedRun keep this run once at its end.
    own(results).preScanDrivesInOrder = 0;
    own(results).runToKeep = true;
    beginRunJournal(results);
}

void advanceResult(Results& results) {
    ++own(results).table.resultNumber;
}

void stepBackResult(Results& results) {
    if (own(results).table.resultNumber > 0) --own(results).table.resultNumber;
}

bool recordField(Results& results, float frequency, double field) {
    ResultRecord* record = current(results);
    if (!record) return false;
    record->frequency = frequency;
    record->level = field;
    own(results).files.resultsUnsaved = true;
    journalResult(results, own(results).table.resultNumber);
    return true;
}

void recordEutReading(Results& results, bool fault) {
    ResultRecord* record = current(results);
    if (!record) return;
    const uint16_t before = record->eutStatus;
    // A fault sticks: an OK reading turns 0 into 1, a fault turns any status into 2, and 2 stays 2
    // on later OK readings.
    if (fault)
        record->eutStatus = 2;
    else if (record->eutStatus == 0)
        record->eutStatus = 1;
    // Every poll of a dwell reads the EUT; only a change is worth a line.
    if (record->eutStatus != before) journalResult(results, own(results).table.resultNumber);
}

void forgetCurrentResult(Results& results) {
    const uint32_t n = own(results).table.resultNumber;
    if (n >= ResultsTable::kEntries) return;
    const ResultRecord& r = own(results).table.entries[n];
    if (r.frequency == 0 && r.level == 0 && r.eutStatus == 0) return; // nothing recorded yet
    // The blank entry is journaled too, so the journal holds the same entry as the table.
    own(results).table.entries[n] = ResultRecord{};
    journalResult(results, n);
}

void recordPreScanDrive(Results& results, uint16_t drive, uint8_t range) {
    const uint32_t n = own(results).table.resultNumber;
    if (n >= PreScanTable::kEntries) return;
    own(results).preScans.entries[n].dacLevel = drive;
    own(results).preScans.entries[n].rangeCode = range;
    // The in-order count grows only by the next point: with 2 in order, a drive at 3 makes it 3,
    // but a drive at 5 after a gap leaves it 2.
    if (n == own(results).preScanDrivesInOrder + 1) own(results).preScanDrivesInOrder = n;
    journalPreScanDrive(results, n);
}

void datePreScanFrequencies(Results& results) {
    for (uint32_t i = 0; i < PreScanTable::kEntries; ++i)
        own(results).preScans.entries[i].frequency = own(results).table.entries[i].frequency;
}

void showElapsed(Results& results, uint32_t seconds) {
    own(results).elapsedText = fmt::hhmmss(seconds);
}

void scrollChart(Results& results, uint32_t points, uint32_t scroll) {
    auto& e = own(results).table.entries;
    // Example: points 100 and scroll 10 keep 90. Entries 1..90 take 11..100, entries 91..100 are
    // blanked, and the result number becomes 90.
    const uint32_t kept = points - scroll;
    for (uint32_t i = 1; i <= kept; ++i) e[i] = e[i + scroll];
    // The scrolled-away tail is not left to be saved twice.
    for (uint32_t i = kept + 1; i <= points; ++i) e[i] = ResultRecord{};
    own(results).table.resultNumber = kept;
    journalScroll(results, points, scroll);
}

void firstResult(Results& results) {
    own(results).table.resultNumber = 1;
}

} // namespace vx
