/*
 * Reads, checks, writes and generates test plans kept as line-oriented UTF-8 text. readTestPlan
 * loads the bytes with readPlanFile, which caps their size, and hands them to PlanParser.
 * PlanParser takes one line at a time and tracks the header keys, the open step and any open
 * inline setup block; every failure names a file line. On the way out, writeTestPlan runs
 * checkTestPlan, which refuses what the parser would not read back equal, then testPlanText, then
 * the atomic writer. generateTestPlan builds plans from orientations and levels, while
 * stepSetupPath and applyStepOverrides serve a step being run.
 */
#include "store/test_plan.h"

#include "store/atomic_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>

namespace vx {

namespace {

constexpr std::string_view kFormatName = "Veltrix3 test plan";
constexpr std::string_view kInlineSetupWord = "inline";

// The index of each name is the Modulation value it names, so modulationName and
// parseModulationName both depend on this order.
constexpr std::array<const char*, kModulationCount> kModulationNames = {
    "None", "1 Hz Pulse", "20 Hz Pulse", "200 Hz Pulse", "1 KHz AM"};

// The axes and the faces of the presets, in kOrientationPresets' order.
constexpr size_t kAxisPresets = 3;

// Strips only spaces and tabs, nothing else: " \tX \t" becomes "X".
std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

char lowerAscii(char c) {
    // Folds only A to Z, so the bytes of multi-byte UTF-8 characters never change and
    // sameIgnoringCase ignores case for ASCII letters only.
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

bool sameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lowerAscii(x) == lowerAscii(y);
           });
}

std::string lowerCase(std::string text) {
    for (char& c : text) c = lowerAscii(c);
    return text;
}

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    // C0 controls and DEL; tab is among them, so callers that allow tabs exclude it themselves.
    return u < 0x20 || u == 0x7f;
}

bool hasControl(std::string_view text) {
    return std::any_of(text.begin(), text.end(), isControl);
}

// Whether text is well-formed UTF-8: no stray continuation byte, no overlong form, no surrogate,
// nothing above U+10FFFF.
bool isUtf8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const auto b = static_cast<unsigned char>(text[i]);
        size_t more = 0;
        uint32_t cp = 0;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xc2 && b <= 0xdf) {
            more = 1;
            cp = b & 0x1f;
        } else if (b >= 0xe0 && b <= 0xef) {
            more = 2;
            cp = b & 0x0f;
        } else if (b >= 0xf0 && b <= 0xf4) {
            more = 3;
            cp = b & 0x07;
        } else {
            return false;
        }
        // The continuation bytes must all lie after i: a three-byte lead with only two bytes left
        // gives 2 <= 2 and is refused.
        if (text.size() - i <= more) return false;
        for (size_t k = 1; k <= more; ++k) {
            const auto c = static_cast<unsigned char>(text[i + k]);
            if ((c & 0xc0) != 0x80) return false;
            cp = (cp << 6) | (c & 0x3f);
        }
        // Two-byte forms need no test here because leads from 0xc2 already give at least 0x80; E0
        // 80 80 decodes to 0, below 0x800, and is overlong.
        const bool overlong = (more == 2 && cp < 0x800) || (more == 3 && cp < 0x10000);
        if (overlong || (cp >= 0xd800 && cp <= 0xdfff) || cp > 0x10ffff) return false;
        i += more + 1;
    }
    return true;
}

// The lines of a text, each without its line end (LF, or CR LF); a last line without one counts.
std::vector<std::string_view> splitLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t start = 0;
    // Empty text gives no lines, and a final LF adds no empty line: "a\r\nb\n" gives "a" and "b".
    // A CR ending the last unterminated line is dropped as well.
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        start = next;
    }
    return lines;
}

// "3", "2.5", "0.100000001": the shortest text that reads back as the same float.
std::string levelText(float level) {
    char text[32];
    // With no format given, std::to_chars writes the shortest text that std::from_chars reads back
    // as the same float.
    const auto [end, ec] = std::to_chars(text, text + sizeof text, level);
    return ec == std::errc() ? std::string(text, end) : std::string("0");
}

