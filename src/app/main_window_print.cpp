// The File menu's notes and printing: "&Notes...", "P&rint" with "&Plot..." and "&Tabular...",
// and "Printer Set&up...".
#include "app/main_window.h"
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
    if (printDialogs_) return *printDialogs_;
    if (!systemPrintDialogs_) systemPrintDialogs_ = std::make_unique<QtPrintDialogs>();
    return *systemPrintDialogs_;
}

void MainWindow::editNotes() {
    notesWindow_->exec();
    refreshFromState();
}

void MainWindow::printPlot() {
    if (printing_) return;
    Printer* printer = printDialogs().printDialog(kPlotReportDocument, this);
    if (!printer) return;
    printing_ = true;
    // What the report panel would show now.
    printPlotReport(st_, reportPanelControls_->plot().redraw(st_), *printer);
    printing_ = false;
    refreshFromState();
}

void MainWindow::printResults() {
    if (printing_) return;
    Printer* printer = printDialogs().printDialog(kTabularReportDocument, this);
    if (!printer) return;
    printing_ = true;
    printTabularReport(st_, *printer);
    printing_ = false;
    // The Target box shows the target of the last row printed.
    refreshFromState();
}

void MainWindow::setUpPrinter() {
    if (printing_) return;
    printDialogs().printerSetupDialog(this);
}

} // namespace vx
