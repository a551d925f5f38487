#include "store/settings_file.h"

#include "platform/formats.h"
#include "platform/operator.h"
#include "platform/paths.h"
#include "store/ini_file.h"

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <utility>
#include <vector>

namespace vx {

namespace {

const char* const kSection = "Data";
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

enum class Folder { Results, AppData };

// Every key of the file, in file order: reading and writing both walk this one list. S and T are
// Settings and TestSetup, const for writing.
template <class S, class T, class V> void eachKey(S& s, T& t, V& v) {
    auto& c = s.colours;
    v.integer("bordercolor", c.border, 0xFFFF00u, 0, kInt32Max);
    v.integer("gridcolor", c.grid, 0u, 0, kInt32Max);
    v.integer("screencolor", c.screen, 0xFFFFFFu, 0, kInt32Max);
    v.integer("eutokcolor", c.eutOk, 0xFFFFu, 0, kInt32Max);
    v.integer("eutfailcolor", c.eutFail, 0x0000FFu, 0, kInt32Max);
    v.integer("achievecolor", c.achieve, 0xFF0000u, 0, kInt32Max);
    v.integer("setpointcolor", c.setpoint, 0x0000FFu, 0, kInt32Max);
    v.integer("pscancolor", c.preScan, 0x8000u, 0, kInt32Max);
    v.integer("pgridcolor", c.printGrid, 0u, 0, kInt32Max);
    v.integer("ptextcolor", c.printText, 0u, 0, kInt32Max);
    v.delimiter("stuff", s.fileDelimiter);
    v.real("currentfreq", t.currentFrequency, 100);
    v.real("startlevel", t.autoStartLevel, 1);
    v.real("endlevel", t.autoEndLevel, 10);
    v.real("steplevel", t.autoStepLevel, 0.1f);
    v.integer("singledwelltime", t.autoDwell, 5u, 0, kInt32Max);
    v.real("startfreq", t.startFrequency, 100);
    v.real("endfreq", t.finishFrequency, 200);
    v.real("stepsize", t.step, 1);
    v.integer("dwelltime", t.dwell, 1u, 0, kInt32Max);
    v.real("setpoint", t.field, 1);
    // The indices select one of three radio items or menu entries; anything else would point past
    // them.
    v.integer("promptindex", t.eutPrompt, EutPrompt::Off, 0, 255);
    v.integer("statusindex", t.eutStatus, EutStatus::Off, 0, 255);
    v.real("singlelevel", t.singleLevel, 1);
    v.integer("pastatus", t.paType, uint8_t(1), 0, 255);
    v.integer("plotrange", t.plotRange, uint8_t(0), 0, 255);
    v.integer("proberange", s.probeScale, uint16_t(26214), 0, 65535);
    v.integer("totaltime", t.estimatedTime, int32_t(0), 0, kInt32Max);
    v.real("plustol", t.plusTolerance, 5);
    v.real("minustol", t.minusTolerance, 5);
    v.serial("serialno", s.serialNumber);
    for (int n = 1; n <= 30; ++n) {
        v.real("customfreq" + std::to_string(n), t.customPoints[n - 1].frequency, 0);
        v.real("customlevel" + std::to_string(n), t.customPoints[n - 1].level, 0);
    }
    v.folder("resultspath", s.resultsPath, Folder::Results);
    v.folder("appsdatapath", s.appsDataPath, Folder::AppData);
    v.integer("settlelimit", s.settleLimitSeconds, 60u, 1, 86400);
}

std::string defaultFolder(Folder f) {
    return f == Folder::Results ? defaultResultsFolder() : defaultAppDataFolder();
}

// A folder setting must name an absolute folder here; an empty value or one carried over from
// another system ("C:\...") would otherwise create folders wherever the program was started.
std::string usableFolder(const std::string& value, Folder f) {
    if (value.empty() || value.front() != '/') return defaultFolder(f);
    return value;
}

void makeFolder(const std::string& folder) {
    std::error_code ec; // a folder that cannot be created is not retried; dialogs start elsewhere
    if (!std::filesystem::is_directory(folder, ec)) std::filesystem::create_directories(folder, ec);
}

std::string settingsPath(const Settings& s) {
    return settingsFilePath(s.path);
}

struct Reader {
    const IniFile& ini;

    [[noreturn]] void outOfRange(const std::string& key, const std::string& text) {
        throw SettingsError("Settings value out of range: " + key + "=" + text, key);
    }

    template <class F, class D>
    void integer(const std::string& key, F& field, D def, int64_t lo, int64_t hi) {
        auto text = ini.read(kSection, key);
        auto value = text ? parseProfileInteger(*text) : std::nullopt;
        if (!value) {
            field = F(def);
            return;
        }
        if (*value < lo || *value > hi) outOfRange(key, *text);
        field = F(*value);
    }

    void real(const std::string& key, float& field, float def) {
        auto text = ini.read(kSection, key);
        auto value = text ? parseProfileReal(*text) : std::nullopt;
        // Too large for a float is no number either.
        field = value && std::isfinite(float(*value)) ? float(*value) : def;
    }

    void delimiter(const std::string& key, char& field) {
        auto text = ini.read(kSection, key);
        if (!text) {
            field = ';';
            return;
        }
        if (text->empty()) outOfRange(key, *text);
        field = text->front();
    }

