#pragma once

#include "platform/operator.h"
#include "store/atomic_file.h"

#include <string>

// The File menu's results and setup file operations, "&Title..." and "&Clear", as core operations
// on the station. The window's handlers call these and then show the station's values.
namespace vx {

struct Results;

// Every entry 0..2000 to (0, 0, 0) and the zero time in the Monitor's total box; resultNumber
// stays as it is. What is left is no file's results, with nothing unsaved.
void clearResults(Results& results);
// Any point is in the results table.
bool holdsResults(const Results& results);
// The clock text the main window shows (now, before the clock first ticks): the date and time a
// saved file carries.
std::string clockTextNow(const Results& results);

FileDialogSpec openResultsDialog(const Results& results); // "Open Existing Results Files"
FileDialogSpec saveResultsDialog(const Results& results); // "Save Results + Setup"
FileDialogSpec openSetupDialog();                         // "Load Setup Procedure"
FileDialogSpec saveSetupDialog();                         // "Save Setup Only"

void chooseAndOpenResults(Results& results);   // Open, "Results + Setup..."
void chooseAndOpenSetupOnly(Results& results); // Open, "Setup Only..."
void saveResultsAgain(Results& results);       // "Save Results..."
void chooseAndSaveResultsAs(Results& results); // Save As, "Results + Setup..."
void chooseAndSaveSetupOnly(Results& results); // Save As, "Setup Only..."
void clearAllResults(Results& results);        // Display, "Clear"
void enterTestTitle(Results& results);
// The test title, as "&Title..." takes it; false (and nothing changed) for a title the results
// file could not carry (testTitleProblem).
bool setTestTitle(Results& results, const std::string& title); // File, "Title..."

// The steps after the dialogs, for callers that already have a path. True on success; a failure
// has been shown to the operator.
bool openResultsAndSetup(Results& results, const std::string& path);
bool openSetupOnly(Results& results, const std::string& path);
// The same for the file's text already in memory; path is the file it came from.
class LineReader;
bool openSetupOnly(Results& results, LineReader& in, const std::string& path);
bool saveResultsFile(Results& results, const std::string& path);
bool saveSetupOnly(Results& results, const std::string& path);

// The saving step every file of the results component shares: nothing is written when the text
// could not be read back (problem not empty), else the text goes through the atomic writer. A
// failure is told to the operator; true when the file was written. namedBy says who chose the
// path (what a link there means).
class TextWriter;
// The path lies in the test archive's folder, whose files no save writes over.
bool inTestArchive(const Results& results, const std::string& path);
bool saveCheckedText(Results& results, const std::string& path, const std::string& problem,
                     const TextWriter& out, PathNamedBy namedBy = PathNamedBy::User);

} // namespace vx
