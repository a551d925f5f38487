#pragma once

#include "platform/result.h"
#include "store/settings.h"
#include "store/test_setup.h"

#include <string>
#include <utility>
#include <vector>

namespace vx {

class IniFile;
class Operator;

// The settings file Veltrix.INI, section "Data". The file is settings.path; empty means the default
// place (settingsFilePath()).

// Reads every key in file order into settings and setup. An absent key or a value that is not a
// number takes the default; a value out of range fails at that key ("Settings value out of range:
// key=value"), and the values read before it stay. Creates both working folders with their
// parents. A missing file is not an error; a file that exists but cannot be read, is not text, or
// holds text but no section "Data" fails naming the file. A last line without its line end (a file
// cut short) is not read: its key keeps the default.
Result<> readSettings(Settings& settings, TestSetup& setup);

// The folders the folder keys fall back to when they name no absolute folder.
struct DefaultFolders {
    std::string results;
    std::string appData;
};
// The user's: the program's folders in the documents and in the data folder.
DefaultFolders userDefaultFolders();

// What readSettings does with the file's text once it is read, for a profile already in memory,
// with the user's default folders given. The working folders are created only when asked.
enum class WorkingFolders { Create, Leave };
Result<> readSettingsFrom(const IniFile& ini, Settings& settings, TestSetup& setup,
                          const DefaultFolders& defaults, WorkingFolders folders);

// After readSettings failed: tells the operator, loads the default values (keeping the set-point
// colour, the custom points and the folders) and asks for the cell serial number.
void loadRecoveryDefaults(Settings& settings, TestSetup& setup, Operator& op);

// The keys and values of the section as writeSettings writes them, in file order.
std::vector<std::pair<std::string, std::string>> settingsKeys(const Settings& settings,
                                                              const TestSetup& setup);

// Writes every key into the profile in file order, as writeSettings does to the file; other keys
// and sections are kept. A value the file cannot hold fails and changes nothing.
Result<> writeSettingsInto(IniFile& ini, const Settings& settings, const TestSetup& setup);

// Writes every key in file order; other keys and sections already in the file are kept. The file
// is replaced whole or not at all; a failure names the file and gives the system's error text.
Result<> writeSettings(const Settings& settings, const TestSetup& setup);

// A cell serial number can name a file in the application data folder: no folder separators and no
// control characters.
[[nodiscard]] bool validCellSerialNumber(const std::string& serial);
// Padded on the left with "0" to at least 4 characters: 7 becomes 0007, 12345 stays.
std::string padCellSerialNumber(const std::string& serial);
// Takes a new cell serial number (padded) and rebuilds the cell file name and path.
void setCellSerialNumber(Settings& settings, const std::string& serial);
// Rebuilds the cell file name and path from the serial number and the application data folder.
void updateCellFilePath(Settings& settings);

} // namespace vx
