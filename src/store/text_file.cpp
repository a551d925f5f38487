/*
 * Loads a whole 8-bit text file into memory and hands it out as lines or blank-separated tokens. A
 * single position and line count are shared by readLine, readToken and skipLine, so the three
 * calls can be mixed on one reader. Beside the reader sit helpers that quote file text for error
 * messages, cut and made printable, and parsers that accept numbers in one fixed, locale-free
 * form.
 */
#include "store/text_file.h"

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace vx {

namespace {

std::string quoted(const std::string& path) {
    return "\"" + path + "\"";
}

// Gives "Cannot open file "path": reason", where the reason is the C library's text for err.
std::string systemError(const char* what, const std::string& path, int err) {
    return std::string(what) + " " + quoted(path) + ": " + std::strerror(err);
}

// Every byte up to and including the space counts as a blank: tab, CR, LF and other control bytes.
// The cast makes bytes 0x80 and up count as text rather than as negative chars below the space.
bool isBlank(char c) {
    return static_cast<unsigned char>(c) <= ' ';
}

// Only spaces and tabs are trimmed at the front; a CR is also trimmed at the back, so a number
// taken from a CR LF line still parses. Other control bytes stay and make the parse fail.
std::string_view trimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

Result<> LineReader::open(const std::string& path) {
    text_.clear();
    pos_ = 0;
    line_ = 1;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        const int err = errno;
        return failure(systemError("Cannot open file", path, err), err);
    }
    struct stat info {};
    // Only a regular file whose fstat succeeds is refused before reading; pipes and devices rely
    // on the check inside the loop.
    if (fstat(fileno(f), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > kMaxFileBytes) {
        std::fclose(f);
        return failure(systemError("Cannot read file", path, EFBIG), EFBIG);
    }
    char buffer[65536];
    int err = 0;
    for (;;) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text_.append(buffer, n);
        // The limit is checked after each chunk, so at most one 64 KiB buffer past kMaxFileBytes
        // is held before the read gives up.
        if (long(text_.size()) > kMaxFileBytes) {
            err = EFBIG;
            break;
        }
        // A short read ends the loop; ferror tells a read error from the end of the file, and EIO
        // is used when errno is zero.
        if (n < sizeof buffer) {
            if (std::ferror(f)) err = errno ? errno : EIO;
            break;
        }
    }
    std::fclose(f);
    if (err) {
        // The partial text is dropped, so after any failure eof() is true at once.
        text_.clear();
        return failure(systemError("Cannot read file", path, err), err);
    }
    return {};
}

bool LineReader::onlyBlanksLeft() const {
    for (size_t i = pos_; i < text_.size(); ++i)
        if (!isBlank(text_[i])) return false;
    return true;
}

std::string LineReader::readLine() {
    if (eof()) return {};
    const size_t nl = text_.find('\n', pos_);
    const size_t end = nl == std::string::npos ? text_.size() : nl;
    std::string line = text_.substr(pos_, end - pos_);
    // A CR is removed only when an LF follows it, so a last line that ends in a lone CR keeps it.
    if (nl != std::string::npos && !line.empty() && line.back() == '\r') line.pop_back();
    pos_ = nl == std::string::npos ? text_.size() : nl + 1;
    // The count rises even for a last line with no LF, so afterwards lineNumber is one past that
    // line.
    ++line_;
    return line;
}

bool LineReader::readToken(std::string& token) {
    token.clear();
    while (pos_ < text_.size() && isBlank(text_[pos_])) {
        if (text_[pos_] == '\n') ++line_;
        ++pos_;
    }
    if (eof()) return false;
    const size_t start = pos_;
    while (pos_ < text_.size() && !isBlank(text_[pos_])) ++pos_;
    token = text_.substr(start, pos_ - start);
    return true;
}

// Moves past the next LF and counts one line; at the end of the text the count still rises.
void LineReader::skipLine() {
    const size_t nl = text_.find('\n', pos_);
    pos_ = nl == std::string::npos ? text_.size() : nl + 1;
    ++line_;
}

namespace {

// text cut and made printable as both message forms show it; its whole length when it was cut.
std::string shownPart(std::string_view text, bool& cut) {
    size_t shown = text.size();
    // For example, text of 100 bytes is cut to 80 bytes, and the full length is shown afterwards.
    cut = shown > kQuotedTextLimit;
    if (cut) {
        shown = kQuotedTextLimit;
        // Not inside a UTF-8 sequence, should the text be one.
        for (int back = 0;
             back < 3 && shown > 0 && (static_cast<unsigned char>(text[shown]) & 0xC0) == 0x80;
             ++back)
            --shown;
    }
    std::string out;
    out.reserve(shown + 3);
    for (char c : text.substr(0, shown)) {
        const auto u = static_cast<unsigned char>(c);
        // Control bytes other than tab, and DEL, become "?"; bytes 0x80 and up are kept unchanged.
        out += (u < 0x20 && c != '\t') || u == 0x7F ? '?' : c;
    }
    if (cut) out += "...";
    return out;
}

std::string lengthNote(std::string_view text) {
    return " (" + std::to_string(text.size()) + " characters)";
}

} // namespace

std::string quotedForMessage(std::string_view text) {
    bool cut = false;
    std::string out = "\"" + shownPart(text, cut) + "\"";
    if (cut) out += lengthNote(text);
    return out;
}

std::string shortenedForMessage(std::string_view text) {
    bool cut = false;
    std::string out = shownPart(text, cut);
    if (cut) out += lengthNote(text);
    return out;
}

bool parseReal(std::string_view text, double& value) {
    std::string_view s = trimBlanks(text);
    // A leading "+" is dropped, but "+-" is refused, so the sign appears at most once.
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    // Check the form first: from_chars would also take "inf", "nan" and hexadecimal.
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) ++i, ++digits;
    }
    // A lone "." has no digits and fails, while "5." and ".5" pass. For example, " +1.5e3 " ends
    // up as "1.5e3" and gives 1500.
    if (digits == 0) return false;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
        size_t expDigits = 0;
        while (i < s.size() && isDigit(s[i])) ++i, ++expDigits;
        if (expDigits == 0) return false;
    }
    if (i != s.size()) return false;
    const std::string plain(s);
    double v = 0;
    auto [end, ec] = std::from_chars(plain.data(), plain.data() + plain.size(), v);
    // A value beyond double's range, such as "1e999", gives result_out_of_range and is refused
    // rather than read as infinity.
    if (ec != std::errc() || end != plain.data() + plain.size()) return false;
    value = v;
    return true;
}

bool parseInteger(std::string_view text, long long& value) {
    std::string_view s = trimBlanks(text);
    if (!s.empty() && s.front() == '+') {
        s.remove_prefix(1);
        if (!s.empty() && s.front() == '-') return false;
    }
    // An empty string is refused here. Values outside long long fail in from_chars; "12.5" fails
    // the end check because from_chars stops at the ".".
    if (s.empty() || (s.front() != '-' && !isDigit(s.front()))) return false;
    long long v = 0;
    auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
    if (ec != std::errc() || end != s.data() + s.size()) return false;
    value = v;
    return true;
}

} // namespace vx