    void serial(const std::string& key, std::string& field) {
        std::string text = ini.read(kSection, key).value_or("0");
        if (!validCellSerialNumber(text)) outOfRange(key, text);
        field = padCellSerialNumber(text);
    }

    void folder(const std::string& key, std::string& field, Folder f) {
        field = usableFolder(ini.read(kSection, key).value_or(std::string()), f);
        makeFolder(field);
    }
};

struct Writer {
    std::vector<std::pair<std::string, std::string>> keys;

    template <class F, class D> void integer(const std::string& key, F field, D, int64_t, int64_t) {
        keys.emplace_back(key, fmt::integer(int64_t(field)));
    }
    void real(const std::string& key, float field, float) {
        keys.emplace_back(key, fmt::general15(double(field)));
    }
    void delimiter(const std::string& key, char field) {
        // A line break or NUL cannot live in the file; the default keeps the file readable.
        if (field == '\r' || field == '\n' || field == '\0') field = ';';
        keys.emplace_back(key, std::string(1, field));
    }
    void serial(const std::string& key, const std::string& field) { keys.emplace_back(key, field); }
    void folder(const std::string& key, const std::string& field, Folder) {
        keys.emplace_back(key, field);
    }
};

} // namespace

bool validCellSerialNumber(const std::string& serial) {
    for (unsigned char c : serial)
        if (c == '/' || c == '\\' || c < 0x20 || c == 0x7F) return false;
    return true;
}

std::string padCellSerialNumber(const std::string& serial) {
    return serial.size() >= 4 ? serial : std::string(4 - serial.size(), '0') + serial;
}

void updateCellFilePath(Settings& settings) {
    settings.cellFileName = "cell" + settings.serialNumber + ".csv";
    settings.cellFilePath = joinPath(settings.appsDataPath, settings.cellFileName);
}

void setCellSerialNumber(Settings& settings, const std::string& serial) {
    settings.serialNumber = padCellSerialNumber(serial);
    updateCellFilePath(settings);
}

void readSettings(Settings& settings, TestSetup& setup) {
    settings.path = settingsPath(settings);
    IniFile ini;
    try {
        ini = IniFile::load(settings.path);
    } catch (const IniFileError& e) {
        throw SettingsError(e.what(), std::string());
    }
    Reader reader{ini};
    eachKey(settings, setup, reader);
    updateCellFilePath(settings);
}

void loadRecoveryDefaults(Settings& settings, TestSetup& setup, Operator& op) {
    op.message(MessageKind::Confirmation, "INI File Missing or Corrupt. Default Values Loaded");

    const uint32_t setpointColour = settings.colours.setpoint;
    settings.colours = Colours{};
    settings.colours.achieve = 0x0000FF;
    settings.colours.setpoint = setpointColour;
    settings.fileDelimiter = ';';
    settings.probeScale = 26214;

    const TestSetup defaults;
    setup.currentFrequency = defaults.currentFrequency;
    setup.autoStartLevel = defaults.autoStartLevel;
    setup.autoEndLevel = defaults.autoEndLevel;
    setup.autoStepLevel = defaults.autoStepLevel;
    setup.autoDwell = defaults.autoDwell;
    setup.startFrequency = defaults.startFrequency;
    setup.finishFrequency = defaults.finishFrequency;
    setup.step = defaults.step;
    setup.dwell = defaults.dwell;
    setup.field = defaults.field;
    setup.eutPrompt = EutPrompt::Off;
    setup.eutStatus = EutStatus::Off;
    setup.singleLevel = defaults.singleLevel;
    setup.paType = 1;
    setup.plotRange = 0;
    setup.estimatedTime = 0;
    setup.plusTolerance = defaults.plusTolerance;
    setup.minusTolerance = defaults.minusTolerance;

    // The read may have stopped before the folders; the program still needs somewhere to work.
    settings.resultsPath = usableFolder(settings.resultsPath, Folder::Results);
    settings.appsDataPath = usableFolder(settings.appsDataPath, Folder::AppData);
    makeFolder(settings.resultsPath);
    makeFolder(settings.appsDataPath);

    std::string serial =
        op.inputBox("Cell Serial Number", "Enter Current Cell Serial Number", "10").value_or("10");
    serial.erase(0, serial.find_first_not_of(" \t"));
    serial.erase(serial.find_last_not_of(" \t") + 1);
    if (!validCellSerialNumber(serial)) {
        op.message(MessageKind::Warning, "Invalid Cell Serial Number : " + serial);
        serial = "10";
    }
    setCellSerialNumber(settings, serial);
}

void writeSettings(const Settings& settings, const TestSetup& setup) {
    const std::string path = settingsPath(settings);
    IniFile ini;
    try {
        ini = IniFile::load(path);
    } catch (const IniFileError&) {
        // Unreadable: write a fresh file; the save reports the reason if it fails too.
    }
    Writer writer;
    eachKey(settings, setup, writer);
    try {
        ini.writeSection(kSection, writer.keys);
    } catch (const std::invalid_argument& e) {
        throw IniFileError("Cannot write " + path + ": " + e.what());
    }
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    ini.save(path);
}

} // namespace vx
