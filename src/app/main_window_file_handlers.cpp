// The File menu's handlers, "&Title..." and Display "&Clear": the core runs the dialogs through
// the operator seam; the window shows what they changed.
#include "app/main_window.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"
#include "view/test_archive_window.h"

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
    connect(testArchiveAction, &QAction::triggered, this, [this] { showTestArchive(); });
}

TestArchiveWindow* MainWindow::testArchiveWindow() {
    if (!testArchiveWindow_) {
        testArchiveWindow_ = new TestArchiveWindow(st_, archive_, this);
        testArchiveWindow_->onResultsOpened([this] {
            // As after File, Open: the file's mode brings its run buttons.
            updateRunButtons(st_.run);
            refreshFromState();
            // The results are what the operator opened the run to see.
            raise();
            activateWindow();
        });
    }
    return testArchiveWindow_;
}

void MainWindow::showTestArchive() {
    TestArchiveWindow* w = testArchiveWindow();
    // Shown again, it lists what has been kept since.
    if (w->isVisible()) w->reloadRecords();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace vx
