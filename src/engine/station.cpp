/*
 * Builds the station's components and wires the unit session's events to them. Members are built
 * in declaration order, not in the order of the initialiser list, so the lifecycle is built before
 * the components it is handed. The constructor body then links what needs a finished run, and
 * attaches the instruments and the run to their timers. Each router method passes a framed
 * packet's bytes and the index of its last byte to the component that decodes it.
 */
#include "engine/station.h"

#include "engine/instruments/orvid.h"
#include "engine/instruments/synth_answers.h"
#include "engine/lifecycle/engineering_test.h"
#include "engine/run/run_sequencer.h"
#include "engine/run/single_frequency.h"
#include "engine/run/unit_answers.h"
#include "link/packet_string.h"

namespace vx {

// Lifecycle is built before instruments, setup, results and run, so it may only keep the
// references it is given. Results and run bind to the lifecycle window's clock, which exists by
// then.
Station::Station(Services services)
    : sv(services), ticks(services.time, services.diag),
      lifecycle(services, ticks, viewHandle_, instruments, setup, results, run),
      instruments(services, ticks, viewHandle_), setup(services, ticks, viewHandle_, instruments),
      results(services, ticks, viewHandle_, setup, instruments, lifecycle.window().clock),
      report(services, ticks, viewHandle_, results, setup),
      run(services, ticks, viewHandle_, instruments, setup, results, report,
          lifecycle.window().clock) {
    // Runs in the body because run is the last member built, and its state's address only exists
    // once run does.
    setup.watchRun(run.state().address());

    attachInstruments(instruments, &unitEvents_, [this] { view().controlsChanged(); });
    // The status poll runs while no test is going.
    onStatusTimer(instruments, [this] {
        // The flag passed is true only while the run is between its Idle and End states.
        statusTimerTick(instruments, run.state() != RunState::Idle && run.state() != RunState::End);
    });
    attachRunTimers(run);
    attachSingleFrequency(run);
}

// packet.last is the index of the final byte, not a count.
void Station::UnitEventRouter::synthAnswer(const FramedPacket& packet) {
    handleSynthAnswer(st_.run, packet.bytes.data(), packet.last);
}

void Station::UnitEventRouter::orvidAnswer(const FramedPacket& packet) {
    // The last argument tells the handler whether the run has left Idle.
    handleOrvidAnswer(st_.instruments, packet.bytes.data(), packet.last,
                      st_.run.state() != RunState::Idle);
}

void Station::UnitEventRouter::synthBlockRead(const std::array<uint8_t, 64>& block) {
    // While the engineering test window is open it shows every raw block, two lines each.
    if (!st_.instruments.testWindowOpen()) return;
    showRawBlock(st_.lifecycle, block);
}

void Station::UnitEventRouter::orvidFound() {
    orvidStartupExchange(st_.instruments);
}

void Station::UnitEventRouter::synthStarted() {
    synthStartupDone(st_.run);
}

void Station::UnitEventRouter::linkFaultReported() {
    updateRunButtons(st_.run);
}

} // namespace vx
