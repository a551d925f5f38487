#include "engine/station.h"

#include "engine/instruments/frequency_control.h"
#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/single_frequency.h"

namespace vx {

Station::Station(Services services)
    : sv(services), link(services.adapters, services.time, services.op, services.diag, panel),
      ticks(services.time, services.diag) {
    timers.create(services.time);
    link.host.runState = [this] { return int(runState); };
    link.host.runStartTime = [this] { return runStartTime; };
    link.host.testWindowOpen = [this] { return testWindowOpen; };

    // Synthesiser and Orvid units.
    link.host.synthAnswer = [this](const uint8_t* p, int last) {
        handleSynthAnswer(*this, p, last);
    };
    link.host.probeAnswer = [this](const uint8_t* p, int last) {
        handleProbeAnswer(*this, p, last);
    };
    link.host.orvidStartupExchange = [this] { orvidStartupExchange(*this); };
    link.host.synthStartupDone = [this] { synthStartupDone(*this); };
    panel.changed = [this] { view().controlsChanged(); };
    timers.statustimer->onTimeout([this] { statusTimerTick(*this); });

    // Run sequencer, EUT monitoring and modulation timers.
    attachRunTimers(*this);
    attachSingleFrequency(*this);
}

} // namespace vx
