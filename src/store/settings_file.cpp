#include "store/settings_file.h"

#include "platform/formats.h"
#include "platform/operator.h"
#include "platform/paths.h"
#include "store/ini_file.h"
#include "store/text_file.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace vx {

namespace {

const char* const kSection = "Data";
constexpr int64_t kInt32Max = std::numeric_limits<int32_t>::max();

enum class Folder { Results, AppData };

// "customfreq1".."customfreq30" and "customlevel1".."customlevel30", made once: every read and
// write of the file walks them.
struct CustomKeyNames {
    std::array<std::string, 30> frequency, level;
    CustomKeyNames() {
        for (size_t n = 0; n < 30; ++n) {
            frequency[n] = "customfreq" + std::to_string(n + 1);
            level[n] = "customlevel" + std::to_string(n + 1);
        }
    }
};

const CustomKeyNames& customKeyNames() {
    static const CustomKeyNames names;
    return names;
}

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
    const CustomKeyNames& custom = customKeyNames();
    for (size_t n = 0; n < 30; ++n) {
        v.real(custom.frequency[n], t.customPoints[n].frequency, 0);
        v.real(custom.level[n], t.customPoints[n].level, 0);
    }
    v.folder("resultspath", s.resultsPath, Folder::Results);
    v.folder("appsdatapath", s.appsDataPath, Folder::AppData);
    v.integer("settlelimit", s.settleLimitSeconds, 60u, 1, 86400);
    v.text("printer", s.printer);
    v.text("paper", s.paper);
    v.integer("paperlandscape", s.paperLandscape, false, 0, 1);
}

std::string defaultFolder(Folder f) {
    return f == Folder::Results ? defaultResultsFolder() : defaultAppDataFolder();
}

const std::string& defaultFolder(const DefaultFolders& defaults, Folder f) {
    return f == Folder::Results ? defaults.results : defaults.appData;
}

// A folder setting must name an absolute folder here; an empty value or one carried over from
// another system ("C:\...") would otherwise create folders wherever the program was started.
std::string usableFolder(std::string_view value, const std::string& fallback) {
    if (value.empty() || value.front() != '/') return fallback;
    return std::string(value);
}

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

// Every key name of the file with its place in eachKey's order, made once.
struct KeyNamer {
    std::vector<std::string> names;
    template <class F, class D> void integer(const std::string& key, F&, D, int64_t, int64_t) {
        names.push_back(key);
    }
    void real(const std::string& key, float&, float) { names.push_back(key); }
    void delimiter(const std::string& key, char&) { names.push_back(key); }
    void serial(const std::string& key, std::string&) { names.push_back(key); }
    void folder(const std::string& key, std::string&, Folder) { names.push_back(key); }
    void text(const std::string& key, std::string&) { names.push_back(key); }
};

const std::unordered_map<std::string, size_t>& keyPlaces() {
    static const std::unordered_map<std::string, size_t> places = [] {
        Settings s;
        TestSetup t;
        KeyNamer namer;
        eachKey(s, t, namer);
        std::unordered_map<std::string, size_t> m;
        for (size_t i = 0; i < namer.names.size(); ++i) m.emplace(namer.names[i], i);
        return m;
    }();
    return places;
}

// The values of the file's keys, found in one pass over the section rather than one pass per key.
// The first of duplicate keys wins, as IniFile::read has it; keys of other programs are left out.
class DataSection {
public:
    explicit DataSection(const IniFile& ini) : values_(keyPlaces().size()) {
        const auto& places = keyPlaces();
        ini.forEachKey(kSection, [&](std::string_view key, std::string_view value) {
            auto place = places.find(lowerCaseName(key));
            if (place != places.end() && !values_[place->second]) values_[place->second] = value;
        });
    }
    // The value of the next key of eachKey's walk, which the reader makes in the same order as the
    // places were given; the view lives as long as the profile read.
    std::optional<std::string_view> next() { return values_.at(next_++); }

private:
    std::vector<std::optional<std::string_view>> values_;
    size_t next_ = 0;
};

// A value out of range stops the read wherever in the walk it is; readSettingsFrom turns it into
// its failure, so it never leaves this file.
struct OutOfRange {
    std::string reason;
};

struct Reader {
    DataSection ini;
    const DefaultFolders& defaults;
    bool makeFolders;

    [[noreturn]] void outOfRange(const std::string& key, std::string_view text) {
        throw OutOfRange{"Settings value out of range: " + key + "=" + shortenedForMessage(text)};
    }

    template <class F, class D>
    void integer(const std::string& key, F& field, D def, int64_t lo, int64_t hi) {
        auto text = ini.next();
        auto value = text ? parseProfileInteger(*text) : std::nullopt;
        if (!value) {
            field = F(def);
            return;
        }
        if (*value < lo || *value > hi) outOfRange(key, *text);
        field = F(*value);
    }

    void real(const std::string&, float& field, float def) {
        auto text = ini.next();
        auto value = text ? parseProfileReal(*text) : std::nullopt;
        // Too large for a float is no number either.
        field = value && std::isfinite(float(*value)) ? float(*value) : def;
    }

    void delimiter(const std::string& key, char& field) {
        auto text = ini.next();
        if (!text) {
            field = ';';
            return;
        }
        if (text->empty()) outOfRange(key, *text);
        field = text->front();
    }

