#pragma once

#include "store/atomic_file.h"

#include <cstddef>
#include <string>
#include <string_view>

namespace vx {

// Collects the lines of a text file in memory, each ended with CR LF, for writeFileAtomically.
class TextWriter {
public:
    void line(std::string_view text) {
        text_ += text;
        text_ += "\r\n";
    }
    const std::string& text() const { return text_; }

private:
    std::string text_;
};

// Reads an 8-bit text file line by line; lines end in CR LF or LF (a lone CR is kept as text).
class LineReader {
public:
    LineReader() = default;
    explicit LineReader(std::string content) : text_(std::move(content)) {}

    // Loads the whole file. A file larger than kMaxFileBytes is refused, before it is read when its
    // size is known.
    Result<> open(const std::string& path);
    // Files this program reads are small; anything this large was picked by mistake.
    static constexpr long kMaxFileBytes = 64L * 1024 * 1024;

    bool eof() const { return pos_ >= text_.size(); }
    // True when only blanks and line ends remain.
    bool onlyBlanksLeft() const;
    // The next line without its line end; an empty string at the end of the file.
    std::string readLine();
    // 1-based number of the line the next read starts in.
    size_t lineNumber() const { return line_; }

    // Token reading, as a text file's number reads work: blanks and line ends before the token are
    // skipped; the token runs up to the next blank or line end. False at the end of the file.
    [[nodiscard]] bool readToken(std::string& token);
    // Skips the rest of the current line and its line end.
    void skipLine();

    // A place in the file to come back to, so a reader can look ahead.
    struct Mark {
        size_t pos = 0;
        size_t line = 1;
    };
    Mark mark() const { return {pos_, line_}; }
    void reset(Mark m) {
        pos_ = m.pos;
        line_ = m.line;
    }

private:
    std::string text_;
    size_t pos_ = 0;
    size_t line_ = 1;
};

// Text read from a file, quoted for a message that names it: in double quotes, with control
// characters (line breaks, escapes) shown as "?" so the message stays one harmless line, and cut
// to its first kQuotedTextLimit characters with "..." and its whole length when longer:
// "xxxx...xxx..." (1048576 characters). Every reader that quotes its input in an error uses it.
constexpr size_t kQuotedTextLimit = 80;
std::string quotedForMessage(std::string_view text);
// The same without the quotes, for a value the message shows bare: xxxx...xxx... (1048576
// characters).
std::string shortenedForMessage(std::string_view text);

// Decimal numbers as the files hold them: optional sign, digits with an optional ".", optional
// exponent; "." whatever the locale. Blanks around the number are allowed. False when the text is
// not such a number or is out of range.
[[nodiscard]] bool parseReal(std::string_view text, double& value);
[[nodiscard]] bool parseInteger(std::string_view text, long long& value);

} // namespace vx
