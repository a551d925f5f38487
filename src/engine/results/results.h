#pragma once

#include "engine/component.h"
#include "engine/results/file_menu_state.h"
#include "engine/results/run_journal_state.h"
#include "engine/shown_clock.h"
#include "store/prescan_table.h"
#include "store/results_table.h"
#include "store/test_archive.h"

#include <string>

namespace vx {

struct Instruments;
struct Setup;
class TestArchive;

// What the results hold, written only by their own operations (results_writes.h).
struct ResultsData {
    ResultsTable table;
    TestIdentity identity;
    PreScanTable preScans;
    // Points 1..n of the running acquisition whose drives were all recorded, in order: the part
    // of it a pre-scanned test can replay by result number.
    uint32_t preScanDrivesInOrder = 0;
    FileMenuState files;
    std::string elapsedText; // how long the run of these results has taken
    RunJournalState journal; // the running run's points on disk as they are recorded
    // Where every run is kept at its end; none for a station made for a test or a benchmark.
    TestArchive* archive = nullptr;
    // A failure to keep a run was shown to the operator: later ones go to the Diagnostics list.
    bool archiveProblemTold = false;
    // A run began recording into the table and has not been kept yet.
    bool runToKeep = false;
    // The plan step the runs are, while a plan runs: their records link to it.
    PlanStepOfRun planStep;
};

// What a run measured and what names it: the results table, the test identity (title, date,
// notes), the pre-scan drives, and the File menu's captions. Files are read and written here with
// the setup they belong to. Others read it through the const views below and change it through
// its operations.
struct Results : ComponentBase {
    Results(Services services, TickClock& clock, ViewHandle& viewHandle, Setup& setupIn,
            const Instruments& instrumentsIn, const ShownClock& shownClock);

    // A results or setup file carries the setup: loading one gives it to the setup. The run's
    // buttons follow the mode it brings; the run, above the results, sees to that.
    Setup& setup;
    // The units' name heads the title box.
    const Instruments& instruments;
    // A saved file carries the date and time the main window shows.
    const ShownClock& clock;

    const ResultsTable& table() const { return s_.table; }
    const TestIdentity& identity() const { return s_.identity; }
    const PreScanTable& preScans() const { return s_.preScans; }
    uint32_t preScanDrivesInOrder() const { return s_.preScanDrivesInOrder; }
    const FileMenuState& files() const { return s_.files; }
    const std::string& elapsedText() const { return s_.elapsedText; }
    const RunJournalState& journal() const { return s_.journal; }

private:
    friend struct ResultsWrites;
    ResultsData s_;
};

} // namespace vx
