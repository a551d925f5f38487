/*
 * Turns the typed panel texts into stored setup values, with one validation per mode, and derives
 * the drive value and field ceiling from them. Each validation sets setupValid, then every
 * rejected field warns once and clears it through reject. Accepted fields are still stored, so one
 * bad box never blocks the rest. The sweep validations first pass the pre-scan guard; a refusal
 * restores the pre-scan file's setup and stops. parseNumber backs every read, so an unreadable box
 * gives 0 and a warning before the field's own range check.
 */
#include "engine/setup/setup_validation.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_display.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "platform/operator.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace vx {

namespace {

// The largest uint32_t value, so a dwell below it fits the uint32_t dwell fields after rounding.
constexpr double kMaxSeconds = 4294967295.0;

void warn(Setup& setup, const std::string& text) {
    setup.sv.op.message(MessageKind::Warning, text);
}

void reject(Setup& setup, const std::string& text) {
    warn(setup, text);
    own(setup).state.setupValid = false;
}

bool isMode(const Setup& setup, std::initializer_list<TestMode> modes) {
    for (TestMode m : modes)
        if (setup.mode() == m) return true;
    return false;
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

// Step and field are read the same way by the Standard and Custom validations.
void validateStep(Setup& setup) {
    // Accepted in [0.2, 30): 0.2 is taken, 30 is not. An unreadable text gives 0 and so two
    // warnings, parseNumber's and this one.
    const float step = parseNumber(own(setup).panels.stepText, setup.sv.op);
    if (step < 0.2f || step >= 30)
        reject(setup, "Invalid Step Size ");
    else
        own(setup).values.step = step;
}

void validateField(Setup& setup) {
    const float field = parseNumber(own(setup).panels.fieldText, setup.sv.op);
    if (field <= 0 || field > own(setup).cell.maxField) {
        reject(setup, "Invalid Field Strength");
        return;
    }
    // The drive value is looked up only in the sweep modes. It uses the stored current frequency
    // rather than the start, and it is computed before the new field is stored.
    if (isMode(setup, {TestMode::Standard, TestMode::Custom, TestMode::PreScanStandard,
                       TestMode::PreScanCustom}))
        own(setup).state.initialDriveValue =
            cellLookup(setup, field, own(setup).values.currentFrequency);
    own(setup).values.field = field;
}

// The pre-scan guard of the sweep validations: a declined change brings back the setup of the
// active pre-scan file.
bool sweepChangeAllowed(Setup& setup) {
    // A refusal rereads the active pre-scan file and makes the caller stop before reading any box.
    if (preScanGuard(setup)) return true;
    rereadActivePreScan(setup);
    return false;
}

} // namespace

// Only '-', '.' and digits survive, and from_chars must consume all of them. "12.5 MHz" gives
// 12.5, while "1-2" stops at the '-' and, like an empty result, warns and gives 0. Magnitudes
// beyond float's range also warn rather than overflow in the cast.
float parseNumber(const std::string& text, Operator& op) {
    std::string kept;
    for (char c : text)
        if (c == '-' || c == '.' || (c >= '0' && c <= '9')) kept += c;
    double v = 0;
    auto [ptr, ec] = std::from_chars(kept.data(), kept.data() + kept.size(), v);
    if (kept.empty() || ec != std::errc() || ptr != kept.data() + kept.size() ||
        std::fabs(v) > std::numeric_limits<float>::max()) {
        op.message(MessageKind::Warning, "Invalid String : \"" + text + "\"");
        return 0;
    }
    return float(v);
}

float snapNear1000(float x, float comparison) {
    // x 1000 with comparison 1500 gives 1000.1; with comparison 500 or 1000 it gives 999.9,
    // because a comparison equal to x counts as below.
    if (x >= 999.9f && x <= 1000.1f) return comparison > x ? 1000.1f : 999.9f;
    return x;
}

float snapNear1000(Setup& setup, float x) {
    return snapNear1000(x, own(setup).state.comparisonFrequency);
}

bool preScanGuard(Setup& setup) {
    auto& state = own(setup).state;
    // No question is asked while no pre-scan is active or a run is not idle. On confirmation the
    // test type returns to Normal and is disabled, the Pre-Scan plot is hidden, and the caption
    // follows the base mode.
    if (!state.preScanActive || !setup.runIdle()) return true;
    if (!setup.sv.op.ask(
            MessageKind::Confirmation,
            "Changing Test Type will Disable Pre Scan Settings. Continue with Changes?"))
        return false;
    own(setup).panels.plotPreScanVisible = false;
    own(setup).panels.testTypeIndex = 0;
    own(setup).panels.testTypeEnabled = false;
    state.preScanActive = false;
    // Back to "Normal" means the normal variant of the mode too: a pre-scanned mode must not
    // outlive the pre-scan settings it replays.
    own(setup).values.preScanned = false;
    own(setup).mode = baseMode(own(setup).mode);
    updateModeCaption(setup);
    return true;
}

void fieldCeiling(Setup& setup) {
    own(setup).cell.applyFieldCeiling(own(setup).values.currentFrequency);
}

uint16_t cellLookup(Setup& setup, float field, float frequency) {
    CellLookupContext ctx;
    ctx.minFrequency = setup.instruments.link().minFrequency();
    ctx.finishFrequency = own(setup).values.finishFrequency;
    ctx.currentFrequency = own(setup).values.currentFrequency;
    return own(setup).cell.cellLookup(field, frequency, ctx);
}

FrequencyPlan frequencyPlan(const Setup& setup) {
    const TestSetup& s = setup.values();
    double top = s.finishFrequency;
    // Points the custom validation cleared hold 0 and never raise the top above the finish.
    for (const FrequencyLevel& p : s.customPoints) top = std::max(top, double(p.frequency));
    return {setup.cell().maxFrequency, setup.cell().bandSplitFrequency, setup.mode(), top};
}

void validateForMode(Setup& setup) {
    switch (own(setup).mode) {
    case TestMode::Standard:
    case TestMode::PreScanStandard:
        standardValidation(setup);
        break;
    case TestMode::SingleFrequency:
    case TestMode::PreScanSingleFrequency:
        singleFrequencyValidation(setup);
        break;
    case TestMode::Custom:
    case TestMode::PreScanCustom:
        customValidation(setup);
        break;
    case TestMode::None:
        break;
    }
}

void dwellValidation(Setup& setup) {
    const float v = parseNumber(own(setup).panels.dwellText, setup.sv.op);
    // An accepted dwell is above 0 and below kMaxSeconds, rounded by fmt::roundEven. "1.4" rounds
    // to 1, is raised to 3, and the box is rewritten as "3". A rejection runs displaySetup, which
    // rewrites every box from the stored values, so boxes typed but not yet accepted are reset
    // too.
    if (v > 0 && v < kMaxSeconds) {
        long long dwell = fmt::roundEven(v);
        if (dwell < kMinimumDwellSeconds) {
            dwell = kMinimumDwellSeconds;
            // Not the literal: GCC 12 at -O3 warns falsely (-Wrestrict) about assigning it.
            own(setup).panels.dwellText = std::to_string(dwell);
        }
        own(setup).values.dwell = uint32_t(dwell);
    } else {
        reject(setup, "Invalid Dwell Time");
        displaySetup(setup);
    }
}

void standardValidation(Setup& setup) {
    auto& p = own(setup).panels;
    auto& s = own(setup).values;
    // A refused guard returns before setupValid is touched, keeping the result of the last
    // validation.
    if (!sweepChangeAllowed(setup)) return;
    own(setup).state.setupValid = true;
    dwellValidation(setup);

    // The finish is read first so that a start at 1000 MHz snaps towards the finish now typed.
    float start = parseNumber(p.startFrequencyText, setup.sv.op);
    float finish = parseNumber(p.finishFrequencyText, setup.sv.op);
    own(setup).state.comparisonFrequency = finish;
    // The finish snaps against itself, so a finish within 999.9..1000.1 always becomes 999.9. A
    // start of 1000 with a finish of 2000 becomes 1000.1.
    start = snapNear1000(setup, start);
    finish = snapNear1000(setup, finish);

    const float minF = setup.instruments.link().minFrequency();
    const float maxF = own(setup).cell.maxFrequency;
    // The start must be above the unit's minimum, at most the cell's maximum, and within the
    // synthesiser's coverage. A rejected start leaves the previous stored start.
    if (start <= minF || start > maxF || !synthesiserCovers(setup.instruments, start))
        reject(setup, "Invalid Start Frequency");
    else
        s.startFrequency = start;
    if (finish <= minF || finish > maxF || !synthesiserCovers(setup.instruments, finish))
        reject(setup, "Invalid End Frequency");
    else if (isMode(setup, {TestMode::Standard, TestMode::PreScanStandard}))
        s.finishFrequency = finish;

    validateStep(setup);

    for (auto [text, value] : {std::pair{&p.plusToleranceText, &s.plusTolerance},
                               std::pair{&p.minusToleranceText, &s.minusTolerance}}) {
        const float tol = parseNumber(*text, setup.sv.op);
        if (tol <= 0 || tol >= own(setup).cell.maxField)
            reject(setup, "Invalid Tolerance ");
        else
            *value = tol;
    }

    validateField(setup);

    // Checked only when nothing else failed, using the stored values. Start 100 with finish 100 is
    // rejected, since the finish must be strictly higher.
    if (own(setup).state.setupValid && !(s.finishFrequency > s.startFrequency))
        reject(setup, "End Frequency Less than Start Frequency !");
    fieldCeiling(setup);
}

void customValidation(Setup& setup) {
    auto& p = own(setup).panels;
    auto& s = own(setup).values;
    if (!sweepChangeAllowed(setup)) return;
    own(setup).state.setupValid = true;
    dwellValidation(setup);
    validateStep(setup);
    validateField(setup);

    const float minF = setup.instruments.link().minFrequency();
    const float maxF = own(setup).cell.maxFrequency;
    // Every wrong cell goes to the log with its row and reason; the first one is the cell the
    // operator is sent to.
    p.customGridWrongRow = p.customGridWrongColumn = 0;
    // Every fault goes to the diagnostics, but only the first one sets the wrong cell, so row 0
    // afterwards still means a correct grid.
    auto fault = [&](int column, int row, const std::string& what) {
        setup.sv.diag.append("Custom grid row " + std::to_string(row) + ": " + what);
        if (p.customGridWrongRow != 0) return;
        p.customGridWrongRow = row;
        p.customGridWrongColumn = column;
    };
    // Ends as the stored frequency of the last non-blank row. When that row's frequency was
    // refused, this is the row's previous value.
    s.customEndFrequency = 0;
    for (int r = 1; r <= 30; ++r) {
        FrequencyLevel& point = s.customPoints[r - 1];
        const std::string& fText = p.customGridCells[0][r];
        const std::string& levelText = p.customGridCells[1][r];
        // A blank row is cleared and skipped; rows after it are still read, so gaps are allowed.
        if (blank(fText)) {
            point = {};
            continue;
        }
        const float f = parseNumber(fText, setup.sv.op);
        // The frequency is strict at both ends here, unlike the Standard start, which may equal
        // the cell's maximum. The level may be 0 but must stay below maxField.
        const bool frequencyTaken = f > minF && f < maxF && synthesiserCovers(setup.instruments, f);
        if (frequencyTaken)
            point.frequency = f;
        else
            fault(0, r, "frequency " + fText + " MHz is outside the range of the cell and unit");
        const float level = parseNumber(levelText, setup.sv.op);
        if (level >= 0 && level < own(setup).cell.maxField)
            point.level = level;
        else
            fault(1, r,
                  "level " + levelText + " V/m is outside 0 to " +
                      fmt::general15(own(setup).cell.maxField) + " V/m");
        s.customEndFrequency = point.frequency;
        // A refused frequency has been told already; what it left stored proves nothing more.
        if (frequencyTaken && r >= 2 && point.frequency < s.customPoints[r - 2].frequency)
            fault(0, r, "frequency " + fText + " MHz is below the row before");
    }
    s.customStartFrequency = s.customPoints[0].frequency;

    // Told once. A wrong row makes the setup invalid, as a wrong typed field does: running it
    // would apply a level the cell cannot take or a frequency the unit cannot make.
    const bool wrong = p.customGridWrongRow != 0;
    if (wrong) reject(setup, "Invalid Data. Please Correct");
    displaySetup(setup);
    if (wrong) setup.view().setupCellToCorrect();
}

// No pre-scan guard is taken, and the minimum frequency itself is accepted, unlike in the sweep
// validations.
void singleFrequencyValidation(Setup& setup) {
    auto& p = own(setup).panels;
    auto& s = own(setup).values;
    auto& op = setup.sv.op;
    const float maxField = own(setup).cell.maxField;
    own(setup).state.setupValid = true;

    const float f = snapNear1000(setup, parseNumber(p.singleFrequencyText, op));
    if (f < setup.instruments.link().minFrequency() || f > own(setup).cell.maxFrequency ||
        !synthesiserCovers(setup.instruments, f))
        reject(setup, "Invalid Single Frequency");
    else
        s.currentFrequency = f;

    if (p.useAutoIncrease) {
        const float startLevel = parseNumber(p.autoStartLevelText, op);
        if (startLevel > 0 && startLevel <= maxField)
            s.autoStartLevel = startLevel;
        else
            reject(setup, "Invalid Start Level");
        const float endLevel = parseNumber(p.autoEndLevelText, op);
        // The end is compared with the stored start, which keeps its earlier value when this start
        // was rejected. Start 2 with end 1 rejects the end.
        if (s.autoStartLevel < endLevel && endLevel <= maxField)
            s.autoEndLevel = endLevel;
        else
            reject(setup, "Invalid End Level");
        const float stepLevel = parseNumber(p.autoLevelStepText, op);
        if (stepLevel >= 0 && stepLevel <= maxField)
            s.autoStepLevel = stepLevel;
        else
            reject(setup, "Invalid Step Size");
        s.useAutoIncrease = true;
        const float dwell = parseNumber(p.autoDwellText, op);
        if (dwell >= 0 && dwell < kMaxSeconds)
            s.autoDwell = uint32_t(fmt::roundEven(dwell));
        else
            reject(setup, "Invalid Single Dwell Time ");

        // While auto increase runs, the manual frequency, level and arrows are disabled, and the
        // level starts from the auto start level.
        p.arrowButtonsEnabled = p.singleFrequencyEnabled = p.singleLevelEnabled = false;
        s.singleLevel = s.autoStartLevel;
    } else {
        s.useAutoIncrease = false;
        s.autoDwell = 5;
        p.arrowButtonsEnabled = p.singleFrequencyEnabled = p.singleLevelEnabled = true;
        const float level = parseNumber(p.singleLevelText, op);
        // Exactly 0, which includes an unreadable level text, is stored as 0. The calibration
        // warning is then shown once, until a positive level is accepted again. A negative level
        // or one above maxField is rejected.
        if (level > 0 && level <= maxField) {
            s.singleLevel = level;
            own(setup).state.calibrationWarned = false;
        } else if (level < 0 || level > maxField) {
            reject(setup, "Invalid Level");
        } else {
            if (!own(setup).state.calibrationWarned)
                warn(setup, "KX300M Not Calibrated at This Level");
            s.singleLevel = 0;
            own(setup).state.calibrationWarned = true;
        }
    }
}

} // namespace vx