// A level as the file holds it: a number, "V/m" after it allowed. Empty when it is one a plan
// takes; else why not.
std::string levelProblem(std::string_view value, float& level) {
    // "12.5 v/m" loses its unit with case ignored, then its blanks, leaving "12.5".
    std::string_view number = trimmed(value);
    if (number.size() >= 3 && sameIgnoringCase(number.substr(number.size() - 3), "V/m"))
        number = trimmed(number.substr(0, number.size() - 3));
    double checked = 0;
    const bool isNumber = parseReal(number, checked);
    // The form is checked; the float is read from the text itself, so that the shortest text
    // written for a float reads back as that very float.
    if (isNumber && !number.empty() && number.front() == '+') number.remove_prefix(1);
    float v = 0;
    if (isNumber) {
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), v);
        // A read that fails or leaves text behind gives 0, which the next test refuses.
        if (ec != std::errc() || end != number.data() + number.size()) v = 0;
    }
    // !(v > 0) refuses NaN as well as 0 and negative values.
    if (!isNumber || !(v > 0))
        return "Level must be a number of V/m greater than 0, not " + quotedForMessage(value);
    if (v > kMaxPlanLevel)
        return "Level " + levelText(v) + " V/m is above " + levelText(kMaxPlanLevel) +
               " V/m, the most any cell takes";
    // level is written only on success; on failure the caller's variable keeps what it held.
    level = v;
    return {};
}

std::string modulationChoices() {
    std::string text;
    for (size_t i = 0; i < kModulationNames.size(); ++i) {
        // Commas between names and "or" before the last: "None, 1 Hz Pulse, 20 Hz Pulse, 200 Hz
        // Pulse or 1 KHz AM".
        if (i) text += i + 1 < kModulationNames.size() ? ", " : " or ";
        text += kModulationNames[i];
    }
    return text;
}

std::string lineText(size_t line) {
    return "line " + std::to_string(line) + ": ";
}

// Why an inline setup (the block's lines, each ended) cannot be read, and the block line (from 1)
// that stopped it; empty when it reads.
std::string inlineSetupProblem(const std::string& text, size_t& failingLine) {
    // The block is read into a throwaway setup and mode; only whether readSetupBlock succeeds
    // counts.
    LineReader in(text);
    TestSetup setup;
    TestMode mode = TestMode::Standard;
    const Result<> read = readSetupBlock(in, setup, mode);
    if (read) return {};
    // The failing block line is taken as the reader's line number less one, never below 1.
    failingLine = in.lineNumber() > 1 ? in.lineNumber() - 1 : 1;
    return read.reason();
}

