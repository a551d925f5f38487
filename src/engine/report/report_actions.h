#pragma once

// The report panel's controls and the Display menu's check mark as core operations. The window
// copies its controls into the station, calls one of these and shows the station again.
// "&Title..." and "&Clear" are the File menu's enterTestTitle and clearAllResults.
namespace vx {

class Station;

// "REPORT RESULTS": plot range from RadioGroup2, the setup validated by mode while the test type
// group is disabled, then the report panel alone.
void showReportResults(Station& st);
// "20MHz-1GHz", "1GHz - 3GHz", "20MHz-3.0GHz": plot range 0, 1, 2.
void plotRangeTo1GHz(Station& st);
void plotRange1To3GHz(Station& st);
void plotRangeTo3GHz(Station& st);
// "Plot Pre-Scan": the pre-scan curve on or off.
void togglePreScanPlot(Station& st);
// Display, "&Show Field Warning Messages": its check mark.
void toggleFieldWarnings(Station& st);

} // namespace vx
