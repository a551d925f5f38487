#pragma once

#include "platform/result.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vx {

// A private-profile ("INI") file: [sections] of key=value lines. Section and key names match
// without regard to case, the first of duplicate sections or keys wins, values are trimmed and lose
// one pair of enclosing quotes, as the platform's profile functions have always read them. Lines
// that are not keys (comments, blank lines, unknown sections) are kept so that a rewrite loses
// nothing. Text is handled as 8-bit bytes; lines end in CR LF when written, LF or CR LF when read.
class IniFile {
public:
    IniFile() = default;

    // A missing file gives an empty profile; a file that exists but cannot be read fails, the
    // reason carrying the path and the system's error text.
    static Result<IniFile> load(const std::string& path);
    // The file's bytes as they are; std::nullopt when there is no file. Fails as load does.
    static Result<std::optional<std::string>> loadText(const std::string& path);
    static IniFile parse(std::string_view text);

    bool hasSection(std::string_view section) const { return findSection(section) != nullptr; }
    // std::nullopt when the section or the key is absent.
    [[nodiscard]] std::optional<std::string> read(std::string_view section,
                                                  std::string_view key) const;
    // Calls f(key, value) for every key of the section in file order, the value as read() gives
    // it (later duplicates included, which read() never reaches). The views live as long as the
    // profile is not changed.
    template <class F> void forEachKey(std::string_view section, F&& f) const {
        if (const Section* s = findSection(section))
            for (const Line& line : s->lines)
                if (line.isKey) f(std::string_view(line.key), valueRead(line));
    }

    // Sets the first matching key, or appends it to the section (the section is appended when new).
    // Values holding CR, LF or NUL cannot be stored: that fails and changes nothing.
    Result<> write(std::string_view section, std::string_view key, std::string_view value);

    // Rewrites a section with these keys first, in this order; other lines the section held follow
    // them (later duplicates of these keys are dropped, they could never be read). Fails, changing
    // nothing, when a value cannot be stored (as write).
    Result<> writeSection(std::string_view section,
                          const std::vector<std::pair<std::string, std::string>>& keys);

    // The file's text, lines ended by CR LF.
    std::string text() const;

    // Saves through writeFileAtomically, so a failed save leaves the previous file whole.
    Result<> save(const std::string& path) const;

private:
    struct Line {
        bool isKey = false;
        std::string key;   // trimmed, as written
        std::string value; // as stored (trimmed, quotes kept)
        std::string raw;   // the whole line when it is not a key
    };
    struct Section {
        std::string name; // empty for lines before the first header
        bool hasHeader = false;
        std::vector<Line> lines;
    };
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    // std::nullopt when the value cannot be stored.
    static std::optional<std::string> storedForm(std::string_view value);
    static std::string_view valueRead(const Line& line);

    std::vector<Section> sections_;
};

// A key's name in lower case, as names compare (only A-Z change).
std::string lowerCaseName(std::string_view name);

// Integer and real values as the settings file holds them. Integers are decimal, or hexadecimal
// with a "0x"/"0X" prefix, with an optional sign; reals use "." (a lone "," from a file written
// under a comma locale is accepted too) with an optional exponent. Anything else, including a value
// that does not fit, is not a number.
[[nodiscard]] std::optional<int64_t> parseProfileInteger(std::string_view text);
[[nodiscard]] std::optional<double> parseProfileReal(std::string_view text);

} // namespace vx
