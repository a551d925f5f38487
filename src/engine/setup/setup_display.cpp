/*
 * Derives what the panels show from the stored setup values. These are the estimated run time from
 * a geometric sweep count, the Monitor's mode caption, the modulation captions and combo indexes,
 * and a full rewrite of every setup box. displaySetup calls estimatedTime and
 * updateModulationCaption itself, so a loaded setup needs only that one call.
 */
#include "engine/setup/setup_display.h"

#include "engine/instruments/instruments.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"

#include <algorithm>
#include <cstdint>

namespace vx {

namespace {

std::string modulationText(int index) {
    return index >= 0 && index < int(kModulationItems.size()) ? kModulationItems[index] : "";
}

bool standardMode(const Setup& setup) {
    return setup.mode() == TestMode::Standard || setup.mode() == TestMode::PreScanStandard;
}

bool customMode(const Setup& setup) {
    return setup.mode() == TestMode::Custom || setup.mode() == TestMode::PreScanCustom;
}

} // namespace

// Each pass grows f by step percent and counts one more, including the pass that carries f past
// finish. Start 50, finish 100, step 5 reaches 98.99 after 14 passes and 103.9 after 15, returning
// 16. With a zero step or a zero start, f never grows and the n limit stops the loop at 1001.
int sweepPointCount(float start, float finish, float step) {
    float f = start;
    int n = 1;
    do {
        f = f + f * step / 100;
        ++n;
    } while (f <= finish && n <= 1000);
    return n;
}

// Seconds are points × (dwell + 10) + 15: values 50, 100, 5 % and dwell 5 give 16 × 15 + 15 = 255.
// Custom needs both custom ends above 0, and the single-frequency and None modes give 0. The
// stored int32 is capped at INT32_MAX while the text shows the full count.
void estimatedTime(Setup& setup) {
    auto& s = own(setup).values;
    long long seconds = 0;
    if (standardMode(setup)) {
        seconds = (long long)sweepPointCount(s.startFrequency, s.finishFrequency, s.step) *
                      (s.dwell + 10LL) +
                  15;
    } else if (customMode(setup)) {
        if (s.customStartFrequency > 0 && s.customEndFrequency > 0)
            seconds =
                (long long)sweepPointCount(s.customStartFrequency, s.customEndFrequency, s.step) *
                    (s.dwell + 10LL) +
                15;
    }
    s.estimatedTime = int32_t(std::min<long long>(seconds, INT32_MAX));
    own(setup).panels.estimatedTimeText = fmt::hhmmss(seconds);
}

// An acquisition in progress overrides the mode; TestMode::None leaves the caption as it was.
void updateModeCaption(Setup& setup) {
    auto& caption = own(setup).panels.modeCaption;
    if (own(setup).state.preScanAcquiring) {
        caption = "Acquiring Prescan Data";
        return;
    }
    switch (own(setup).mode) {
    case TestMode::Standard:
        caption = "Standard";
        break;
    case TestMode::SingleFrequency:
        caption = "Single Frequency";
        break;
    case TestMode::Custom:
        caption = "Custom";
        break;
    case TestMode::PreScanStandard:
        caption = "Pre Scan Standard";
        break;
    case TestMode::PreScanSingleFrequency:
        caption = "Pre Scan Single Frequency";
        break;
    case TestMode::PreScanCustom:
        caption = "Pre Scan Custom";
        break;
    default:
        break;
    }
}

void updateModulationCaption(Setup& setup) {
    auto& p = own(setup).panels;
    const int m = int(own(setup).values.modulation);
    // 0 gives "No Modulation", 1 to 3 give a depth of 100 %, and 4 or 5 give a depth of 80 %. Any
    // larger value keeps the previous caption, and modulationText gives an empty name outside 0 to
    // 4.
    if (m == 0)
        p.modulationCaption = "No Modulation";
    else if (m <= 3)
        p.modulationCaption = "Modulation Depth = 100%";
    else if (m <= 5)
        p.modulationCaption = "Modulation Depth = 80%";
    p.singleModulationCaption = p.modulationCaption;
    p.monitorModulationText = modulationText(m);
    p.modulationIndex = p.singleModulationIndex = m;
    p.modulationName = p.singleModulationName = modulationText(m);
}

void displaySetup(Setup& setup) {
    auto& p = own(setup).panels;
    const auto& s = own(setup).values;
    // The auto-increase boxes and "Stop on EUT Fault" are usable exactly while "Use Auto Increase"
    // is ticked.
    p.stopOnEutFaultEnabled = p.autoStartLevelEnabled = p.autoEndLevelEnabled =
        p.autoLevelStepEnabled = p.autoDwellEnabled = p.useAutoIncrease;
    estimatedTime(setup);

    p.dwellText = fmt::integer(s.dwell);
    p.plusToleranceText = fmt::fixed(s.plusTolerance, 0, 1);
    p.minusToleranceText = fmt::fixed(s.minusTolerance, 0, 1);
    p.autoStartLevelText = fmt::fixed(s.autoStartLevel, 0, 2);
    p.autoEndLevelText = fmt::fixed(s.autoEndLevel, 0, 2);
    p.autoLevelStepText = fmt::fixed(s.autoStepLevel, 0, 2);
    p.autoDwellText = fmt::fixed(s.autoDwell, 0, 0);
    p.singleFrequencyText = fmt::fixed(s.currentFrequency, 0, 2);
    p.startFrequencyText = fmt::fixed(s.startFrequency, 0, 0);
    p.finishFrequencyText = fmt::fixed(s.finishFrequency, 0, 0);
    p.stepText = fmt::fixed(s.step, 0, 2);
    p.fieldText = fmt::fixed(s.field, 0, 1);
    p.singleLevelText = fmt::fixed(s.singleLevel, 0, 1);

    // The captions follow the combo boxes, so a loaded setup never shows a stale modulation.
    updateModulationCaption(setup);
    p.eutStatusIndex = int(s.eutStatus);
    p.eutPromptIndex = int(s.eutPrompt);

    // Rows 1 to 30 show customPoints[0] to [29]. A point with no positive frequency leaves its two
    // cells as they were.
    for (int r = 1; r <= 30; ++r) {
        const FrequencyLevel& point = s.customPoints[r - 1];
        if (point.frequency > 0) {
            p.customGridCells[0][r] = fmt::fixed(point.frequency, 0, 3);
            p.customGridCells[1][r] = fmt::fixed(point.level, 0, 1);
        }
    }
}

} // namespace vx