// One plan file read line by line; the first line that cannot be taken ends the read.
class PlanParser {
public:
    Result<TestPlan> parse(std::string_view text) {
        // Some editors on Windows begin a UTF-8 file with a byte order mark.
        if (text.substr(0, 3) == "\xef\xbb\xbf") text.remove_prefix(3);
        const std::vector<std::string_view> lines = splitLines(text);
        // line_ is the one-based file line of the line being taken; takeLine and the close methods
        // read it and may move it.
        for (size_t i = 0; i < lines.size(); ++i) {
            // A problem found later than its line (a step or an inline setup left incomplete)
            // moves line_ to the line it names.
            line_ = i + 1;
            if (std::string problem = takeLine(lines[i]); !problem.empty())
                return failure(lineText(line_) + problem);
        }
        const size_t last = std::max<size_t>(lines.size(), 1);
        line_ = last;
        // A file of only blanks and comments ends here without ever seeing the format line.
        if (!formatSeen_)
            return failure(lineText(1) + "not a plan file: its first line must be \"" +
                           kTestPlanFormatLine + "\"");
        // Closes the last step and any inline block still open, since no later line is left to
        // close them.
        if (std::string problem = closeStep(); !problem.empty())
            return failure(lineText(line_) + problem);
        // Header gaps are reported before "no step", so a file with a format line alone names its
        // missing Title first.
        if (std::string problem = headerProblem(); !problem.empty())
            return failure(lineText(last) + problem);
        if (plan_.steps.empty()) return failure(lineText(last) + "the plan has no step");
        return plan_;
    }

private:
    // The enumerators must keep kKeys' order, because closeStep indexes stepSeen_ and kKeys by
    // size_t(Key).
    enum class Key { Title, Eut, Criterion, Setup, Orientation, Level, Modulation, Instruction };
    struct KeyName {
        Key key;
        const char* name;
        bool inStep;
    };
    // inStep false marks a header key, which keyLine accepts only before Step 1; inStep true marks
    // a key accepted only inside a step.
    static constexpr KeyName kKeys[] = {{Key::Title, "Title", false},
                                        {Key::Eut, "EUT", false},
                                        {Key::Criterion, "Criterion", false},
                                        {Key::Setup, "Setup", true},
                                        {Key::Orientation, "Orientation", true},
                                        {Key::Level, "Level", true},
                                        {Key::Modulation, "Modulation", true},
                                        {Key::Instruction, "Instruction", true}};
    static constexpr size_t kKeyCount = std::size(kKeys);

    std::string takeLine(std::string_view raw) {
        // UTF-8 is checked first, so even a comment must be UTF-8; comments and blank lines then
        // return before the control check, and neither closes an inline block.
        if (!isUtf8(raw)) return "not UTF-8 text";
        // Blanks before a line's text are indentation; those after it belong to its value.
        std::string_view body = raw;
        while (!body.empty() && (body.front() == ' ' || body.front() == '\t'))
            body.remove_prefix(1);
        if (trimmed(body).empty() || body.front() == '#') return {};
        // Tabs may stand anywhere in a line; any other control character refuses it.
        if (std::any_of(raw.begin(), raw.end(), [](char c) { return c != '\t' && isControl(c); }))
            return "a control character in the line";
        // Until the format line is seen, every line that is not blank or a comment must be that
        // line.
        if (!formatSeen_) return formatLine(trimmed(body));
        // A "|" line, indented or not, goes to the open block and never closes it.
        if (body.front() == '|') return setupLine(body.substr(1));
        // Any other line ends an inline setup.
        if (std::string problem = closeBlock(); !problem.empty()) return problem;
        if (isStepLine(body)) return stepLine(trimmed(body));
        return keyLine(body);
    }

    std::string formatLine(std::string_view body) {
        if (body == kTestPlanFormatLine) {
            formatSeen_ = true;
            return {};
        }
        const std::string_view prefix = kFormatName;
        // The version message needs the name, one blank and at least one character after it, as in
        // "Veltrix3 test plan 2".
        if (body.size() > prefix.size() + 1 && body.substr(0, prefix.size()) == prefix &&
            body[prefix.size()] == ' ')
            return "a plan file of format version " +
                   shortenedForMessage(body.substr(prefix.size() + 1)) + "; this program reads \"" +
                   kTestPlanFormatLine + "\"";
        return std::string("not a plan file: its first line must be \"") + kTestPlanFormatLine +
               "\", not " + quotedForMessage(body);
    }

    std::string setupLine(std::string_view rest) {
        if (!blockOpen_) return "a setup line (\"| ...\") with no \"Setup: inline\" before it";
        // The line after the last one a block takes is refused here, not when the block closes.
        if (blockLines_.size() >= size_t(kSetupBlockLines))
            return "the inline setup has more than its " + std::to_string(kSetupBlockLines) +
                   " lines";
        // Only one blank after "|" is dropped, the one testPlanText writes; further blanks stay in
        // the setup line.
        if (!rest.empty() && rest.front() == ' ') rest.remove_prefix(1);
        blockLines_.push_back(line_);
        blockText_.append(rest);
        // Each block line is ended with CR LF, the form inlineSetup holds and stepProblem checks.
        blockText_ += "\r\n";
        return {};
    }