    void serial(const std::string& key, std::string& field) {
        const std::string text(ini.next().value_or("0"));
        if (!validCellSerialNumber(text)) outOfRange(key, text);
        field = padCellSerialNumber(text);
    }

    void folder(const std::string&, std::string& field, Folder f) {
        field = usableFolder(ini.next().value_or(std::string_view()), defaultFolder(defaults, f));
        if (makeFolders) makeFolder(field);
    }

    void text(const std::string&, std::string& field) {
        field = std::string(ini.next().value_or(std::string_view()));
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
    void text(const std::string& key, const std::string& field) {
        // A line break would end the value early and start a line of its own.
        std::string value = field;
        for (char& c : value)
            if (c == '\r' || c == '\n' || c == '\0') c = ' ';
        keys.emplace_back(key, value);
    }
};

// Why the bytes cannot be a settings file at all (a NUL or a control character no text holds);
// empty when they can. Text of the 8-bit code page, CR LF or LF, tabs and a DOS end-of-file mark
// are all a profile may hold.
std::string binaryContent(std::string_view text) {
    for (size_t i = 0; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 || c == '\t' || c == '\r' || c == '\n' || c == 0x1A) continue;
        static const char digits[] = "0123456789ABCDEF";
        return std::string("it is not text (byte 0x") + digits[c >> 4] + digits[c & 15] +
               " at offset " + std::to_string(i) + ")";
    }
    return {};
}

// Text with keys or other lines in it but no section Data is some other file; blank lines and
// comments alone are an empty profile.
bool holdsTextButNoDataSection(const IniFile& ini, std::string_view text) {
    if (ini.hasSection(kSection)) return false;
    for (std::string_view rest = text; !rest.empty();) {
        const size_t end = rest.find('\n');
        std::string_view line = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        const size_t first = line.find_first_not_of(" \t\r\x1A");
        if (first == std::string_view::npos || line[first] == ';' || line[first] == '#') continue;
        // A byte-order mark alone on the first line is no content either.
        if (line.substr(first).find_first_not_of("\xEF\xBB\xBF \t\r") == std::string_view::npos)
            continue;
        return true;
    }
    return false;
}

// A last line without its line end is a file cut short (a crash or a full disk while it was
// copied or written by another program): its value may be a prefix of the real one ("resultspath"
// cut to a folder that was never meant), so it is not taken and the key keeps its default.
std::string_view withoutTornLastLine(std::string_view text) {
    if (text.empty() || text.back() == '\n') return text;
    const size_t lastEnd = text.rfind('\n');
    return lastEnd == std::string_view::npos ? std::string_view() : text.substr(0, lastEnd + 1);
}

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

Result<> readSettings(Settings& settings, TestSetup& setup) {
    settings.path = settingsPath(settings);
    const Result<std::optional<std::string>> text = IniFile::loadText(settings.path);
    if (!text) return Failure{text.reason(), text.systemError()};
    // Defaults taken silently from a damaged file would look like settings that were kept; the
    // operator is told instead (the recovery path).
    const std::string whole = text.value().value_or(std::string());
    std::string problem = binaryContent(whole);
    if (problem.empty() && holdsTextButNoDataSection(IniFile::parse(whole), whole))
        problem = "it has no [Data] section";
    if (!problem.empty()) return failure("Cannot read " + settings.path + ": " + problem);
    return readSettingsFrom(IniFile::parse(withoutTornLastLine(whole)), settings, setup,
                            userDefaultFolders(), WorkingFolders::Create);
}

DefaultFolders userDefaultFolders() {
    return {defaultResultsFolder(), defaultAppDataFolder()};
}

Result<> readSettingsFrom(const IniFile& ini, Settings& settings, TestSetup& setup,
                          const DefaultFolders& defaults, WorkingFolders folders) {
    Reader reader{DataSection(ini), defaults, folders == WorkingFolders::Create};
    try {
        eachKey(settings, setup, reader);
    } catch (const OutOfRange& stop) {
        return failure(stop.reason);
    }
    updateCellFilePath(settings);
    return {};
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

std::vector<std::pair<std::string, std::string>> settingsKeys(const Settings& settings,
                                                              const TestSetup& setup) {
    Writer writer;
    writer.keys.reserve(keyPlaces().size());
    eachKey(settings, setup, writer);
    return std::move(writer.keys);
}

Result<> writeSettingsInto(IniFile& ini, const Settings& settings, const TestSetup& setup) {
    return ini.writeSection(kSection, settingsKeys(settings, setup));
}

Result<> writeSettings(const Settings& settings, const TestSetup& setup) {
    const std::string path = settingsPath(settings);
    IniFile ini;
    // Bytes that are no text are not kept: lines of them would make the file unreadable at every
    // start. An unreadable file is written afresh; the save reports the reason if it fails too.
    if (auto text = IniFile::loadText(path);
        text && text.value() && binaryContent(*text.value()).empty())
        ini = IniFile::parse(*text.value());
    if (Result<> written = writeSettingsInto(ini, settings, setup); !written)
        return failure("Cannot write " + path + ": " + written.reason());
    std::error_code ec;
    auto folder = std::filesystem::path(path).parent_path();
    if (!folder.empty()) std::filesystem::create_directories(folder, ec);
    // Saved as a path the user named, at its default place too: that is the user's own folder, and
    // a link there is a settings file the user keeps elsewhere on purpose.
    return ini.save(path);
}

} // namespace vx
