#include "engine/station.h"

#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/single_frequency.h"
#include "engine/run/unit_answers.h"

namespace vx {

Station::Station(Services services)
    : sv(services), ticks(services.time, services.diag),
      lifecycle(services, ticks, viewHandle_, instruments, setup, results, run),
      instruments(services, ticks, viewHandle_), setup(services, ticks, viewHandle_, instruments),
      results(services, ticks, viewHandle_, setup, instruments, lifecycle.window.clock),
      report(services, ticks, viewHandle_, results, setup),
      run(services, ticks, viewHandle_, instruments, setup, results, report,
          lifecycle.window.clock) {
    setup.watchRun(&run.state);

    // What the link asks of the program about a run, and where the units' answers go.
    LinkHost& host = instruments.link.host;
    host.runState = [this] { return int(run.state); };
    host.runStartTime = [this] { return run.startTime; };
    host.testWindowOpen = [this] { return instruments.testWindowOpen; };
    host.synthAnswer = [this](const uint8_t* p, int last) { handleSynthAnswer(run, p, last); };
    host.orvidAnswer = [this](const uint8_t* p, int last) {
        handleOrvidAnswer(instruments, p, last, run.state != RunState::Idle);
    };
    host.orvidStartupExchange = [this] { orvidStartupExchange(instruments); };
    host.synthStartupDone = [this] { synthStartupDone(run); };
    host.refreshControls = [this] { updateRunButtons(run); };
    host.testWindowMemo = [this](const std::string& line) {
        lifecycle.bench.addMemoLine(line);
        view().controlsChanged();
    };
    instruments.panel.changed = [this] { view().controlsChanged(); };

    // The status poll runs while no test is going.
    instruments.statustimer->onTimeout([this] {
        statusTimerTick(instruments, run.state != RunState::Idle && run.state != RunState::End);
    });
    attachRunTimers(run);
    attachSingleFrequency(run);
}

} // namespace vx