    std::string closeBlock() {
        if (!blockOpen_) return {};
        // Cleared before any check, so a later closeStep does not check the same block again.
        blockOpen_ = false;
        if (blockLines_.size() < size_t(kSetupBlockLines)) {
            // A short block is reported on its "Setup: inline" line.
            line_ = blockStart_;
            return "the inline setup of step " + std::to_string(plan_.steps.size()) + " (line " +
                   std::to_string(blockStart_) + ") has " + std::to_string(blockLines_.size()) +
                   " of its " + std::to_string(kSetupBlockLines) + " lines";
        }
        size_t failing = 0;
        if (std::string problem = inlineSetupProblem(blockText_, failing); !problem.empty()) {
            // Named by the plan file's line, so the operator finds it.
            line_ = blockLines_[std::min(failing, blockLines_.size()) - 1];
            return "the inline setup's line " + std::to_string(failing) +
                   " cannot be read: " + problem;
        }
        // Setup is refused outside a step, so a step exists here. blockText_ is cleared after the
        // move because a moved-from string holds no promised value.
        plan_.steps.back().inlineSetup = std::move(blockText_);
        blockText_.clear();
        return {};
    }

    static bool isStepLine(std::string_view body) {
        // Takes "step 2", "STEP\t3" and a bare "Step", which stepLine then refuses; "Steps: x" is
        // not a step line and is read as a key.
        return body.size() >= 4 && sameIgnoringCase(body.substr(0, 4), "Step") &&
               (body.size() == 4 || body[4] == ' ' || body[4] == '\t');
    }

    std::string stepLine(std::string_view body) {
        // The previous step is closed and the header checked before a new step opens; every header
        // key must therefore come before Step 1.
        if (std::string problem = closeStep(); !problem.empty()) return problem;
        if (std::string problem = headerProblem(); !problem.empty()) return problem;
        const std::string_view number = trimmed(body.substr(4));
        const std::string due = std::to_string(plan_.steps.size() + 1);
        // At most nine digits keeps std::stoul in range. Leading zeros pass, so "Step 02" opens
        // step 2.
        const bool digits =
            !number.empty() && number.size() <= 9 &&
            std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
        if (!digits)
            return "a step opens with \"Step\" and its number, not " + quotedForMessage(body);
        // Steps must run 1, 2, 3 with no number skipped or repeated.
        if (std::stoul(std::string(number)) != plan_.steps.size() + 1)
            return "Step " + std::string(number) + " where Step " + due + " was due";
        plan_.steps.emplace_back();
        stepStart_ = line_;
        // Keys seen in the previous step no longer count as duplicates.
        stepSeen_ = {};
        return {};
    }

    std::string keyLine(std::string_view body) {
        // The first colon splits the line, so "Instruction: Note: hold" keeps "Note: hold" as its
        // value.
        const size_t colon = body.find(':');
        if (colon == std::string_view::npos)
            return "not a plan line: " + quotedForMessage(body) +
                   " (a line is \"Key: value\", \"Step N\", a setup line \"| ...\" or a "
                   "comment \"# ...\")";
        const std::string_view name = trimmed(body.substr(0, colon));
        std::string_view value = body.substr(colon + 1);
        // One blank after the colon belongs to the form; any more belong to the value.
        if (!value.empty() && value.front() == ' ') value.remove_prefix(1);
        size_t k = 0;
        while (k < kKeyCount && !sameIgnoringCase(name, kKeys[k].name)) ++k;
        if (k == kKeyCount) return "unknown key " + quotedForMessage(name);
        const KeyName& key = kKeys[k];
        const bool inStep = !plan_.steps.empty();
        if (key.inStep && !inStep)
            return std::string(key.name) + " belongs to a step: \"Step 1\" comes before it";
        if (!key.inStep && inStep) return std::string(key.name) + " belongs before the first step";
        // Points into the header table or the open step's table, so a duplicate reports the line
        // where the key was first given.
        size_t& seen = key.inStep ? stepSeen_[k] : headerSeen_[k];
        if (seen)
            return std::string(key.name) + " given twice" +
                   (key.inStep ? " in step " + std::to_string(plan_.steps.size()) : "") +
                   " (first on line " + std::to_string(seen) + ")";
        seen = line_;
        // hasControl counts tabs as well, so a value may not hold a tab even though the line check
        // allows one.
        if (hasControl(value)) return std::string(key.name) + " holds a control character";
        return takeValue(key.key, key.name, value);
    }

