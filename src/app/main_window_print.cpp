// The File menu's notes and printing: "&Notes...", "P&rint" with "&Plot..." and "&Tabular...",
// and "Printer Set&up...".
#include "app/main_window.h"
#include "engine/setup/printer_choice.h"
#include "platform/qt/qt_printer.h"
#include "view/notes_window.h"
#include "view/report_printing.h"

namespace vx {

void MainWindow::connectPrintHandlers() {
    connect(notesAction, &QAction::triggered, this, [this] { editNotes(); });
    connect(printPlotAction, &QAction::triggered, this, [this] { printPlot(); });
    connect(printResultsAction, &QAction::triggered, this, [this] { printResults(); });
    connect(printerSetupAction, &QAction::triggered, this, [this] { setUpPrinter(); });
}

PrintDialogs& MainWindow::printDialogs() {
    PrintDialogs* dialogs = printDialogs_;
    if (!dialogs) {
        if (!systemPrintDialogs_) systemPrintDialogs_ = std::make_unique<QtPrintDialogs>();
        dialogs = systemPrintDialogs_.get();
    }
    // The dialogs start from the printer and paper remembered with the settings.
    const Settings& s = st_.setup.settings();
    dialogs->setChoice(
        {QString::fromStdString(s.printer), QString::fromStdString(s.paper), s.paperLandscape});
    return *dialogs;
}

void MainWindow::rememberPrinterChoice(const PrintDialogs& dialogs) {
    const PrinterChoice chosen = dialogs.choice();
    vx::rememberPrinterChoice(st_.setup, chosen.printer.toStdString(), chosen.paper.toStdString(),
                              chosen.landscape);
}

void MainWindow::showPrintJobNotice(const Printer& printer) {
    // The last print's fate: a job its queue holds stays told until the next print.
    const QString notice = printer.heldNotice();
    printJobStatus->setWholeText(notice);
    printJobStatus->setVisible(!notice.isEmpty());
}

void MainWindow::editNotes() {
    notesWindow_->exec();
    refreshFromState();
}

void MainWindow::printPlot() {
    if (printing_) return;
    PrintDialogs& dialogs = printDialogs();
    Printer* printer = dialogs.printDialog(kPlotReportDocument, this);
    if (!printer) return;
    rememberPrinterChoice(dialogs);
    printing_ = true;
    // What the report panel would show now.
    const bool printed = printPlotReport(st_, reportPanelControls_->plot().redraw(st_), *printer);
    printing_ = false;
    if (printed) showPrintJobNotice(*printer);
    refreshFromState();
}

void MainWindow::printResults() {
    if (printing_) return;
    PrintDialogs& dialogs = printDialogs();
    Printer* printer = dialogs.printDialog(kTabularReportDocument, this);
    if (!printer) return;
    rememberPrinterChoice(dialogs);
    printing_ = true;
    const bool printed = printTabularReport(st_, *printer) > 0;
    printing_ = false;
    if (printed) showPrintJobNotice(*printer);
    // The Target box shows the target of the last row printed.
    refreshFromState();
}

void MainWindow::setUpPrinter() {
    if (printing_) return;
    PrintDialogs& dialogs = printDialogs();
    dialogs.printerSetupDialog(this);
    rememberPrinterChoice(dialogs);
}

} // namespace vx
