// The File menu's handlers, "&Title..." and Display "&Clear": the core runs the dialogs through
// the operator seam; the window shows what they changed.
#include "app/main_window.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"
#include "view/test_archive_window.h"
#include "view/test_record_page.h"

#include <QFileInfo>
#include <QPushButton>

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
    connect(testPlanAction, &QAction::triggered, this, [this] { showTestPlan(); });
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
        testArchiveWindow_->onPlanRunOpened(
            [this](const ArchiveRecord& planRun) { openArchivedPlanRun(planRun); });
        auto* recordButton = new QPushButton("&Record...", testArchiveWindow_);
        recordButton->setObjectName("ArchiveRecordButton");
        recordButton->setToolTip("Save the chosen record as a one-page Test record PDF");
        testArchiveWindow_->addRecordButton(recordButton);
        connect(recordButton, &QPushButton::clicked, this, [this] { saveChosenTestRecord(); });
    }
    return testArchiveWindow_;
}

std::optional<std::string> MainWindow::choosePdfFile(const char* title) {
    FileDialogSpec d;
    d.title = title;
    d.filterName = "PDF Files";
    d.filterPattern = "*.pdf";
    d.defaultExtension = "pdf";
    d.overwritePrompt = true;
    d.hideReadOnly = true;
    return st_.sv.op.saveFileName(d);
}

void MainWindow::saveChosenTestRecord() {
    const ArchiveRecord* chosen = testArchiveWindow_ ? testArchiveWindow_->chosenRecord() : nullptr;
    if (!chosen) return;
    const ArchiveRecord record = *chosen;
    const std::optional<std::string> path = choosePdfFile("Save Test Record");
    if (!path) return;
    // The record's own files are evidence: never written over by its page.
    for (const std::string* kept : {&record.resultsFile, &record.setupFile, &record.preScanFile})
        if (!kept->empty() &&
            QFileInfo(QString::fromStdString(*kept)) == QFileInfo(QString::fromStdString(*path))) {
            st_.sv.op.message(MessageKind::Error, "\"" + *path + "\" is a file of record " +
                                                      std::to_string(record.id) +
                                                      "; the Test record is not written over it.");
            return;
        }
    if (Result<> written = writeTestRecordPdf(record, *path); !written)
        st_.sv.op.message(MessageKind::Error, written.reason());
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
