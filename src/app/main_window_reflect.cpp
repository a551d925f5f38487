// Reflection: the main window shows the core's plain state and keeps none of its own.
#include "app/about_box.h"
#include "app/main_window.h"
#include "app/splash_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "engine/run/run_sequencer.h"
#include "service/cell_characteristics_window.h"
#include "service/details_window.h"
#include "service/diagnostics_window.h"
#include "service/engineering_test_window.h"
#include "service/screen_colours_window.h"
#include "view/test_archive_window.h"
#include "view/test_plan_window.h"
#include <algorithm>

#include <QApplication>

namespace vx {

namespace {

void setText(QLabel* l, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (l->text() != q) l->setText(q);
}

void setText(QLineEdit* e, const std::string& s) {
    const QString q = QString::fromStdString(s);
    if (e->text() != q) e->setText(q);
}

void setText(QLabel* l, const QString& q) {
    if (l->text() != q) l->setText(q);
}

// A text longer than its label ends in an ellipsis, the whole of it in the tooltip, rather than
// cut off in the middle of a letter.
void setElidedText(QLabel* l, const QString& whole) {
    const QString shown =
        l->fontMetrics().elidedText(whole, Qt::ElideRight, l->contentsRect().width());
    setText(l, shown);
    const QString tip = shown == whole ? QString() : whole;
    if (l->toolTip() != tip) l->setToolTip(tip);
}

QString fromLatin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString fromLocal8Bit(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
}

} // namespace

void MainWindow::refreshFromState() {
    const FrontPanel& fp = st_.instruments.panel();
    const MainWindowState& w = st_.lifecycle.window();

    // Fault panel and lamps.
    for (int i = 0; i < LampCount; ++i) lamps[size_t(i)]->setColour(fp.lamps[size_t(i)]);
    setText(simulationLabel, fp.warnLabel);
    simulationLabel->setVisible(fp.warnLabelVisible);
    reconnectButton->setVisible(fp.reconnectVisible);

    // Captions.
    QString caption = st_.instruments.link().appTitle().empty()
                          ? QString(kApplicationTitle)
                          : QString::fromStdString(st_.instruments.link().appTitle());
    // Results measured on a simulation must never pass for a test's: the caption says so.
    if (st_.sv.adapters.virtualInstallation()) caption += kVirtualInstallationCaption;
    // "[*]": the asterisk shown while the results in memory are unsaved.
    setWindowTitle(caption + "[*]");
    setText(clockLabel, w.clock.text);
    // Titles are 8-bit text; file names come from the file dialogs in the system's encoding.
    const FileMenuState& files = st_.results.files();
    setElidedText(titleLabel, fromLatin1(files.titleCaption));
    setText(resultsFileLabel, files.resultsFileCaption.empty()
                                  ? QString("File : ")
                                  : fromLocal8Bit(files.resultsFileCaption));
    setText(setupFileLabel, fromLocal8Bit(files.setupFileCaption));
    saveResultsAction->setEnabled(files.saveResultsEnabled);
    placeSaveShortcut();
    saveAsPreScansAction->setEnabled(files.savePreScansEnabled);
    fieldWarningsAction->setChecked(st_.report.state().showFieldWarnings);
    if (reportPanelControls_) reportPanelControls_->reflect();
    setText(totalElapsedEdit, st_.results.elapsedText());
    refreshStatusBar();

    // One central panel at a time (the custom grid lies over the setup panel), their controls, and
    // the mode and modulation shown in the monitor.
    refreshSetupPanels();
    engineeringAccessPanel->setVisible(w.engineeringAccessVisible);
    // Every repaint redraws the plot from the current results and range: after a results clear,
    // the start of a run or a range change it shows at once, not with the next run step.
    if (reportPanelControls_) reportPanelControls_->repaint();

    // The run as the monitor shows it.
    const RunDisplay& run = st_.run.display();
    setText(monitorFrequencyEdit, run.frequencyText);
    setText(dwellElapsedEdit, st_.run.values().dwellText);
    setText(actualFieldEdit, run.actualFieldText);
    setText(targetFieldEdit, run.targetFieldText);
    runButton->setText(QString::fromStdString(run.runCaption));
    preScanButton->setText(QString::fromStdString(run.preScanCaption));
    dwellButton->setText(QString::fromStdString(run.dwellCaption));
    findingStartPanel->setVisible(run.findingStartVisible);
    startProgressBar->setMaximum(run.startProgressMax);
    startProgressBar->setValue(std::min(run.startProgress, run.startProgressMax));
    analogueMenu->menuAction()->setEnabled(run.analogueMenuEnabled);
    displayOneGraphAction->setEnabled(run.oneGraphMenuEnabled);
    displayTextsAction->setEnabled(run.textsMenuEnabled);
    channelSetupAction->setEnabled(run.channelSetupMenuEnabled);
    modeMenu->setEnabled(run.modeMenuEnabled);
    plotPreScanButton->setEnabled(run.plotPreScanEnabled);
    startFrequencyEdit->setEnabled(run.startFrequencyEnabled);
    finishFrequencyEdit->setEnabled(run.finishFrequencyEnabled);
    fieldEdit->setEnabled(run.fieldEnabled);
    stepEdit->setEnabled(run.stepEnabled);
    customGrid->setEnabled(run.customGridEnabled);
    singleModulationBox->setEnabled(run.singleModulationEnabled);

    // Run and mode buttons.
    runButton->setEnabled(run.runEnabled);
    preScanButton->setEnabled(run.preScanEnabled);
    customScanButton->setEnabled(run.customScanEnabled);
    singlePointButton->setEnabled(run.singlePointEnabled);
    standardScanButton->setEnabled(run.standardScanEnabled);
    reportResultsButton->setEnabled(run.reportResultsEnabled);
    dwellButton->setEnabled(run.dwellEnabled);

    // Menus: the PA type check marks, and the analogue entries unless they are offered.
    kxSeriesAction->setChecked(st_.setup.values().paType == 1);
    tolvaAmplifierAction->setChecked(st_.setup.values().paType == 2);
    otherAmplifierAction->setChecked(st_.setup.values().paType == 0);
    reflectAnalogueOffer();
    if (testArchiveWindow_) testArchiveWindow_->reflectRunState();
    if (testPlanWindow_) testPlanWindow_->reflectRunState(planRunning_ || runActive(st_.run));

    // The hourglass while a unit switches.
    const bool busy = fp.busyCursor;
    if (busy != (QApplication::overrideCursor() != nullptr)) {
        if (busy)
            QApplication::setOverrideCursor(Qt::WaitCursor);
        else
            QApplication::restoreOverrideCursor();
    }

    if (splash_) splash_->setVisible(w.splashVisible);
    if (diagnosticsWindow_->isVisible()) diagnosticsWindow_->refreshFromState();
    if (aboutBox_->isVisible()) aboutBox_->refreshFromState();
    if (detailsWindow_->isVisible()) detailsWindow_->refreshFromState();
    if (engineeringTestWindow_->isVisible()) engineeringTestWindow_->refreshFromState();
    if (screenColoursWindow_->isVisible()) screenColoursWindow_->refreshFromState();
    if (cellCharacteristicsWindow_->isVisible()) cellCharacteristicsWindow_->refreshFromState();
}

} // namespace vx