    std::string takeValue(Key key, const char* name, std::string_view value) {
        // Null only before Step 1, and keyLine refuses every step key there, so no step case reads
        // a null step.
        PlanStep* step = plan_.steps.empty() ? nullptr : &plan_.steps.back();
        switch (key) {
        case Key::Title:
            plan_.title = value;
            return {};
        case Key::Eut:
            plan_.eut = value;
            return {};
        case Key::Criterion:
            plan_.criterion = value;
            return {};
        case Key::Setup:
            if (trimmed(value).empty())
                return "Setup needs a setup file (.STP), or \"inline\" and the setup's lines";
            // Only the exact lowercase word opens a block: "Inline" is stored as a setup file
            // name.
            if (trimmed(value) == kInlineSetupWord) {
                blockOpen_ = true;
                blockStart_ = line_;
                blockLines_.clear();
                blockText_.clear();
            } else {
                // The value is stored untrimmed, so blanks after the file name stay in it.
                step->setupFile = value;
            }
            return {};
        case Key::Orientation:
            if (trimmed(value).empty()) return "Orientation needs a text (X, Y, Z, Front, ...)";
            step->orientation = value;
            return {};
        case Key::Level: {
            float level = 0;
            if (std::string problem = levelProblem(value, level); !problem.empty()) return problem;
            step->level = level;
            return {};
        }
        case Key::Modulation: {
            const std::optional<Modulation> modulation = parseModulationName(value);
            if (!modulation)
                return "unknown modulation " + quotedForMessage(value) + ": it is one of " +
                       modulationChoices();
            step->modulation = modulation;
            return {};
        }
        case Key::Instruction:
            step->instruction = value;
            return {};
        }
        // Reached only with a Key outside the enumerators.
        return "unknown key " + quotedForMessage(name);
    }

    // A step is whole once it has its setup and its orientation; the message names its line.
    std::string closeStep() {
        // A bad inline block is reported before any missing key; a Setup line counts as given even
        // when it opened a block.
        if (std::string problem = closeBlock(); !problem.empty()) return problem;
        if (plan_.steps.empty()) return {};
        const std::string which = "step " + std::to_string(plan_.steps.size());
        for (Key needed : {Key::Setup, Key::Orientation}) {
            if (stepSeen_[size_t(needed)]) continue;
            // The missing-key message points at the step's "Step N" line.
            line_ = stepStart_;
            return which + " has no " + kKeys[size_t(needed)].name + " line";
        }
        return {};
    }

    std::string headerProblem() const {
        // The first missing header key is reported, in Title, EUT, Criterion order.
        for (size_t k = 0; k < kKeyCount; ++k)
            if (!kKeys[k].inStep && !headerSeen_[k])
                return std::string("the plan has no ") + kKeys[k].name + " line before its steps";
        return {};
    }

    TestPlan plan_;
    size_t line_ = 0;
    bool formatSeen_ = false;
    // The line each key was given on, 0 when not yet: the header's, and the open step's.
    std::array<size_t, kKeyCount> headerSeen_{};
    std::array<size_t, kKeyCount> stepSeen_{};
    // File line of the open step's "Step N", used when the step proves incomplete.
    size_t stepStart_ = 0;
    bool blockOpen_ = false;
    size_t blockStart_ = 0;
    // blockText_ below accumulates the block's lines, each ended with CR LF, until closeBlock
    // checks it.
    std::vector<size_t> blockLines_; // the plan file's line of each block line
    std::string blockText_;
};

