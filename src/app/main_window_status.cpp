// The status bar under the panels: the run's progress while it goes and its outcome after, and
// what the results, the pre-scan and the cell data in use are.
#include "app/main_window.h"

#include "engine/results/file_menu.h"
#include "platform/formats.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QFontMetrics>
#include <QStatusBar>

#include <string>

namespace vx {

namespace {

QString fromLocal8Bit(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
}

// A path as its file name, with the whole path in the tooltip.
QString fileText(const QString& caption, const std::string& path, const QString& none) {
    return caption + (path.empty() ? none : QFileInfo(fromLocal8Bit(path)).fileName());
}

QString pointsText(uint32_t n) {
    return QString::number(n) + (n == 1 ? " point" : " points");
}

QString runOutcomeText(const RunProgress& progress, const std::string& endMessage) {
    const ResultsSummary& o = progress.outcome();
    QString text = QString(progress.endedPreScan() ? "Pre-scan" : "Run") +
                   " ended: " + pointsText(o.points) + " measured";
    // A pre-scan does not watch the EUT: it has nothing to say about it.
    if (progress.endedPreScan()) {
    } else if (o.eutFailures == 0) {
        text += ", no EUT failure";
    } else {
        text += ", " + QString::number(o.eutFailures) +
                (o.eutFailures == 1 ? " EUT failure at " : " EUT failures at ");
        for (size_t i = 0; i < o.eutFailureBands.size(); ++i)
            text += (i ? ", " : "") + QString::fromStdString(bandText(o.eutFailureBands[i]));
    }
    // How it ended, as the end message told it.
    const QString how =
        QString::fromLatin1(endMessage.data(), qsizetype(endMessage.size())).trimmed();
    if (!how.isEmpty()) text += " (" + how + ")";
    return text;
}

} // namespace

void MainWindow::buildStatusBar() {
    auto* panel = new QWidget(this);
    auto* rows = new QVBoxLayout(panel);
    rows->setContentsMargins(4, 0, 4, 0);
    rows->setSpacing(1);
    auto* progressRow = new QHBoxLayout;
    auto* stateRow = new QHBoxLayout;
    rows->addLayout(progressRow);
    rows->addLayout(stateRow);

    runProgressLabel = new ElidingLabel(panel, Qt::ElideRight);
    runProgressLabel->setObjectName("RunProgressText");
    runProgressBar = new QProgressBar(panel);
    runProgressBar->setObjectName("RunProgressBar");
    runProgressBar->setFixedWidth(160);
    runProgressBar->setTextVisible(false);
    timeLeftLabel = new QLabel(panel);
    timeLeftLabel->setObjectName("RunTimeLeft");
    timeLeftLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    timeLeftLabel->setMinimumWidth(QFontMetrics(font()).horizontalAdvance("about 00:00:00 left"));
    planStepStatus = new QLabel(panel);
    planStepStatus->setObjectName("PlanStepStatus");
    QFont boldStep = planStepStatus->font();
    boldStep.setBold(true);
    planStepStatus->setFont(boldStep);
    planStepStatus->setVisible(false);
    planStepStatus->setContentsMargins(0, 0, 8, 0);
    progressRow->addWidget(planStepStatus);
    progressRow->addWidget(runProgressLabel, 1);
    progressRow->addWidget(runProgressBar);
    progressRow->addWidget(timeLeftLabel);

    resultsFileStatus = new ElidingLabel(panel, Qt::ElideMiddle);
    resultsFileStatus->setObjectName("ResultsFileStatus");
    preScanFileStatus = new ElidingLabel(panel, Qt::ElideMiddle);
    preScanFileStatus->setObjectName("PreScanFileStatus");
    printJobStatus = new ElidingLabel(panel, Qt::ElideRight);
    printJobStatus->setObjectName("PrintJobStatus");
    printJobStatus->setVisible(false);
    cellFileStatus = new QLabel(panel);
    cellFileStatus->setObjectName("CellFileStatus");
    installationStatus = new QLabel("Virtual Installation", panel);
    installationStatus->setObjectName("InstallationStatus");
    QFont bold = installationStatus->font();
    bold.setBold(true);
    installationStatus->setFont(bold);
    // The cell file and the installation keep their room; the file names give way and their
    // tooltips tell them whole.
    stateRow->addWidget(resultsFileStatus, 1);
    stateRow->addWidget(preScanFileStatus, 1);
    stateRow->addWidget(printJobStatus, 1);
    stateRow->addWidget(cellFileStatus);
    stateRow->addSpacing(12);
    stateRow->addWidget(installationStatus);
    statusBar()->setSizeGripEnabled(false);
    statusBar()->addWidget(panel, 1);
}

void MainWindow::refreshStatusBar() {
    const RunProgress::Figures& f = progress_.figures();
    QString progressText, leftText;
    if (progress_.following()) {
        progressText = QString(st_.setup.state().preScanAcquiring ? "Pre-scan" : "Run") +
                       ": point " + QString::number(f.done) + " of " + QString::number(f.expected);
        if (f.secondsLeft)
            leftText = "about " + QString::fromStdString(fmt::hhmmss(*f.secondsLeft)) + " left";
    } else if (progress_.ended() && !st_.results.identity().resultsLoaded &&
               summariseResults(st_.results.table()).points == progress_.outcome().points) {
        // Told while the results in memory are still the run's: not once a file was opened
        // or the results were cleared.
        progressText = runOutcomeText(progress_, st_.run.values().endMessage);
    }
    // The bar is for a run under way; the outcome says how it ended.
    const bool showBar = progress_.following();
    runProgressBar->setVisible(showBar);
    if (showBar) {
        runProgressBar->setMaximum(f.expected);
        runProgressBar->setValue(f.done);
    }
    // The outcome may be longer than the bar leaves room for: it is cut and told whole in the
    // tooltip.
    runProgressLabel->setWholeText(progressText);
    if (timeLeftLabel->text() != leftText) timeLeftLabel->setText(leftText);
    // The outcome takes the time left's room.
    timeLeftLabel->setVisible(progress_.following());

    const FileMenuState& files = st_.results.files();
    // A file the operator saved or opened names the results; else the archive's copy of the run
    // they are, which no click can lose.
    const std::string& named =
        files.resultsFile.empty() ? files.resultsArchived : files.resultsFile;
    const bool noFile = files.resultsUnsaved || named.empty();
    if (noFile)
        resultsFileStatus->setWholeText(QString("Results: ") +
                                        (holdsResults(st_.results) ? "not saved" : "none"));
    else if (!files.resultsFile.empty())
        resultsFileStatus->setWholeText(fileText("Results: ", named, {}));
    else if (files.resultsArchivedRecord > 0)
        resultsFileStatus->setWholeText("Results: archive record " +
                                        QString::number(files.resultsArchivedRecord));
    else
        resultsFileStatus->setWholeText(fileText("Results: archived, ", named, {}));
    resultsFileStatus->setToolTip(noFile ? QString() : fromLocal8Bit(named));
    const SetupState& setupState = st_.setup.state();
    const std::string preScan = setupState.preScanActive ? setupState.preScanFile : std::string();
    preScanFileStatus->setWholeText(fileText("Pre-scan: ", preScan, "none"));
    preScanFileStatus->setToolTip(fromLocal8Bit(preScan));
    const Settings& settings = st_.setup.settings();
    QString cell = fileText("Cell: ", settings.cellFilePath, "none");
    if (!st_.setup.cell().hasCalibration())
        cell = "Cell: no data loaded (" +
               QFileInfo(fromLocal8Bit(settings.cellFilePath)).fileName() + ")";
    else if (!settings.cellFilePath.empty())
        cell += " (serial " + QString::fromStdString(settings.serialNumber) + ")";
    if (cellFileStatus->text() != cell) cellFileStatus->setText(cell);
    cellFileStatus->setToolTip(fromLocal8Bit(settings.cellFilePath));
    installationStatus->setVisible(st_.sv.adapters.virtualInstallation());
    setWindowModified(files.resultsUnsaved);
}

} // namespace vx
