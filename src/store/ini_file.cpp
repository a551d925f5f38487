/*
 * Reads, edits and writes settings files made of sections of key=value lines, keeping comments,
 * blank lines and order so that a rewrite changes only what was written. load goes through
 * loadText, where a missing file gives an empty IniFile, and then parse, which splits the text
 * into sections, each holding Lines that are either keys or raw text. text() rebuilds the file
 * with CR LF endings, and save hands it to writeFileAtomically. Section and key names compare
 * without regard to ASCII case. storedForm and valueRead quote and unquote values, so leading or
 * trailing blanks and enclosing quotes survive a write and a read.
 */
#include "store/ini_file.h"

#include "store/atomic_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <sstream>

namespace vx {

namespace {

// 16 MiB; loadText refuses a larger file before reading any of it.
constexpr std::uintmax_t kMaxFileSize = 16u << 20; // far beyond any settings file

// Tables rather than comparisons: every character of every file passes through these.
constexpr std::array<bool, 256> kBlank = [] {
    std::array<bool, 256> t{};
    // Only these six ASCII characters count as blank; bytes of 128 and above never do, so trimming
    // never cuts into multi-byte UTF-8 text.
    for (unsigned char c : {' ', '\t', '\r', '\n', '\v', '\f'}) t[c] = true;
    return t;
}();

constexpr std::array<char, 256> kLower = [] {
    std::array<char, 256> t{};
    // Only 'A'..'Z' are mapped, so name comparison ignores ASCII case alone: "Probe" matches
    // "PROBE", but non-ASCII letters must match byte for byte.
    for (int i = 0; i < 256; ++i) t[size_t(i)] = char(i >= 'A' && i <= 'Z' ? i - 'A' + 'a' : i);
    return t;
}();

bool isBlank(char c) {
    return kBlank[static_cast<unsigned char>(c)];
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

char lower(char c) {
    return kLower[static_cast<unsigned char>(c)];
}

// FNV-1a of the name in lower case: names that compare equal hash alike.
uint64_t nameHash(std::string_view name) {
    uint64_t h = 14695981039346656037u;
    for (char c : name) {
        h ^= static_cast<unsigned char>(lower(c));
        h *= 1099511628211u;
    }
    return h;
}

bool sameName(std::string_view a, std::string_view b) {
    // Lowering never changes a length, so names of different lengths cannot match.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

bool quotedPair(std::string_view v) {
    // A single quote character alone is not a pair, and mixed quotes such as "a' are not either.
    return v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front();
}

std::string systemError(const std::string& what, const std::string& path, int err) {
    return what + " " + path + ": " + std::strerror(err);
}

// The reason names the step and the path; the error number goes with it.
Failure systemFailure(const std::string& what, const std::string& path, int err) {
    return failure(systemError(what, path, err), err);
}

} // namespace

Result<IniFile> IniFile::load(const std::string& path) {
    Result<std::optional<std::string>> text = loadText(path);
    // Only the reason is passed on from a read failure.
    if (!text) return Failure{text.reason()};
    return text.value() ? parse(*text.value()) : IniFile();
}

Result<std::optional<std::string>> IniFile::loadText(const std::string& path) {
    std::error_code ec;
    auto status = std::filesystem::status(path, ec);
    // Tested before ec, so a file that is not there reads as no file rather than as an error.
    if (status.type() == std::filesystem::file_type::not_found) return std::optional<std::string>();
    if (ec) return systemFailure("Cannot read", path, ec.value());
    // A folder at the path is refused with EISDIR as its error number.
    if (std::filesystem::is_directory(status)) return systemFailure("Cannot read", path, EISDIR);
    auto size = std::filesystem::file_size(path, ec);
    if (!ec && size > kMaxFileSize) return failure("Cannot read " + path + ": file too large");

    std::ifstream in(path, std::ios::binary);
    if (!in) return systemFailure("Cannot read", path, errno);
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad()) return systemFailure("Cannot read", path, errno);
    return std::optional<std::string>(text.str());
}

IniFile IniFile::parse(std::string_view text) {
    IniFile ini;
    // The headerless first section holds every line before the first header, and text() writes it
    // without one.
    ini.sections_.push_back(Section{});
    // Every leading byte-order mark: one left behind would hide the first line's section header
    // until the file is rewritten, when the next read strips it and the file means something else.
    while (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // The lines of each section are counted first, so that each section's table is made to size
    // and no line is moved again while the file is read.
    std::vector<size_t> counts{0};
    // The first pass must test for a header exactly as the second does (blanks skipped, then '['):
    // "a=1\n[x]\nb=2" gives counts {1, 1}, and a final "\n" adds no line.
    for (std::string_view rest = text; !rest.empty();) {
        const auto end = rest.find('\n');
        const std::string_view raw = rest.substr(0, end);
        rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
        size_t first = 0;
        while (first < raw.size() && isBlank(raw[first])) ++first;
        if (first < raw.size() && raw[first] == '[')
            counts.push_back(0);
        else
            ++counts.back();
    }
    ini.sections_.reserve(counts.size());
    ini.sections_.back().lines.reserve(counts.front());
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view raw = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // A CR before LF is dropped, so CR LF and LF files parse alike; text() adds CR LF back.
        if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);

        std::string_view t = trim(raw);
        if (!t.empty() && t.front() == '[') {
            auto close = t.find(']');
            Section s;
            // The name runs from '[' to the first ']' (or to the line's end), trimmed; anything
            // after ']' is not kept, so "[ Cell ] ; note" is written back as "[Cell]".
            s.name = std::string(
                trim(t.substr(1, close == std::string_view::npos ? t.npos : close - 1)));
            s.hasHeader = true;
            // counts[0] belongs to the headerless section, so the section about to be pushed has
            // the count at index sections_.size().
            s.lines.reserve(counts.at(ini.sections_.size()));
            ini.sections_.push_back(std::move(s));
            continue;
        }
        // Made in place: the table was made to size.
        Line& line = ini.sections_.back().lines.emplace_back();
        const auto eq = t.find('=');
        const std::string_view key =
            eq == std::string_view::npos ? std::string_view() : trim(t.substr(0, eq));
        // A line is a key only when it is not a ';' or '#' comment and has text before '='; "=5"
        // and comments stay raw, kept untrimmed so they are written back as they were.
        if (!t.empty() && t.front() != ';' && t.front() != '#' && !key.empty()) {
            line.isKey = true;
            line.key = key;
            // The value keeps its quotes here; valueRead removes one enclosing pair when it is
            // read.
            line.value = trim(t.substr(eq + 1));
        } else {
            line.raw = raw;
        }
    }
    return ini;
}

IniFile::Section* IniFile::findSection(std::string_view name) {
    // When a section name appears twice, only the first one is found; the headerless section is
    // never found.
    for (auto& s : sections_)
        if (s.hasHeader && sameName(s.name, name)) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(std::string_view name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

std::string lowerCaseName(std::string_view name) {
    std::string out(name);
    for (char& c : out) c = lower(c);
    return out;
}

std::string_view IniFile::valueRead(const Line& line) {
    std::string_view v = line.value;
    if (quotedPair(v)) v = v.substr(1, v.size() - 2);
    return v;
}

std::optional<std::string> IniFile::read(std::string_view section, std::string_view key) const {
    const Section* s = findSection(section);
    if (!s) return std::nullopt;
    for (const auto& line : s->lines)
        if (line.isKey && sameName(line.key, key)) return std::string(valueRead(line));
    return std::nullopt;
}

// Blanks at either end and enclosing quotes would be lost on reading, so such values are quoted.
std::optional<std::string> IniFile::storedForm(std::string_view value) {
    // A line break or NUL could not be written back as one line of the file.
    if (value.find('\r') != value.npos || value.find('\n') != value.npos ||
        value.find('\0') != value.npos)
        return std::nullopt;
    // " a" is stored as "\" a\"" and reads back as " a"; "\"x\"" is stored as "\"\"x\"\"", so
    // reading strips one pair and gives "\"x\"" back.
    if (!value.empty() && (isBlank(value.front()) || isBlank(value.back()) || quotedPair(value)))
        return "\"" + std::string(value) + "\"";
    return std::string(value);
}

namespace {
const char* const kUnstorableValue = "a settings value cannot hold a line break or NUL";
}

Result<> IniFile::write(std::string_view section, std::string_view key, std::string_view value) {
    std::optional<std::string> stored = storedForm(value);
    if (!stored) return failure(kUnstorableValue);
    Section* s = findSection(section);
    if (!s) {
        // Keeps the layout parse makes, with a headerless section first.
        if (sections_.empty()) sections_.push_back(Section{});
        sections_.push_back(Section{std::string(section), true, {}});
        // Taken after push_back, which may move the sections.
        s = &sections_.back();
    }
    for (auto& line : s->lines) {
        if (line.isKey && sameName(line.key, key)) {
            // Replaced in place, so the key keeps its position and any neighbouring comments.
            line.value = std::move(*stored);
            return {};
        }
    }
    // Before any trailing blank lines, so the gap between sections stays where it was.
    auto at = s->lines.end();
    // For a section of key a followed by two blank lines, the new key goes right after a.
    while (at != s->lines.begin() && !std::prev(at)->isKey && trim(std::prev(at)->raw).empty())
        --at;
    s->lines.insert(at, Line{true, std::string(key), std::move(*stored), {}});
    return {};
}

Result<> IniFile::writeSection(std::string_view section,
                               const std::vector<std::pair<std::string, std::string>>& keys) {
    // Every value is checked before anything changes.
    const Section* existing = findSection(section);
    std::vector<Line> lines;
    lines.reserve(keys.size() + (existing ? existing->lines.size() : 0));
    for (const auto& [k, v] : keys) {
        Line& line = lines.emplace_back();
        line.isKey = true;
        line.key = k;
        std::optional<std::string> stored = storedForm(v);
        // Returns before the section is looked up or created, so a bad value leaves the file as it
        // was.
        if (!stored) return failure(kUnstorableValue);
        line.value = std::move(*stored);
    }
    Section* s = findSection(section);
    if (!s) {
        if (sections_.empty()) sections_.push_back(Section{});
        sections_.push_back(Section{std::string(section), true, {}});
        s = &sections_.back();
    }
    // A section this program wrote holds the keys in this order, so the next one is tried first;
    // otherwise the keys are looked up by the hash of their names.
    size_t next = 0;
    std::vector<std::pair<uint64_t, size_t>> byHash; // hash, index in keys; made when needed
    // Drops every old key line whose name is among keys, duplicates included. The in-order test
    // costs one comparison per line; otherwise the sorted hashes are searched, and sameName
    // settles hash collisions.
    auto isOurs = [&](const std::string& key) {
        if (next < keys.size() && sameName(keys[next].first, key)) {
            ++next;
            return true;
        }
        if (byHash.empty()) {
            byHash.reserve(keys.size());
            for (size_t i = 0; i < keys.size(); ++i)
                byHash.emplace_back(nameHash(keys[i].first), i);
            std::sort(byHash.begin(), byHash.end());
        }
        const uint64_t h = nameHash(key);
        // The pair {h, 0} sorts before every entry with hash h, so the scan starts at the first
        // one.
        for (auto at = std::lower_bound(byHash.begin(), byHash.end(), std::pair{h, size_t(0)});
             at != byHash.end() && at->first == h; ++at)
            if (sameName(keys[at->second].first, key)) return true;
        return false;
    };
    for (auto& old : s->lines)
        if (!old.isKey || !isOurs(old.key)) lines.push_back(std::move(old));
    s->lines = std::move(lines);
    return {};
}

std::string IniFile::text() const {
    std::string out;
    for (const auto& s : sections_) {
        if (s.hasHeader) {
            out += '[';
            out += s.name;
            out += "]\r\n";
        }
        for (const auto& line : s.lines) {
            // A key with an empty value is written as "key=".
            if (line.isKey) {
                out += line.key;
                out += '=';
                out += line.value;
            } else {
                out += line.raw;
            }
            out += "\r\n";
        }
    }
    return out;
}

Result<> IniFile::save(const std::string& path) const {
    if (Result<> written = writeFileAtomically(path, text()); !written)
        return systemFailure("Cannot write", path, written.systemError());
    return {};
}

std::optional<int64_t> parseProfileInteger(std::string_view text) {
    std::string_view t = trim(text);
    bool negative = false;
    if (!t.empty() && (t.front() == '+' || t.front() == '-')) {
        negative = t.front() == '-';
        t.remove_prefix(1);
    }
    int base = 10;
    // "0x" alone has only two characters, stays base 10 and fails; "-0x10" gives -16.
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        t.remove_prefix(2);
    }
    // A second sign, as in "--5" or "0x-5", is refused here, because from_chars would not see the
    // first one.
    if (t.empty() || t.front() == '+' || t.front() == '-') return std::nullopt;
    uint64_t magnitude = 0;
    auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), magnitude, base);
    if (ec != std::errc() || end != t.data() + t.size()) return std::nullopt;
    constexpr uint64_t kMax = uint64_t(std::numeric_limits<int64_t>::max());
    // A negative number may reach one past INT64_MAX: "-9223372036854775808" gives INT64_MIN.
    if (magnitude > kMax + (negative ? 1 : 0)) return std::nullopt;
    if (negative)
        return magnitude == kMax + 1 ? std::numeric_limits<int64_t>::min() : -int64_t(magnitude);
    return int64_t(magnitude);
}

