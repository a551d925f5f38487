#include "engine/results/recording.h"

#include "engine/results/file_menu.h"
#include "engine/results/results.h"
#include "engine/results/run_journal.h"
#include "platform/formats.h"

#include <string>

namespace vx {

namespace {

ResultRecord* current(Results& results) {
    const uint32_t n = results.table.resultNumber;
    if (n < ResultsTable::kEntries) return &results.table.entries[n];
    results.sv.diag.append("Result number out of range: " + std::to_string(n));
    return nullptr;
}

} // namespace

void startRecording(Results& results) {
    results.table.resultNumber = 1;
    clearResults(results);
    // The results are this run's now: reports carry the clock, not an opened file's date.
    results.identity.resultsLoaded = false;
    results.preScanDrivesInOrder = 0;
    beginRunJournal(results);
}

void advanceResult(Results& results) {
    ++results.table.resultNumber;
}

void stepBackResult(Results& results) {
    if (results.table.resultNumber > 0) --results.table.resultNumber;
}

bool recordField(Results& results, float frequency, double field) {
    ResultRecord* record = current(results);
    if (!record) return false;
    record->frequency = frequency;
    record->level = field;
    journalResult(results, results.table.resultNumber);
    return true;
}

void recordEutReading(Results& results, bool fault) {
    ResultRecord* record = current(results);
    if (!record) return;
    const uint16_t before = record->eutStatus;
    if (fault)
        record->eutStatus = 2;
    else if (record->eutStatus == 0)
        record->eutStatus = 1;
    // Every poll of a dwell reads the EUT; only a change is worth a line.
    if (record->eutStatus != before) journalResult(results, results.table.resultNumber);
}

void forgetCurrentResult(Results& results) {
    const uint32_t n = results.table.resultNumber;
    if (n >= ResultsTable::kEntries) return;
    const ResultRecord& r = results.table.entries[n];
    if (r.frequency == 0 && r.level == 0 && r.eutStatus == 0) return; // nothing recorded yet
    results.table.entries[n] = ResultRecord{};
    journalResult(results, n);
}

void recordPreScanDrive(Results& results, uint16_t drive, uint8_t range) {
    const uint32_t n = results.table.resultNumber;
    if (n >= PreScanTable::kEntries) return;
    results.preScans.entries[n].dacLevel = drive;
    results.preScans.entries[n].rangeCode = range;
    if (n == results.preScanDrivesInOrder + 1) results.preScanDrivesInOrder = n;
    journalPreScanDrive(results, n);
}

void datePreScanFrequencies(Results& results) {
    for (uint32_t i = 0; i < PreScanTable::kEntries; ++i)
        results.preScans.entries[i].frequency = results.table.entries[i].frequency;
}

void showElapsed(Results& results, uint32_t seconds) {
    results.elapsedText = fmt::hhmmss(seconds);
}

void scrollChart(Results& results, uint32_t points, uint32_t scroll) {
    auto& e = results.table.entries;
    const uint32_t kept = points - scroll;
    for (uint32_t i = 1; i <= kept; ++i) e[i] = e[i + scroll];
    // The scrolled-away tail is not left to be saved twice.
    for (uint32_t i = kept + 1; i <= points; ++i) e[i] = ResultRecord{};
    results.table.resultNumber = kept;
    journalScroll(results, points, scroll);
}

void firstResult(Results& results) {
    results.table.resultNumber = 1;
}

} // namespace vx
