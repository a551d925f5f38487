#include "engine/setup/setup_validation.h"

#include "engine/instruments/frequency_control.h"
#include "engine/setup/setup_display.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "platform/operator.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace vx {

namespace {

constexpr double kMaxSeconds = 4294967295.0;

void warn(Station& st, const std::string& text) {
    st.sv.op.message(MessageKind::Warning, text);
}

void reject(Station& st, const std::string& text) {
    warn(st, text);
    st.setup.state.setupValid = false;
}

bool isMode(const Station& st, std::initializer_list<TestMode> modes) {
    for (TestMode m : modes)
        if (st.setup.mode == m) return true;
    return false;
}

bool blank(const std::string& s) {
    return s.find_first_not_of(" \t") == std::string::npos;
}

// Step and field are read the same way by the Standard and Custom validations.
void validateStep(Station& st) {
    const float step = parseNumber(st.setup.panels.Stepedit, st.sv.op);
    if (step < 0.2f || step >= 30)
        reject(st, "Invalid Step Size ");
    else
        st.setup.values.step = step;
}

void validateField(Station& st) {
    const float field = parseNumber(st.setup.panels.Edit5, st.sv.op);
    if (field <= 0 || field > st.setup.cell.maxField) {
        reject(st, "Invalid Field Strength");
        return;
    }
    if (isMode(st, {TestMode::Standard, TestMode::Custom, TestMode::PreScanStandard,
                    TestMode::PreScanCustom}))
        st.setup.state.initialDriveValue = cellLookup(st, field, st.setup.values.currentFrequency);
    st.setup.values.field = field;
}

} // namespace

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
    if (x >= 999.9f && x <= 1000.1f) return comparison > x ? 1000.1f : 999.9f;
    return x;
}

float snapNear1000(Station& st, float x) {
    return snapNear1000(x, st.setup.state.comparisonFrequency);
}

bool preScanGuard(Station& st) {
    auto& state = st.setup.state;
    if (!state.preScanActive || st.run.state != RunState::Idle) return true;
    if (!st.sv.op.ask(MessageKind::Confirmation,
                      "Changing Test Type will Disable Pre Scan Settings. Continue with Changes?"))
        return false;
    st.setup.panels.Button9Visible = false;
    st.setup.panels.RadioGroup1 = 0;
    st.setup.panels.RadioGroup1Enabled = false;
    state.preScanActive = false;
    // Back to "Normal" means the normal variant of the mode too: a pre-scanned mode must not
    // outlive the pre-scan settings it replays.
    st.setup.values.preScanned = false;
    st.setup.mode = baseMode(st.setup.mode);
    updateModeCaption(st);
    return true;
}

void fieldCeiling(Station& st) {
    st.setup.cell.applyFieldCeiling(st.setup.values.currentFrequency);
}

uint16_t cellLookup(Station& st, float field, float frequency) {
    CellLookupContext ctx;
    ctx.minFrequency = st.instruments.link.minFrequency;
    ctx.finishFrequency = st.setup.values.finishFrequency;
    ctx.currentFrequency = st.setup.values.currentFrequency;
    return st.setup.cell.cellLookup(field, frequency, ctx);
}

void loadCellFile(Station& st) {
    st.setup.cell.load(st.setup.settings.cellFilePath, st.setup.values.currentFrequency);
}

void dwellValidation(Station& st) {
    const float v = parseNumber(st.setup.panels.Edit7, st.sv.op);
    if (v > 0 && v < kMaxSeconds) {
        long long dwell = fmt::roundEven(v);
        if (dwell < 3) {
            dwell = 3;
            // Not the literal: GCC 12 at -O3 warns falsely (-Wrestrict) about assigning it.
            st.setup.panels.Edit7 = std::to_string(dwell);
        }
        st.setup.values.dwell = uint32_t(dwell);
    } else {
        reject(st, "Invalid Dwell Time");
        displaySetup(st);
    }
}

void standardValidation(Station& st) {
    auto& p = st.setup.panels;
    auto& s = st.setup.values;
    if (!preScanGuard(st)) return;
    st.setup.state.setupValid = true;
    dwellValidation(st);

    // The finish is read first so that a start at 1000 MHz snaps towards the finish now typed.
    float start = parseNumber(p.Edit2, st.sv.op);
    float finish = parseNumber(p.Edit4, st.sv.op);
    st.setup.state.comparisonFrequency = finish;
    start = snapNear1000(st, start);
    finish = snapNear1000(st, finish);

    const float minF = st.instruments.link.minFrequency;
    const float maxF = st.setup.cell.maxFrequency;
    if (start <= minF || start > maxF || !synthesiserCovers(st, start))
        reject(st, "Invalid Start Frequency");
    else
        s.startFrequency = start;
    if (finish <= minF || finish > maxF || !synthesiserCovers(st, finish))
        reject(st, "Invalid End Frequency");
    else if (isMode(st, {TestMode::Standard, TestMode::PreScanStandard}))
        s.finishFrequency = finish;

    validateStep(st);

    for (auto [text, value] :
         {std::pair{&p.Edit14, &s.plusTolerance}, std::pair{&p.Edit22, &s.minusTolerance}}) {
        const float tol = parseNumber(*text, st.sv.op);
        if (tol <= 0 || tol >= st.setup.cell.maxField)
            reject(st, "Invalid Tolerance ");
        else
            *value = tol;
    }

    validateField(st);

    if (st.setup.state.setupValid && !(s.finishFrequency > s.startFrequency))
        reject(st, "End Frequency Less than Start Frequency !");
    fieldCeiling(st);
}

