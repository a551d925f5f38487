#pragma once

#include "engine/component.h"
#include "engine/instruments/instruments.h"
#include "engine/lifecycle/lifecycle_component.h"
#include "engine/report/report.h"
#include "engine/results/results.h"
#include "engine/run/run.h"
#include "engine/setup/setup.h"
#include "engine/station_observer.h"
#include "engine/tick.h"

namespace vx {

// Assembles the core: each component is handed the others it needs, and the unit session's events
// are routed to the component that acts on them. The main window and the headless commands hold
// one Station for the life of the program.
class Station {
public:
    explicit Station(Services services);
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    // Whoever shows the station: the main window, or a console.
    void setObserver(StationObserver* observer) { viewHandle_.set(observer); }
    StationObserver& view() { return viewHandle_(); }

    Services sv;

private:
    // The unit session's events, each to the component that acts on it.
    class UnitEventRouter : public UnitSessionEvents {
    public:
        explicit UnitEventRouter(Station& station) : st_(station) {}
        void synthAnswer(const FramedPacket& packet) override;
        void orvidAnswer(const FramedPacket& packet) override;
        void synthBlockRead(const std::array<uint8_t, 64>& block) override;
        void orvidFound() override;
        void synthStarted() override;
        void linkFaultReported() override;

    private:
        Station& st_;
    };

    ViewHandle viewHandle_;
    UnitEventRouter unitEvents_{*this};

public:
    TickClock ticks;
    // Declared first so that the results can bind to the clock it shows; it holds the others only
    // as references until the start-up sequence runs.
    Lifecycle lifecycle;
    Instruments instruments;
    Setup setup;
    Results results;
    Report report;
    Run run;
};

} // namespace vx
