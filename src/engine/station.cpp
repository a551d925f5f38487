#include "engine/station.h"

#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/single_frequency.h"

namespace vx {

Station::Station(Services services)
    : sv(services), ticks(services.time, services.diag),
      lifecycle(services, ticks, viewHandle_, instruments, setup, results, run),
      instruments(services, ticks, viewHandle_), setup(services, ticks, viewHandle_, instruments),
      results(services, ticks, viewHandle_, setup, lifecycle.window.clockText),
      report(services, ticks, viewHandle_, results, setup),
      run(services, ticks, viewHandle_, instruments, setup, results, report) {
    setup.watchRun(&run.state);

    // What the link asks of the program about a run, and where the units' answers go.
    LinkHost& host = instruments.link.host;
    host.runState = [this] { return int(run.state); };
    host.runStartTime = [this] { return run.startTime; };
    host.testWindowOpen = [this] { return instruments.testWindowOpen; };
    host.synthAnswer = [this](const uint8_t* p, int last) { handleSynthAnswer(*this, p, last); };
    host.probeAnswer = [this](const uint8_t* p, int last) { handleProbeAnswer(*this, p, last); };
    host.orvidStartupExchange = [this] { orvidStartupExchange(*this); };
    host.synthStartupDone = [this] { synthStartupDone(*this); };
    host.refreshControls = [this] { updateRunButtons(*this); };
    instruments.panel.changed = [this] { view().controlsChanged(); };

    instruments.statustimer->onTimeout([this] { statusTimerTick(*this); });
    attachRunTimers(*this);
    attachSingleFrequency(*this);
}

} // namespace vx