void customValidation(Station& st) {
    auto& p = st.setup.panels;
    auto& s = st.setup.values;
    if (!preScanGuard(st)) return;
    st.setup.state.setupValid = true;
    dwellValidation(st);
    validateStep(st);
    validateField(st);

    const float minF = st.instruments.link.minFrequency;
    const float maxF = st.setup.cell.maxFrequency;
    std::string firstFault; // the first wrong row, so the operator knows where to look
    auto fault = [&](int row, const std::string& what) {
        if (firstFault.empty()) firstFault = "row " + std::to_string(row) + ": " + what;
    };
    s.customEndFrequency = 0;
    for (int r = 1; r <= 30; ++r) {
        FrequencyLevel& point = s.customPoints[r - 1];
        const std::string& fText = p.StringGrid1[0][r];
        const std::string& levelText = p.StringGrid1[1][r];
        if (blank(fText)) {
            point = {};
            continue;
        }
        const float f = parseNumber(fText, st.sv.op);
        if (f > minF && f < maxF && synthesiserCovers(st, f))
            point.frequency = f;
        else
            fault(r, "frequency " + fText + " MHz is outside the range of the cell and unit");
        const float level = parseNumber(levelText, st.sv.op);
        if (level >= 0 && level < st.setup.cell.maxField)
            point.level = level;
        else
            fault(r, "level " + levelText + " V/m is outside 0 to " +
                         fmt::general15(st.setup.cell.maxField) + " V/m");
        s.customEndFrequency = point.frequency;
        if (r >= 2 && point.frequency < s.customPoints[r - 2].frequency)
            fault(r, "frequency " + fText + " MHz is below the row before");
    }
    s.customStartFrequency = s.customPoints[0].frequency;
    for (int k = 0; k < 30; ++k) s.sweepList[k] = s.customPoints[k];

    // Told once. A wrong row makes the setup invalid, as a wrong typed field does: running it
    // would apply a level the cell cannot take or a frequency the unit cannot make.
    if (!firstFault.empty()) reject(st, "Invalid Data. Please Correct (" + firstFault + ")");
    displaySetup(st);
}

void singleFrequencyValidation(Station& st) {
    auto& p = st.setup.panels;
    auto& s = st.setup.values;
    auto& op = st.sv.op;
    const float maxField = st.setup.cell.maxField;
    st.setup.state.setupValid = true;

    const float f = snapNear1000(st, parseNumber(p.Edit15, op));
    if (f < st.instruments.link.minFrequency || f > st.setup.cell.maxFrequency ||
        !synthesiserCovers(st, f))
        reject(st, "Invalid Single Frequency");
    else
        s.currentFrequency = f;

    if (p.CheckBox2) {
        st.setup.state.singleSettingsChanged = false;
        const float startLevel = parseNumber(p.Edit17, op);
        if (startLevel > 0 && startLevel <= maxField)
            s.autoStartLevel = startLevel;
        else
            reject(st, "Invalid Start Level");
        const float endLevel = parseNumber(p.Edit18, op);
        if (s.autoStartLevel < endLevel && endLevel <= maxField)
            s.autoEndLevel = endLevel;
        else
            reject(st, "Invalid End Level");
        const float stepLevel = parseNumber(p.Edit19, op);
        if (stepLevel >= 0 && stepLevel <= maxField)
            s.autoStepLevel = stepLevel;
        else
            reject(st, "Invalid Step Size");
        s.useAutoIncrease = true;
        const float dwell = parseNumber(p.Edit20, op);
        if (dwell >= 0 && dwell < kMaxSeconds)
            s.autoDwell = uint32_t(fmt::roundEven(dwell));
        else
            reject(st, "Invalid Single Dwell Time ");

        p.BitBtnEnabled = p.Edit15Enabled = p.Edit16Enabled = false;
        s.singleLevel = s.autoStartLevel;
    } else {
        s.useAutoIncrease = false;
        s.autoDwell = 5;
        p.BitBtnEnabled = p.Edit15Enabled = p.Edit16Enabled = true;
        const float level = parseNumber(p.Edit16, op);
        if (level > 0 && level <= maxField) {
            s.singleLevel = level;
            st.setup.state.calibrationWarned = false;
        } else if (level < 0 || level > maxField) {
            reject(st, "Invalid Level");
        } else {
            if (!st.setup.state.calibrationWarned) warn(st, "KX300M Not Calibrated at This Level");
            s.singleLevel = 0;
            st.setup.state.calibrationWarned = true;
        }
    }
}

} // namespace vx
