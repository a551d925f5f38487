#pragma once

// The report panel's controls and the Display menu's check mark as core operations. The window
// copies its controls into the station, calls one of these and shows the station again.
// "&Title..." and "&Clear" are the File menu's Title1Click and Clear1Click.
namespace vx {

class Station;

// "REPORT RESULTS": plot range from RadioGroup2, the setup validated by mode while the test type
// group is disabled, then the report panel alone.
void Button7Click(Station& st);
// "20MHz-1GHz", "1GHz - 3GHz", "20MHz-3.0GHz": plot range 0, 1, 2.
void RadioButton1Click(Station& st);
void RadioButton2Click(Station& st);
void RadioButton3Click(Station& st);
// "Plot Pre-Scan": the pre-scan curve on or off.
void Button9Click(Station& st);
// Display, "&Show Field Warning Messages": its check mark.
void ShowFieldWarningMessages1Click(Station& st);

} // namespace vx