// Why value cannot stand in the file as a single line that reads back as it is.
std::string valueProblem(std::string_view value) {
    if (!isUtf8(value)) return "is not UTF-8 text";
    // CR and LF are control characters too, but a line break gets its own message.
    if (value.find_first_of("\r\n") != std::string_view::npos) return "holds a line break";
    if (hasControl(value)) return "holds a control character";
    return {};
}

std::string stepProblem(const PlanStep& step) {
    for (const auto& [name, value] : {std::pair{"Setup", &step.setupFile},
                                      {"Orientation", &step.orientation},
                                      {"Instruction", &step.instruction}})
        if (std::string problem = valueProblem(*value); !problem.empty())
            return std::string(name) + " " + problem;
    // Exactly one of the two must be set, which is the condition testPlanText relies on to choose
    // its form.
    if (step.setupFile.empty() == step.inlineSetup.empty())
        return step.setupFile.empty() ? "has no setup: a setup file or an inline setup"
                                      : "has both a setup file and an inline setup";
    // A file name of blanks would read back as an empty Setup, which the parser refuses.
    if (!step.setupFile.empty() && trimmed(step.setupFile).empty()) return "Setup is blank";
    // Written out, this file name would read back as an inline block.
    if (trimmed(step.setupFile) == kInlineSetupWord)
        return "Setup names a file \"inline\", the word for an inline setup: write ./inline";
    if (trimmed(step.orientation).empty()) return "Orientation is empty";
    if (step.level) {
        float level = 0;
        // The level is checked through the text it would be written as, so the same rules apply as
        // in reading: at most kMaxPlanLevel and above 0.
        if (std::string problem = levelProblem(levelText(*step.level), level); !problem.empty())
            return problem;
    }
    // A value outside the names would be written with an empty name that parseModulationName does
    // not read.
    if (step.modulation && uint8_t(*step.modulation) >= kModulationCount)
        return "Modulation " + std::to_string(uint8_t(*step.modulation)) + " is none of " +
               modulationChoices();
    if (!step.inlineSetup.empty()) {
        const std::vector<std::string_view> lines = splitLines(step.inlineSetup);
        // splitLines drops line ends, so the end of the last line is checked on its own.
        const bool ended = step.inlineSetup.back() == '\n';
        if (lines.size() != size_t(kSetupBlockLines) || !ended)
            return "its inline setup is not the " + std::to_string(kSetupBlockLines) +
                   " lines of a setup block";
        // A setup file's lines may hold tabs as blanks; nothing else that is not text.
        const auto controlButTab = [](char c) { return c != '\t' && isControl(c); };
        for (std::string_view line : lines)
            if (!isUtf8(line) || std::any_of(line.begin(), line.end(), controlButTab))
                return "its inline setup holds a control character or text that is not UTF-8";
        size_t failing = 0;
        if (std::string problem = inlineSetupProblem(step.inlineSetup, failing); !problem.empty())
            return "its inline setup cannot be read: " + problem;
    }
    return {};
}

} // namespace

