#pragma once

#include "store/settings.h"
#include "store/test_setup.h"

#include <string>

namespace vx {

class Operator;

// The settings file Veltrix.INI, section "Data". The file is settings.path; empty means the default
// place (settingsFilePath()).

// Reads every key in file order into settings and setup. An absent key or a value that is not a
// number takes the default; a value out of range throws SettingsError at that key, and the values
// read before it stay. Creates both working folders with their parents. A missing file is not an
// error; a file that exists but cannot be read throws SettingsError with an empty key.
void readSettings(Settings& settings, TestSetup& setup);

// After readSettings failed: tells the operator, loads the default values (keeping the set-point
// colour, the custom points and the folders) and asks for the cell serial number.
void loadRecoveryDefaults(Settings& settings, TestSetup& setup, Operator& op);

// Writes every key in file order; other keys and sections already in the file are kept. The file
// is replaced whole or not at all. Throws IniFileError with the system's error text.
void writeSettings(const Settings& settings, const TestSetup& setup);

// A cell serial number can name a file in the application data folder: no folder separators and no
// control characters.
bool validCellSerialNumber(const std::string& serial);
// Padded on the left with "0" to at least 4 characters: 7 becomes 0007, 12345 stays.
std::string padCellSerialNumber(const std::string& serial);
// Takes a new cell serial number (padded) and rebuilds the cell file name and path.
void setCellSerialNumber(Settings& settings, const std::string& serial);
// Rebuilds the cell file name and path from the serial number and the application data folder.
void updateCellFilePath(Settings& settings);

} // namespace vx
