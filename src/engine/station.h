#pragma once

#include "engine/instruments/synth_answers_state.h"
#include "engine/lifecycle/lifecycle_state.h"
#include "engine/lifecycle/tick.h"
#include "engine/report/report_state.h"
#include "engine/results/file_menu_state.h"
#include "engine/run/run_state.h"
#include "engine/run/run_values.h"
#include "engine/run/single_frequency_state.h"
#include "engine/setup/setup_panels.h"
#include "engine/setup/setup_state.h"
#include "engine/station_observer.h"
#include "link/adapter_link.h"
#include "link/front_panel.h"
#include "platform/adapter_library.h"
#include "platform/diagnostics.h"
#include "platform/operator.h"
#include "platform/time_source.h"
#include "store/cell_characteristics.h"
#include "store/prescan_table.h"
#include "store/results_table.h"
#include "store/settings.h"
#include "store/test_setup.h"

#include <cstdint>
#include <string>

namespace vx {

// The seams the core works through.
struct Services {
    TimeSource& time;
    Operator& op;
    AdapterLibrary& adapters;
    Diagnostics& diag;
};

// Everything the main window owns for the life of the program, as plain values. Windows read and
// write it; the core operations act on it. Keep each area's values in its own block.
class Station {
public:
    explicit Station(Services services);

    // Whoever shows the station: the main window, or a console. Without one, notices go nowhere.
    void setObserver(StationObserver* observer) { observer_ = observer ? observer : &nobody_; }
    StationObserver& view() { return *observer_; }
    Station(const Station&) = delete;
    Station& operator=(const Station&) = delete;

    Services sv;

    // --- instrument link and what it shows
    FrontPanel panel;
    AdapterLink link;

    // --- settings and setup
    Settings settings;
    TestSetup setup;
    TestMode testMode = TestMode::None;

    // --- results
    ResultsTable results;
    TestIdentity identity;
    FileMenuState files;
    PreScanTable preScans;

    // --- run
    RunState runState = RunState::Idle;
    double runStartTime = 0; // date-time the current run began; 0 before the first run
    bool testWindowOpen = false;
    bool stopRequest = false;
    RunEndCode runEndCode = RunEndCode::Ended; // read by endOfRun
    std::string dwellText = "0.0";             // Edit9, the monitor's Dwell box
    bool autoIncreaseEnabled = true;           // CheckBox2 "Use Auto Increase"
    RunValues run;

    // --- main window lifecycle: timers, ticks, what the window shows, other areas' operations
    MainTimers timers;
    TickClock ticks;
    MainWindowState window;

    // --- setup panels, validation and cell characteristics
    CellCharacteristics cell{settings.probeScale, sv.op, sv.diag};
    SetupPanels setupPanels;
    SetupState setupState;

    // --- synthesiser and Orvid units: their answers, frequency and amplifier control
    SynthReplies replies;
    FrequencyControlState frequencyControl;

    // --- report panel and results plot
    ReportState report;

    // --- single-frequency control: arrow buttons and strip chart
    SingleFrequencyState single;

private:
    StationObserver nobody_;
    StationObserver* observer_ = &nobody_;
};

} // namespace vx