Result<std::string> readPlanFile(const std::string& path) {
    const std::string quoted = "\"" + path + "\"";
    // Binary mode hands the bytes over unchanged, CR included, for the parser to deal with.
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) {
        // errno is copied before any other call can change it.
        const int err = errno;
        return failure("Cannot open plan file " + quoted + ": " + std::strerror(err), err);
    }
    struct stat info {};
    std::string problem;
    // A failed fstat is passed over; the read loop still enforces the size cap.
    if (fstat(fileno(f), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            problem = "it is a folder";
        else if (S_ISREG(info.st_mode) && info.st_size > kMaxTestPlanFileBytes)
            problem = "it is larger than a plan file can be (" +
                      std::to_string(kMaxTestPlanFileBytes / (1024 * 1024)) + " MiB)";
    }
    std::string text;
    int err = 0;
    char buffer[65536];
    while (problem.empty()) {
        const size_t n = std::fread(buffer, 1, sizeof buffer, f);
        text.append(buffer, n);
        // A pipe or a device says nothing of its size beforehand.
        if (long(text.size()) > kMaxTestPlanFileBytes) {
            problem = "it is larger than a plan file can be (" +
                      std::to_string(kMaxTestPlanFileBytes / (1024 * 1024)) + " MiB)";
        } else if (n < sizeof buffer) {
            if (std::ferror(f)) {
                // EIO stands in when the failing read left errno unset.
                err = errno ? errno : EIO;
                problem = std::strerror(err);
            }
            break;
        }
    }
    std::fclose(f);
    if (!problem.empty()) return failure("Cannot read plan file " + quoted + ": " + problem, err);
    return text;
}

std::string modulationName(Modulation modulation) {
    const auto index = size_t(modulation);
    // A value outside the names gives an empty string.
    return index < kModulationNames.size() ? kModulationNames[index] : std::string();
}

std::optional<Modulation> parseModulationName(std::string_view text) {
    // Blanks around the name and letter case are ignored: " 1 khz am" gives Modulation 4.
    const std::string_view name = trimmed(text);
    for (size_t i = 0; i < kModulationNames.size(); ++i)
        if (sameIgnoringCase(name, kModulationNames[i])) return Modulation(uint8_t(i));
    return std::nullopt;
}

Result<float> parsePlanLevel(std::string_view text) {
    float level = 0;
    if (std::string problem = levelProblem(text, level); !problem.empty()) return failure(problem);
    return level;
}

Result<> checkTestPlan(const TestPlan& plan) {
    // Header values may be empty, since testPlanText writes them as "Key:" and the parser takes an
    // empty value; they only have to be single lines of text.
    for (const auto& [name, value] :
         {std::pair{"Title", &plan.title}, {"EUT", &plan.eut}, {"Criterion", &plan.criterion}})
        if (std::string problem = valueProblem(*value); !problem.empty())
            return failure(std::string(name) + " " + problem);
    if (plan.steps.empty()) return failure("the plan has no step");
    for (size_t i = 0; i < plan.steps.size(); ++i)
        if (std::string problem = stepProblem(plan.steps[i]); !problem.empty())
            return failure("Step " + std::to_string(i + 1) + ": " + problem);
    return {};
}

std::string testPlanText(const TestPlan& plan) {
    std::string text;
    const auto line = [&](std::string_view key, std::string_view value) {
        text.append(key);
        // An empty value is written as "Key:" with no blank after it; the parser drops exactly one
        // blank, so any leading blanks in a value survive.
        text += value.empty() ? ":" : ": ";
        text.append(value);
        text += '\n';
    };
    text += kTestPlanFormatLine;
    text += '\n';
    line("Title", plan.title);
    line("EUT", plan.eut);
    line("Criterion", plan.criterion);
    for (size_t i = 0; i < plan.steps.size(); ++i) {
        const PlanStep& step = plan.steps[i];
        // The blank line before each step is skipped by the parser.
        text += "\nStep " + std::to_string(i + 1) + "\n";
        // checkTestPlan guarantees exactly one setup form; an empty file name selects the inline
        // form.
        if (step.setupFile.empty()) {
            line("Setup", kInlineSetupWord);
            for (std::string_view setupLine : splitLines(step.inlineSetup)) {
                // Each block line is written as "| " plus the line; the parser drops that one
                // blank.
                text += "| ";
                text.append(setupLine);
                text += '\n';
            }
        } else {
            line("Setup", step.setupFile);
        }
        line("Orientation", step.orientation);
        // Written with " V/m", which levelProblem strips when reading back.
        if (step.level) line("Level", levelText(*step.level) + " V/m");
        if (step.modulation) line("Modulation", modulationName(*step.modulation));
        // Written even when empty, so the text always has an Instruction line per step.
        line("Instruction", step.instruction);
    }
    return text;
}

