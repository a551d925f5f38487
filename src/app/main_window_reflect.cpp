// Reflection: the main window shows the core's plain state and keeps none of its own.
#include "app/about_box.h"
#include "app/splash_window.h"
#include "app/main_window.h"
#include "engine/lifecycle/lifecycle.h"
#include "service/cell_characteristics_window.h"
#include "service/diagnostics_window.h"
#include "service/details_window.h"
#include "service/screen_colours_window.h"
#include "service/engineering_test_window.h"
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

QString fromLatin1(const std::string& s) {
    return QString::fromLatin1(s.data(), qsizetype(s.size()));
}

QString fromLocal8Bit(const std::string& s) {
    return QString::fromLocal8Bit(s.data(), qsizetype(s.size()));
}

} // namespace

void MainWindow::refreshFromState() {
    const FrontPanel& fp = st_.instruments.panel();
    const MainWindowState& w = st_.lifecycle.window;

    // Fault panel and lamps.
    for (int i = 0; i < LampCount; ++i) lamps[size_t(i)]->setColour(fp.lamps[size_t(i)]);
    setText(warnlabel, fp.warnLabel);
    warnlabel->setVisible(fp.warnLabelVisible);
    Button11->setVisible(fp.reconnectVisible);

    // Captions.
    QString caption = st_.instruments.link().appTitle().empty()
                          ? QString(kApplicationTitle)
                          : QString::fromStdString(st_.instruments.link().appTitle());
    // Results measured on a simulation must never pass for a test's: the caption says so.
    if (st_.sv.adapters.virtualInstallation()) caption += kVirtualInstallationCaption;
    setWindowTitle(caption);
    setText(Label14, w.clock.text);
    // Titles are 8-bit text; file names come from the file dialogs in the system's encoding.
    const FileMenuState& files = st_.results.files;
    setText(Label15, fromLatin1(files.Label15));
    setText(Label50, files.Label50.empty() ? QString("File : ") : fromLocal8Bit(files.Label50));
    setText(Label43, fromLocal8Bit(files.Label43));
    SaveResults1->setEnabled(files.SaveResults1Enabled);
    PreScans2->setEnabled(files.PreScans2Enabled);
    ShowFieldWarningMessages1->setChecked(st_.report.showFieldWarnings);
    if (reportPanel_) reportPanel_->reflect();
    setText(Edit10, st_.results.elapsedText);

    // One central panel at a time (the custom grid lies over the setup panel), their controls, and
    // the mode and modulation shown in the monitor.
    refreshSetupPanels();
    Panel10->setVisible(w.Panel10Visible);
    // Every repaint redraws the plot from the current results and range: after a results clear,
    // the start of a run or a range change it shows at once, not with the next run step.
    if (reportPanel_) reportPanel_->repaint();

    // The run as the monitor shows it.
    const RunDisplay& run = st_.run.display;
    setText(Edit8, run.Edit8);
    setText(Edit9, st_.run.dwellText);
    setText(Edit11, run.Edit11);
    setText(Edit12, run.Edit12);
    Button1->setText(QString::fromStdString(run.Button1Caption));
    Button2->setText(QString::fromStdString(run.Button2Caption));
    Button10->setText(QString::fromStdString(run.Button10Caption));
    Panel8->setVisible(run.Panel8Visible);
    ProgressBar1->setMaximum(run.ProgressBar1Max);
    ProgressBar1->setValue(std::min(run.ProgressBar1, run.ProgressBar1Max));
    DisplayOneGraph1->setEnabled(run.DisplayOneGraph1Enabled);
    DisplayTexts1->setEnabled(run.DisplayTexts1Enabled);
    ChannelSetup1->setEnabled(run.ChannelSetup1Enabled);
    Mode1->setEnabled(run.ModeMenuEnabled);
    Button9->setEnabled(run.Button9Enabled);
    Edit2->setEnabled(run.Edit2Enabled);
    Edit4->setEnabled(run.Edit4Enabled);
    Edit5->setEnabled(run.Edit5Enabled);
    Stepedit->setEnabled(run.StepeditEnabled);
    StringGrid1->setEnabled(run.StringGrid1Enabled);
    ComboBox2->setEnabled(run.ComboBox2Enabled);

    // Run and mode buttons.
    Button1->setEnabled(run.Button1Enabled);
    Button2->setEnabled(run.Button2Enabled);
    Button3->setEnabled(run.Button3Enabled);
    Button4->setEnabled(run.Button4Enabled);
    Button6->setEnabled(run.Button6Enabled);
    Button7->setEnabled(run.Button7Enabled);
    Button10->setEnabled(run.Button10Enabled);

    // Menus: the PA type check marks, and the analogue entries unless they are offered.
    KXSeries1->setChecked(st_.setup.values.paType == 1);
    Tolva101->setChecked(st_.setup.values.paType == 2);
    PAOther1->setChecked(st_.setup.values.paType == 0);
    reflectAnalogueOffer();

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
