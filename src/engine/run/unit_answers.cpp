#include "engine/run/unit_answers.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/instruments.h"
#include "engine/instruments/synth_answers.h"
#include "engine/results/recording.h"
#include "engine/results/results.h"
#include "engine/run/eut_monitor.h"
#include "engine/run/run.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup.h"

#include <string>

namespace vx {

namespace {

void driveLimitAnswer(Run& run) {
    if (!runInProgress(run)) return;
    // Open, or answered No, for this very point: more answers about it do not ask again. A later
    // point the unit cannot reach is asked about at once, level reply or not.
    if (own(run).setPointQuestion &&
        own(run).setPointQuestionPoint == run.results.table().resultNumber)
        return;
    askAbandonSetPoint(run);
}

void eutReading(Run& run, bool fault) {
    if (own(run).state == RunState::Idle || own(run).state == RunState::End) {
        showEutLamps(run.instruments, fault);
        return;
    }
    if (own(run).state != RunState::Dwell) return;
    if (fault) {
        // One fault reading may be a glitch on the line: a fault needs two in one dwell.
        if (own(run).eutFaultPending) {
            recordEutReading(run.results, true);
            own(run).eutFaultLatch = true;
            showEutLamps(run.instruments, true);
        } else {
            own(run).eutFaultPending = true;
        }
    } else {
        recordEutReading(run.results, false);
        own(run).eutFaultLatch = false;
        showEutLamps(run.instruments, false);
    }
}

void paReading(Run& run, bool fault) {
    const bool watched = paStatusWatched(run.setup.values().paType);
    showPaLamp(run.instruments, watched && fault);
    if (watched && fault && runInProgress(run)) stopRun(run, RunEndCode::PaStatusError);
}

bool rangeBitsAgree(const Run& run, const SynthStatus& status) {
    const bool low = status.lowRange, high = status.highRange;
    if (low == high) return false;
    switch (run.setup.mode()) {
    case TestMode::Standard:
    case TestMode::SingleFrequency:
    case TestMode::Custom:
    case TestMode::PreScanStandard:
    case TestMode::PreScanCustom:
        break;
    default:
        return true;
    }
    const double f = run.values().sweep.frequency, split = run.setup.cell().bandSplitFrequency;
    if (f < split && high) return false;
    if (f > split && low) return false;
    return true;
}

void rangeCheck(Run& run, const SynthStatus& status) {
    if (rangeBitsAgree(run, status)) {
        own(run).rangeMismatchPending = false;
        return;
    }
    // Only a run can be stopped; an armed check left over from the last run must not act while
    // idle.
    if (own(run).rangeFaultHandled || !own(run).rangeCheckArmed || !runInProgress(run)) return;
    if (!own(run).rangeMismatchPending) {
        own(run).rangeMismatchPending = true;
        return;
    }
    own(run).singlePlotTimer->setEnabled(false);
    own(run).rangeFaultHandled = true;
    sendOutputOff(run.instruments);
    stopRun(run, RunEndCode::RangeChange);
}

void statusAnswer(Run& run, const SynthStatus& status) {
    eutReading(run, status.eutFault);
    paReading(run, status.paFault);
    rangeCheck(run, status);
    run.view().controlsChanged();
}

} // namespace

void handleSynthAnswer(Run& run, const uint8_t* p, int last) {
    const SynthAnswer answer = takeSynthAnswer(run.instruments, p, last);
    if (std::holds_alternative<LevelReply>(answer))
        own(run).setPointQuestion = false;
    else if (auto* status = std::get_if<SynthStatus>(&answer))
        statusAnswer(run, *status);
    else if (std::holds_alternative<DriveLimitAnswer>(answer))
        driveLimitAnswer(run);
}

void synthStartupDone(Run& run) {
    updateLampsAndPrompt(run);
    sendOutputOff(run.instruments);
}

bool runInProgress(const Run& run) {
    return run.state() >= RunState::Start && run.state() <= RunState::Dwell;
}

void askAbandonSetPoint(Run& run) {
    // Set before asking: the question is modal and more answers may arrive while it is open.
    own(run).setPointQuestion = true;
    own(run).setPointQuestionPoint = run.results.table().resultNumber;
    if (run.sv.op.ask(MessageKind::Confirmation,
                      "Veltrix3 Cannot Reach Set Point. Abandon Test ?")) {
        stopRun(run, RunEndCode::StoppedByUser);
        own(run).autoIncreaseEnabled = true;
    } else {
        own(run).state = RunState::NextPoint;
    }
}

} // namespace vx
