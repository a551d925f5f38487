#pragma once

#include <string>

namespace vx {

class Operator;

// Where the program keeps its files on this desktop, following the XDG base and user folders.
// Every function reads the environment when called, so tests can point it at temporary folders.

// The user's home folder: $HOME, else the password database's entry.
std::string homeFolder();
// The settings file: overrideFile when given (--settings FILE), else
// $XDG_CONFIG_HOME/Halvorn Vuvezeriziv Ltd/Veltrix.INI (XDG_CONFIG_HOME defaults to ~/.config).
std::string settingsFilePath(const std::string& overrideFile = {});
// XDG_DOCUMENTS_DIR from user-dirs.dirs in the configuration folder, else ~/Documents.
std::string documentsFolder();
// documents + "/Halvorn Vuvezeriziv Ltd/Veltrix3/Results"
std::string defaultResultsFolder();
// $XDG_DATA_HOME (default ~/.local/share) + "/Halvorn Vuvezeriziv Ltd/Veltrix3"
std::string defaultAppDataFolder();

// folder + "/" + name, without doubling a separator the folder already ends with.
std::string joinPath(const std::string& folder, const std::string& name);

// The folder-browse dialog: the chosen folder without a trailing "/", or empty text when cancelled
// or when the choice is not an existing folder.
std::string chooseFolder(Operator& op, const std::string& title, const std::string& initial,
                         bool allowNewFolder);

} // namespace vx
