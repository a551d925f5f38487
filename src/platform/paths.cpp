/*
 * Works out where settings, documents, results and application data live. It follows the XDG
 * variables and user-dirs.dirs, and falls back to folders under the home folder. homeFolder tries
 * HOME, then the password database, then "/". joinPath puts exactly one slash between its parts.
 * chooseFolder wraps the operator's folder dialog and accepts only a folder that exists.
 */
#include "platform/paths.h"

#include "platform/operator.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <pwd.h>
#include <unistd.h>

namespace vx {

namespace {

const char* const kCompany = "Halvorn Vuvezeriziv Ltd";

// XDG variables count only when set to an absolute path.
std::string xdgVariable(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    // An empty or relative value is ignored, so XDG_CONFIG_HOME=cfg falls back to the default.
    if (v && v[0] == '/') return v;
    return fallback;
}

std::string configHome() {
    return xdgVariable("XDG_CONFIG_HOME", joinPath(homeFolder(), ".config"));
}

// One value of user-dirs.dirs: XDG_NAME_DIR="$HOME/Folder" or an absolute path, shell-quoted.
std::string userDir(const std::string& name) {
    std::ifstream in(joinPath(configHome(), "user-dirs.dirs"), std::ios::binary);
    const std::string wanted = "XDG_" + name + "_DIR";
    std::string line;
    // Blank and comment lines are skipped, and a key must match exactly before the '='. The first
    // matching line decides the result, even when its value is unusable.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        auto start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#') continue;
        auto eq = line.find('=', start);
        if (eq == std::string::npos || line.substr(start, eq - start) != wanted) continue;
        std::string raw = line.substr(eq + 1);
        std::string value;
        bool quoted = !raw.empty() && raw.front() == '"';
        // In a quoted value, the closing quote ends it; a backslash takes the next character
        // literally. An unquoted value runs to the end of the line.
        for (size_t i = quoted ? 1 : 0; i < raw.size(); ++i) {
            char c = raw[i];
            if (quoted && c == '"') break;
            if (c == '\\' && i + 1 < raw.size()) c = raw[++i];
            value += c;
        }
        // "$HOME/Docs" becomes the home folder plus "/Docs", because substr(5) keeps the slash.
        // Any other variable or relative path gives an empty result, and documentsFolder then uses
        // ~/Documents.
        if (value == "$HOME" || value.rfind("$HOME/", 0) == 0)
            return homeFolder() + value.substr(5);
        if (!value.empty() && value.front() == '/') return value;
        return {};
    }
    return {};
}

} // namespace

std::string homeFolder() {
    const char* h = std::getenv("HOME");
    if (h && *h) return h;
    // Reached when HOME is unset or empty.
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) return pw->pw_dir;
    return "/";
}

std::string joinPath(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    // joinPath("/a/", "b") is "/a/b"; an empty folder returns the name alone.
    if (folder.back() == '/') return folder + name;
    return folder + "/" + name;
}

std::string settingsFilePath(const std::string& overrideFile) {
    // A non-empty override is used as given, without joining.
    if (!overrideFile.empty()) return overrideFile;
    return joinPath(joinPath(configHome(), kCompany), "Veltrix.INI");
}

std::string documentsFolder() {
    std::string d = userDir("DOCUMENTS");
    return d.empty() ? joinPath(homeFolder(), "Documents") : d;
}

std::string defaultResultsFolder() {
    return joinPath(documentsFolder(), std::string(kCompany) + "/Veltrix3/Results");
}

std::string defaultAppDataFolder() {
    std::string data = xdgVariable("XDG_DATA_HOME", joinPath(homeFolder(), ".local/share"));
    return joinPath(data, std::string(kCompany) + "/Veltrix3");
}

std::string chooseFolder(Operator& op, const std::string& title, const std::string& initial,
                         bool allowNewFolder) {
    std::string chosen = op.chooseFolder(title, initial, allowNewFolder);
    if (chosen.empty()) return {};
    std::error_code ec;
    // A cancelled dialog, a path that is not a folder, or a filesystem error each give empty; ec
    // keeps the check from throwing.
    if (!std::filesystem::is_directory(chosen, ec)) return {};
    while (chosen.size() > 1 && chosen.back() == '/') chosen.pop_back();
    // Trailing slashes are trimmed but a lone "/" is kept: "/data//" gives "/data".
    return chosen;
}

} // namespace vx
