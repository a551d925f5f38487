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

void chooseAndOpenResults(Station& st);   // Open, "Results + Setup..."
void chooseAndOpenSetupOnly(Station& st); // Open, "Setup Only..."
void saveResultsAgain(Station& st);       // "Save Results..."
void chooseAndSaveResultsAs(Station& st); // Save As, "Results + Setup..."
void chooseAndSaveSetupOnly(Station& st); // Save As, "Setup Only..."
void clearAllResults(Station& st);        // Display, "Clear"
void enterTestTitle(Station& st);         // File, "Title..."

// The steps after the dialogs, for callers that already have a path. True on success; a failure
// has been shown to the operator.
bool openResultsAndSetup(Station& st, const std::string& path);
bool openSetupOnly(Station& st, const std::string& path);
bool saveResultsFile(Station& st, const std::string& path);
bool saveSetupOnly(Station& st, const std::string& path);

} // namespace vx