Result<TestPlan> parseTestPlan(std::string_view text) {
    return PlanParser().parse(text);
}

Result<TestPlan> readTestPlan(const std::string& path) {
    const Result<std::string> text = readPlanFile(path);
    // The system error code travels with the read failure; a parse failure carries the path
    // instead.
    if (!text) return Failure{text.reason(), text.systemError()};
    Result<TestPlan> plan = parseTestPlan(text.value());
    if (!plan) return failure(path + ": " + plan.reason());
    return plan;
}

Result<> writeTestPlan(const TestPlan& plan, const std::string& path) {
    // Nothing reaches the writer unless checkTestPlan accepts it.
    if (Result<> checked = checkTestPlan(plan); !checked)
        return failure("Cannot write plan file \"" + path + "\": " + checked.reason());
    return writeFileAtomically(path, testPlanText(plan), PathNamedBy::User);
}

std::string presetOrientation(const std::string& orientation) {
    for (const char* preset : kOrientationPresets)
        if (sameIgnoringCase(orientation, preset)) return preset;
    return orientation;
}

std::string orientationInstruction(const std::string& orientation) {
    const std::string preset = presetOrientation(orientation);
    for (size_t i = 0; i < std::size(kOrientationPresets); ++i) {
        if (preset != kOrientationPresets[i]) continue;
        // The first kAxisPresets presets are the axes X, Y and Z; the others are faces, named in
        // lower case: "top" gives "...its top faces the field".
        if (i < kAxisPresets) return "Turn the EUT so that its " + preset + " axis is vertical";
        return "Turn the EUT so that its " + lowerCase(preset) + " faces the field";
    }
    return "Set the EUT to the orientation: " + orientation;
}

TestPlan generateTestPlan(const std::string& setupFile,
                          const std::vector<std::string>& orientations,
                          const std::vector<float>& levels, const std::string& title) {
    TestPlan plan;
    plan.title = title;
    // No orientations gives a plan with no steps, which checkTestPlan refuses.
    for (const std::string& given : orientations) {
        PlanStep step;
        step.setupFile = setupFile;
        step.orientation = presetOrientation(given);
        step.instruction = orientationInstruction(step.orientation);
        if (levels.empty()) {
            plan.steps.push_back(step);
            continue;
        }
        // One step object is reused and only its level changes; each push stores a copy.
        // Orientations {x, front} with levels {3, 10} give X at 3, X at 10, Front at 3 and Front
        // at 10.
        for (float level : levels) {
            step.level = level;
            plan.steps.push_back(step);
        }
    }
    return plan;
}

std::string stepSetupPath(const PlanStep& step, const std::string& planFile) {
    // An inline step or an absolute path is returned as it is.
    if (step.setupFile.empty() || step.setupFile.front() == '/') return step.setupFile;
    const size_t slash = planFile.rfind('/');
    if (slash == std::string::npos) return step.setupFile;
    // Only "/" separates folders: plan "a/b.vpl" with setup "s.stp" gives "a/s.stp".
    return planFile.substr(0, slash + 1) + step.setupFile;
}

void applyStepOverrides(const PlanStep& step, TestSetup& setup) {
    if (step.level) {
        const float level = *step.level;
        setup.field = level;
        setup.singleLevel = level;
        // The end level of an automatic increase is raised to the step's level, never lowered.
        if (setup.autoEndLevel < level) setup.autoEndLevel = level;
        for (FrequencyLevel& row : setup.customPoints)
            if (row.frequency > 0) row.level = level;
    }
    if (step.modulation) setup.modulation = *step.modulation;
}

} // namespace vx
