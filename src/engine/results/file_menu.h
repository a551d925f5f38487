#pragma once

#include "platform/operator.h"

#include <string>

// The File menu's results and setup file operations, "&Title..." and "&Clear", as core operations
// on the station. The window's handlers call these and then show the station's values.
namespace vx {

class Station;

// Every entry 0..2000 to (0, 0, 0) and the zero time in the Monitor's total box; resultNumber
// stays as it is.
void clearResults(Station& st);

FileDialogSpec OpenDialog1(const Station& st); // "Open Existing Results Files"
FileDialogSpec SaveDialog1(const Station& st); // "Save Results + Setup"
FileDialogSpec OpenDialog2();                  // "Load Setup Procedure"
FileDialogSpec SaveDialog2();                  // "Save Setup Only"

void Results2Click(Station& st);     // Open, "Results + Setup..."
void SetupOnly1Click(Station& st);   // Open, "Setup Only..."
void SaveResults1Click(Station& st); // "Save Results..."
void Results3Click(Station& st);     // Save As, "Results + Setup..."
void SetupOnly2Click(Station& st);   // Save As, "Setup Only..."
void Clear1Click(Station& st);       // Display, "Clear"
void Title1Click(Station& st);       // File, "Title..."

// The steps after the dialogs, for callers that already have a path. True on success; a failure
// has been shown to the operator.
bool openResultsAndSetup(Station& st, const std::string& path);
bool openSetupOnly(Station& st, const std::string& path);
bool saveResultsFile(Station& st, const std::string& path);
bool saveSetupOnly(Station& st, const std::string& path);

} // namespace vx
