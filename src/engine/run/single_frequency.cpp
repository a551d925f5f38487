#include "engine/run/single_frequency.h"

#include "engine/run/levelling.h"
#include "engine/setup/setup_validation.h"
#include "engine/station.h"
#include "platform/formats.h"

#include <cmath>

namespace vx {

namespace {

constexpr int kRepeatDelayUnits = 5;
constexpr float kLevelFloor = 0.01f;     // V/m; the level down never goes below it
constexpr float kLevelDownFrom = 0.1f;   // at or below this the level down does nothing
constexpr double kShownAsZero = 0.005;   // a level that would show as 0.00
constexpr double kLevelTolerance = 1e-4; // float sums of the steps land just beside maxField

std::string levelText(double v) {
    return fmt::fixed(v, 0, 2);
}

void showLevel(Station& st, double level) {
    st.setup.panels.Edit16 = levelText(level);
    st.run.display.Edit12 = levelText(level);
}

// Steps once, then every 5 delay units while the button is held. The mouse up (or a modulation
// change) sets singleSettingsChanged, which ends the repeat; a short click so makes exactly one
// step.
template <typename Step> void repeatWhileHeld(Station& st, Step step) {
    auto& single = st.run.single;
    if (single.arrowRepeating) return; // a second press while one repeat runs: the first goes on
    // Each press starts its own repeat: a change left from an earlier release must not cut the hold
    // short. The release sets the flag again, so the held point still sees the change.
    st.setup.state.singleSettingsChanged = false;
    single.arrowRepeating = true;
    do {
        step();
        st.view().controlsChanged();
        st.instruments.link.delayUnit(kRepeatDelayUnits, true);
    } while (!st.setup.state.singleSettingsChanged && single.arrowRepeating);
    single.arrowRepeating = false;
}

void stepFrequency(Station& st, float sign) {
    st.run.singleplottimer->setEnabled(false);
    auto& p = st.setup.panels;
    float f = parseNumber(p.Edit15, st.sv.op);
    const float increment = parseNumber(p.Edit1, st.sv.op);
    // No range check here: Single-frequency validation judges the value when it is taken.
    repeatWhileHeld(st, [&] {
        f += sign * increment;
        st.setup.values.currentFrequency = f;
        p.Edit15 = fmt::fixed(f, 0, 3);
    });
}

bool inDwellOfRun(const Station& st) {
    return st.run.loopActive && st.run.state == RunState::Dwell;
}

} // namespace

void holdFrequencyUp(Station& st) {
    stepFrequency(st, 1);
}

void holdFrequencyDown(Station& st) {
    stepFrequency(st, -1);
}

void holdLevelUp(Station& st) {
    st.run.singleplottimer->setEnabled(false);
    auto& p = st.setup.panels;
    const double maxField = st.setup.cell.maxField;
    const float typed = parseNumber(p.Edit16, st.sv.op);
    const float increment = parseNumber(p.Edit3, st.sv.op);
    long long l10 = static_cast<long long>(std::trunc(double(typed) * 10));
    long long i10 = static_cast<long long>(std::trunc(double(increment) * 10));
    // One step would reach the ceiling: start from one increment below it.
    if (maxField * 10 <= double(l10 + i10)) {
        p.Edit16 = levelText((maxField * 10 - double(i10)) / 10);
        l10 = static_cast<long long>(std::trunc(maxField * 10));
        i10 = 0;
        st.view().controlsChanged();
    }
    // Any level above 0 may be raised, also one the level down left at its 0.01 floor.
    if (!(typed > 0 && maxField * 10 >= double(l10 + i10))) return;
    double level = parseNumber(p.Edit16, st.sv.op);
    repeatWhileHeld(st, [&] {
        const double next = level + increment;
        // The box never shows more than the cell can give: the hold stops rising at maxField.
        if (next > maxField + kLevelTolerance) return;
        level = next;
        st.setup.values.singleLevel = float(level);
        showLevel(st, level);
    });
}

void holdLevelDown(Station& st) {
    st.run.singleplottimer->setEnabled(false);
    auto& p = st.setup.panels;
    const float typed = parseNumber(p.Edit16, st.sv.op);
    if (typed <= kLevelDownFrom) return;
    const float increment = parseNumber(p.Edit3, st.sv.op);
    double level = typed;
    repeatWhileHeld(st, [&] {
        level -= increment;
        // Steps of a float increment leave a residue of a few millionths where the level reaches 0.
        if (level < kShownAsZero) level = kLevelFloor;
        st.setup.values.singleLevel = float(level);
        showLevel(st, level);
    });
}

void releaseArrow(Station& st) {
    st.setup.state.singleSettingsChanged = true;
    st.run.single.arrowRepeating = false;
}

void singleFrequencyEdited(Station& st) {
    auto& p = st.setup.panels;
    const float f = parseNumber(p.Edit15, st.sv.op);
    st.setup.values.currentFrequency = f;
    p.Edit15 = fmt::fixed(f, 0, 3);
    // A held point is re-done at the new frequency the way an arrow button's change is: the unit
    // is set to it and the field re-levelled before anything more is recorded.
    if (inDwellOfRun(st)) st.setup.state.singleSettingsChanged = true;
    st.view().controlsChanged();
}

void singleLevelEdited(Station& st) {
    auto& p = st.setup.panels;
    const float v = parseNumber(p.Edit16, st.sv.op);
    if (v <= 0 || v > st.setup.cell.maxField) {
        st.sv.op.message(MessageKind::Warning, "Invalid Field Strength");
        p.Edit16 = levelText(st.setup.values.singleLevel);
    } else {
        showLevel(st, v);
        // The held point takes the level through Single-frequency validation and re-levels.
        if (inDwellOfRun(st)) st.setup.state.singleSettingsChanged = true;
    }
    st.view().controlsChanged();
}

void sampleSingleFrequencyChart(Station& st) {
    auto& s = st.setup.values;
    auto& results = st.results.table;
    auto& labels = st.report.singleTimeLabels;
    // 1. Refreshes the probe table for the level held.
    cellLookup(st, s.singleLevel, s.currentFrequency);
    // 2. The run loop reads the replies; this sample uses the probe count of an earlier one.
    st.instruments.link.sendSynthPacket(st.run.single.levelRequestNext
                                            ? levelRequestPacket(st)
                                            : st.instruments.link.synthCommands().statusRequest());
    st.run.single.levelRequestNext = !st.run.single.levelRequestNext;
    // 3.
    const double field =
        st.setup.cell.probeToField(st.instruments.replies.probeCount, st.run.setpoint);
    uint32_t& n = results.resultNumber;
    if (n >= 1 && n < ResultsTable::kEntries) {
        results.entries[n].frequency = s.currentFrequency;
        results.entries[n].level = field;
    }
    // 4. Time labels, and the scroll once the chart is full.
    const std::string now = fmt::shortTime(st.lifecycle.window.clockTime);
    if (n >= 1 && n <= 3) labels[0] = now;
    if (n == kChartScroll) labels[1] = now;
    if (n == 2 * kChartScroll) labels[2] = now;
    if (n == 3 * kChartScroll) labels[3] = now;
    if (n == kChartPoints) {
        labels[4] = now;
        const uint32_t kept = kChartPoints - kChartScroll;
        for (uint32_t i = 1; i <= kept; ++i) results.entries[i] = results.entries[i + kChartScroll];
        // The scrolled-away tail is not left to be saved twice.
        for (uint32_t i = kept + 1; i <= kChartPoints; ++i) results.entries[i] = ResultRecord{};
        for (size_t k = 0; k + 1 < labels.size(); ++k) labels[k] = labels[k + 1];
        labels[5] = now;
        n = kept;
    }
    // 5.
    st.view().plotChanged();
    st.view().controlsChanged();
    st.run.display.Edit11 = levelText(field);
    ++n;
    // 6.
    if (st.run.state == RunState::Idle || st.run.state == RunState::End)
        st.run.singleplottimer->setEnabled(false);
    st.view().controlsChanged();
}

void attachSingleFrequency(Station& st) {
    st.run.singleplottimer->onTimeout([&st] { sampleSingleFrequencyChart(st); });
}

} // namespace vx
