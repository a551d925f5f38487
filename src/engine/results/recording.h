#pragma once

#include <cstdint>

// What a run writes into the results as it goes: the current result number, the field measured at
// it, the EUT's state during its dwell, the pre-scan drives, and the elapsed time.
namespace vx {

struct Results;

// A new run: every entry cleared, the zero time shown, the first result number current, and the
// results no longer those of an opened file.
void startRecording(Results& results);
// The next result number becomes current; back one when a held point is re-done.
void advanceResult(Results& results);
void stepBackResult(Results& results);
// The field measured at the current result's frequency. False when the number lies past the
// table, which the diagnostics are told.
bool recordField(Results& results, float frequency, double field);
// The EUT was seen during the current result's dwell: 1 OK (unless a fault is already recorded),
// 2 fault.
void recordEutReading(Results& results, bool fault);
// The current result was measured but never exposed as set up: it is not a result.
void forgetCurrentResult(Results& results);
// The drive and range that reached the current point's field during a pre-scan acquisition.
void recordPreScanDrive(Results& results, uint16_t drive, uint8_t range);
// At the end of an acquisition the drives take the frequencies they were recorded at.
void datePreScanFrequencies(Results& results);
// The Monitor's total box: how long the run has taken.
void showElapsed(Results& results, uint32_t seconds);

// A full single-frequency chart: the oldest scroll samples go, the rest move down, and the
// number after the kept ones becomes current.
void scrollChart(Results& results, uint32_t points, uint32_t scroll);

// The first point of a run is result 1.
void firstResult(Results& results);

} // namespace vx