std::optional<double> parseProfileReal(std::string_view text) {
    std::string t(trim(text));
    // A comma is read as the point only when there is no point and exactly one comma: "2,5" gives
    // 2.5, while "1,000,5" fails.
    if (t.find('.') == std::string::npos) {
        auto comma = t.find(',');
        if (comma != std::string::npos && t.find(',', comma + 1) == std::string::npos)
            t[comma] = '.';
    }
    std::string_view v = t;
    bool negative = false;
    if (!v.empty() && (v.front() == '+' || v.front() == '-')) {
        negative = v.front() == '-';
        v.remove_prefix(1);
    }
    // Only digits and a point may start the number: no "inf", "nan" or hexadecimal reals.
    if (v.empty() || !((v.front() >= '0' && v.front() <= '9') || v.front() == '.'))
        return std::nullopt;
    double value = 0;
    auto [end, ec] =
        std::from_chars(v.data(), v.data() + v.size(), value, std::chars_format::general);
    // Overflow shows as an error code from from_chars; trailing text such as "5 V" fails the end
    // test.
    if (ec != std::errc() || end != v.data() + v.size() || !std::isfinite(value))
        return std::nullopt;
    // The sign is applied afterwards because from_chars takes no leading '+'; "-.5" gives -0.5.
    return negative ? -value : value;
}

} // namespace vx
