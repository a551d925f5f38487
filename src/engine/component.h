#pragma once

#include "engine/station_observer.h"
#include "engine/tick.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/time_source.h"

namespace vx {

// The seams the core works through.
struct Services {
    TimeSource& time;
    Operator& op;
    AdapterLibrary& adapters;
    Diagnostics& diag;
};

// Whoever shows the station: the main window, or a console. It is set after the components
// exist, so they keep this handle rather than the observer; without one, notices go nowhere.
class ViewHandle {
public:
    void set(StationObserver* observer) { observer_ = observer ? observer : &nobody_; }
    StationObserver& operator()() const { return *observer_; }

private:
    mutable StationObserver nobody_;
    StationObserver* observer_ = &nobody_;
};

// What every component is built with: the seams, the engine's tick clock and the way up.
struct ComponentBase {
    ComponentBase(Services services, TickClock& clock, ViewHandle& viewHandle)
        : sv(services), ticks(clock), view(viewHandle) {}
    ComponentBase(const ComponentBase&) = delete;
    ComponentBase& operator=(const ComponentBase&) = delete;

    Services sv;
    TickClock& ticks;
    ViewHandle& view;
};

} // namespace vx
