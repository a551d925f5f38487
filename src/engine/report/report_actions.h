#pragma once

// The report panel's controls and the Display menu's check mark as core operations. The window
// copies its controls into the station, calls one of these and shows the station again.
// "&Title..." and "&Clear" are the File menu's enterTestTitle and clearAllResults.
namespace vx {

class Report;

// "REPORT RESULTS": plot range from plotRangeIndex, the setup validated by mode while the test type
// group is disabled, then the report panel alone.
void showReportResults(Report& report);
// "20MHz-1GHz", "1GHz - 3GHz", "20MHz-3.0GHz": plot range 0, 1, 2.
void plotRangeTo1GHz(Report& report);
void plotRange1To3GHz(Report& report);
void plotRangeTo3GHz(Report& report);
// "Plot Pre-Scan": the pre-scan curve on or off.
void togglePreScanPlot(Report& report);
// Display, "Show &Field Warning Messages": its check mark.
void toggleFieldWarnings(Report& report);

// Every run starts with the pre-scan curve off.
void clearPreScanPlot(Report& report);

} // namespace vx
