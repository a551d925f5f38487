#include "engine/run/single_frequency.h"

#include "engine/instruments/instruments.h"
#include "engine/report/report.h"
#include "engine/report/report_plot.h"
#include "engine/results/recording.h"
#include "engine/results/results.h"
#include "engine/run/levelling.h"
#include "engine/run/run.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_actions.h"
#include "engine/setup/setup_validation.h"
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

// The level the control holds, in the single-frequency panel and the monitor's target box.
void holdLevel(Run& run, double level) {
    setSingleLevel(run.setup, level);
    own(run).display.targetFieldText = levelText(level);
}

// Steps once, then every 5 delay units while the button is held. The mouse up (or a modulation
// change) sets settingsChanged, which ends the repeat; a short click so makes exactly one
// step.
template <typename Step> void repeatWhileHeld(Run& run, Step step) {
    auto& single = own(run).single;
    if (single.arrowRepeating) return; // a second press while one repeat runs: the first goes on
    // Each press starts its own repeat: a change left from an earlier release must not cut the hold
    // short. The release sets the flag again, so the held point still sees the change.
    own(run).single.settingsChanged = false;
    single.arrowRepeating = true;
    do {
        step();
        run.view().controlsChanged();
        delayUnits(run.instruments, kRepeatDelayUnits, true);
    } while (!own(run).single.settingsChanged && single.arrowRepeating);
    single.arrowRepeating = false;
}

void stepFrequency(Run& run, float sign) {
    own(run).singlePlotTimer->setEnabled(false);
    auto& p = run.setup.panels();
    float f = parseNumber(p.singleFrequencyText, run.sv.op);
    const float increment = parseNumber(p.frequencyStepText, run.sv.op);
    // No range check here: Single-frequency validation judges the value when it is taken.
    repeatWhileHeld(run, [&] {
        f += sign * increment;
        setSingleFrequency(run.setup, f);
    });
}

bool inDwellOfRun(const Run& run) {
    return run.values().loopActive && run.state() == RunState::Dwell;
}

} // namespace

void holdFrequencyUp(Run& run) {
    stepFrequency(run, 1);
}

void holdFrequencyDown(Run& run) {
    stepFrequency(run, -1);
}

void holdLevelUp(Run& run) {
    own(run).singlePlotTimer->setEnabled(false);
    auto& p = run.setup.panels();
    const double maxField = run.setup.cell().maxField;
    const float typed = parseNumber(p.singleLevelText, run.sv.op);
    const float increment = parseNumber(p.levelStepText, run.sv.op);
    long long l10 = static_cast<long long>(std::trunc(double(typed) * 10));
    long long i10 = static_cast<long long>(std::trunc(double(increment) * 10));
    // One step would reach the ceiling: start from one increment below it.
    if (maxField * 10 <= double(l10 + i10)) {
        showSingleLevel(run.setup, (maxField * 10 - double(i10)) / 10);
        l10 = static_cast<long long>(std::trunc(maxField * 10));
        i10 = 0;
        run.view().controlsChanged();
    }
    // Any level above 0 may be raised, also one the level down left at its 0.01 floor.
    if (!(typed > 0 && maxField * 10 >= double(l10 + i10))) return;
    double level = parseNumber(p.singleLevelText, run.sv.op);
    repeatWhileHeld(run, [&] {
        const double next = level + increment;
        // The box never shows more than the cell can give: the hold stops rising at maxField.
        if (next > maxField + kLevelTolerance) return;
        level = next;
        holdLevel(run, level);
    });
}

void holdLevelDown(Run& run) {
    own(run).singlePlotTimer->setEnabled(false);
    auto& p = run.setup.panels();
    const float typed = parseNumber(p.singleLevelText, run.sv.op);
    if (typed <= kLevelDownFrom) return;
    const float increment = parseNumber(p.levelStepText, run.sv.op);
    double level = typed;
    repeatWhileHeld(run, [&] {
        level -= increment;
        // Steps of a float increment leave a residue of a few millionths where the level reaches 0.
        if (level < kShownAsZero) level = kLevelFloor;
        holdLevel(run, level);
    });
}

void releaseArrow(Run& run) {
    own(run).single.settingsChanged = true;
    own(run).single.arrowRepeating = false;
}

void singleFrequencyEdited(Run& run) {
    auto& p = run.setup.panels();
    setSingleFrequency(run.setup, parseNumber(p.singleFrequencyText, run.sv.op));
    // A held point is re-done at the new frequency the way an arrow button's change is: the unit
    // is set to it and the field re-levelled before anything more is recorded.
    if (inDwellOfRun(run)) own(run).single.settingsChanged = true;
    run.view().controlsChanged();
}

void singleLevelEdited(Run& run) {
    auto& p = run.setup.panels();
    const float v = parseNumber(p.singleLevelText, run.sv.op);
    if (v <= 0 || v > run.setup.cell().maxField) {
        run.sv.op.message(MessageKind::Warning, "Invalid Field Strength");
        showSingleLevel(run.setup, run.setup.values().singleLevel);
    } else {
        // Shown only: the held point takes it through Single-frequency validation.
        showSingleLevel(run.setup, v);
        own(run).display.targetFieldText = levelText(v);
        if (inDwellOfRun(run)) own(run).single.settingsChanged = true;
    }
    run.view().controlsChanged();
}

void sampleSingleFrequencyChart(Run& run) {
    // Refreshes the probe table for the level held.
    cellLookup(run.setup, own(run).sweep.level, own(run).sweep.frequency);
    // The run loop reads the replies; this sample uses the probe count of an earlier one.
    sendSynthPacket(run.instruments, own(run).single.levelRequestNext
                                         ? levelRequestPacket(run)
                                         : run.instruments.link().synthCommands().statusRequest());
    own(run).single.levelRequestNext = !own(run).single.levelRequestNext;
    // The sample goes in at the current result number, the chart scrolling once it is full.
    const double field =
        run.setup.cell().probeToField(run.instruments.replies().fieldProbeCount, own(run).setpoint);
    const uint32_t n = run.results.table().resultNumber;
    if (n >= 1) recordField(run.results, own(run).sweep.frequency, field);
    labelChartSample(run.report, n, fmt::shortTime(run.clock.time));
    if (n == kChartPoints) scrollChart(run.results, kChartPoints, kChartScroll);
    run.view().plotChanged();
    run.view().controlsChanged();
    own(run).display.actualFieldText = levelText(field);
    advanceResult(run.results);
    // The chart stops with the hold.
    if (own(run).state == RunState::Idle || own(run).state == RunState::End)
        own(run).singlePlotTimer->setEnabled(false);
    run.view().controlsChanged();
}

void attachSingleFrequency(Run& run) {
    own(run).singlePlotTimer->onTimeout([&run] { sampleSingleFrequencyChart(run); });
}

} // namespace vx
