/*
 * Writes and reads the setup block one value per line. writeSetupBlock puts each setup field on
 * its own line in a fixed order, and readSetupBlock takes them back by position through a
 * BlockReader that parses and range-checks each line. Reading stops at the first bad line, and
 * BlockReader keeps the error text naming that line. Fields assigned before the failure stay
 * changed. The two functions must keep the same line order.
 */
#include "store/setup_block.h"

#include "platform/formats.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace vx {

void writeSetupBlock(TextWriter& out, const TestSetup& s, TestMode testMode) {
    using namespace fmt;
    out.line(scientific(s.currentFrequency));
    out.line(fixed(s.autoStartLevel, 8, 2));
    out.line(fixed(s.autoEndLevel, 8, 2));
    out.line(fixed(s.autoStepLevel, 8, 2));
    out.line(integer(s.autoDwell));
    out.line(scientific(s.startFrequency));
    out.line(scientific(s.finishFrequency));
    out.line(fixed(s.step, 8, 2));
    out.line(integer(s.dwell));
    out.line(fixed(s.field, 8, 2));
    out.line(integer(static_cast<uint32_t>(s.estimatedTime)));
    out.line(integer(uint8_t(s.modulation)));
    out.line(integer(uint8_t(s.eutPrompt)));
    out.line(integer(uint8_t(s.eutStatus)));
    out.line(fixed(s.singleLevel, 8, 2));
    out.line(integer(s.paType));
    out.line(integer(uint8_t(testMode)));
    // The two tolerances and the two spare lines are passed over by the reader's four text()
    // calls, so there must stay exactly four lines here.
    out.line(scientific(s.plusTolerance));
    out.line(scientific(s.minusTolerance));
    out.line("Spare5");
    out.line("Spare6");
    // Each custom point takes two lines, its frequency to three decimals and then its level to
    // one.
    for (const auto& p : s.customPoints) {
        out.line(fixed(p.frequency, 8, 3));
        out.line(fixed(p.level, 8, 1));
    }
}

namespace {

// One line of the block at a time, so a failure names its line.
class BlockReader {
public:
    explicit BlockReader(LineReader& in) : in_(in) {}
    std::string error;

    // Consumes a line without looking at it and fails only past the end of the input.
    bool text() {
        if (!take()) return false;
        return true;
    }
    bool real(float& out) {
        if (!take()) return false;
        double v = 0;
        if (!parseReal(firstToken(), v)) return fail("Invalid numeric input");
        // Infinities, NaN and magnitudes a float cannot hold, such as 1e39, are refused before
        // narrowing.
        if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return fail("Value out of range");
        out = static_cast<float>(v);
        return true;
    }
    bool whole(long long lo, long long hi, long long& out) {
        if (!take()) return false;
        long long v = 0;
        if (!parseInteger(firstToken(), v)) return fail("Invalid numeric input");
        if (v < lo || v > hi) return fail("Value out of range");
        out = v;
        return true;
    }
    // The range is checked on a long long before the cast, so T has to hold all of lo..hi for the
    // value to arrive unchanged.
    template <class T> bool whole(long long lo, long long hi, T& out) {
        long long v = 0;
        if (!whole(lo, hi, v)) return false;
        out = static_cast<T>(v);
        return true;
    }

private:
    bool take() {
        // The number is taken before reading, so an error names the line just read.
        lineNo_ = in_.lineNumber();
        if (in_.eof()) {
            error = "Read beyond end of file at line " + std::to_string(lineNo_);
            return false;
        }
        line_ = in_.readLine();
        return true;
    }
    // A number line holds its value first; anything after it on the line is not read.
    std::string firstToken() const {
        // "  12.5 MHz" gives "12.5", and an all-blank line gives an empty token.
        const size_t b = line_.find_first_not_of(" \t");
        if (b == std::string::npos) return {};
        const size_t e = line_.find_first_of(" \t", b);
        return line_.substr(b, e == std::string::npos ? std::string::npos : e - b);
    }
    bool fail(const char* what) {
        error = std::string(what) + " at line " + std::to_string(lineNo_) + ": " +
                quotedForMessage(line_);
        return false;
    }

    LineReader& in_;
    std::string line_;
    size_t lineNo_ = 0;
};

// Mode 0 is refused here, whatever validTestMode says of it.
bool knownMode(long long m) {
    return m != 0 && validTestMode(m);
}

} // namespace

Result<> readSetupBlock(LineReader& in, TestSetup& s, TestMode& testMode) {
    BlockReader r(in);
    // The largest uint32_t value bounds the dwell and estimated-time lines.
    const long long u32 = 4294967295LL;
    long long total = 0, mode = 0;
    bool ok = r.real(s.currentFrequency) && r.real(s.autoStartLevel) && r.real(s.autoEndLevel) &&
              r.real(s.autoStepLevel) && r.whole(0, u32, s.autoDwell) && r.real(s.startFrequency) &&
              r.real(s.finishFrequency) && r.real(s.step) && r.whole(0, u32, s.dwell) &&
              r.real(s.field) && r.whole(0, u32, total);
    // The total can reach the uint32_t maximum but the field is int32_t, so it is clamped:
    // 3000000000 becomes 2147483647.
    if (ok) s.estimatedTime = int32_t(std::min<long long>(total, INT32_MAX));
    // The indices pick drive codes, captions and behaviours from fixed lists, so values outside
    // them are refused: an undefined modulation would go to the unit at every dwell.
    ok = ok && r.whole(0, kModulationCount - 1, s.modulation) && r.whole(0, 2, s.eutPrompt) &&
         r.whole(0, 2, s.eutStatus) && r.real(s.singleLevel) && r.whole(0, 2, s.paType) &&
         r.whole(0, 255, mode);
    if (ok && !knownMode(mode)) {
        // The mode line has already been consumed, so the line number is one back from the
        // reader's current position.
        return failure("Unknown test mode " + std::to_string(mode) + " at line " +
                       std::to_string(in.lineNumber() - 1));
    }
    if (ok) testMode = TestMode(mode);
    // Tolerances and spares travel in the file but are never taken from it.
    ok = ok && r.text() && r.text() && r.text() && r.text();
    for (size_t row = 0; ok && row < s.customPoints.size(); ++row)
        ok = r.real(s.customPoints[row].frequency) && r.real(s.customPoints[row].level);
    if (!ok) return failure(r.error);

    // The start is the first row's frequency. The end is the highest row frequency: rows 80, 1000
    // and 0 give 1000. If every row is 0 or below, the end keeps its old value.
    s.customStartFrequency = s.customPoints[0].frequency;
    float highest = 0;
    for (const auto& p : s.customPoints) highest = std::max(highest, p.frequency);
    if (highest > 0) s.customEndFrequency = highest;
    return {};
}

} // namespace vx
