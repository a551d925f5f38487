// The File menu's handlers, "&Title..." and Display "&Clear": the core runs the dialogs through
// the operator seam; the window shows what they changed.
#include "app/main_window.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"

#include <utility>

namespace vx {

void MainWindow::connectFileHandlers() {
    const std::pair<QAction*, void (*)(Results&)> entries[] = {
        {openResultsAction, chooseAndOpenResults},
        {openSetupOnlyAction, chooseAndOpenSetupOnly},
        {saveResultsAction, saveResultsAgain},
        {saveAsResultsAction, chooseAndSaveResultsAs},
        {saveAsSetupOnlyAction, chooseAndSaveSetupOnly},
        {titleAction, enterTestTitle},
        {clearAction, clearAllResults},
        {openPreScansAction, chooseAndOpenPreScans},
        {saveAsPreScansAction, chooseAndSavePreScans}};
    for (auto [entry, op] : entries)
        connect(entry, &QAction::triggered, this, [this, op] {
            op(st_.results);
            // A file opened brings its mode: the run's buttons follow it.
            updateRunButtons(st_.run);
            refreshFromState();
        });
}

} // namespace vx
