#include "platform/qt/qt_printer.h"

#include <QDir>
#include <QFileInfo>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace vx {

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution) {}

bool QtPrinter::printerInstalled() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

bool QtPrinter::begin(const QString& documentName, bool landscape) {
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    return start(documentName);
}

bool QtPrinter::beginAsSetUp(const QString& documentName) {
    return start(documentName);
}

bool QtPrinter::start(const QString& documentName) {
    error_.clear();
    pdfFile_.clear();
    printer_.setDocName(documentName);
    if (printer_.outputFormat() == QPrinter::NativeFormat && !printerInstalled()) {
        QString path = pdfFallback_;
        if (path.isEmpty()) {
            QString name = documentName.isEmpty() ? QStringLiteral("Veltrix3") : documentName;
            name.replace(QLatin1Char('/'), QLatin1Char('_'));
            path = QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                       .filePath(name + QStringLiteral(".pdf"));
        }
        printer_.setOutputFormat(QPrinter::PdfFormat);
        printer_.setOutputFileName(path);
        pdfFile_ = path;
    }
    if (!painter_.begin(&printer_)) {
        error_ = pdfFile_.isEmpty() ? QStringLiteral("The printer could not be started.")
                                    : QStringLiteral("Cannot write ") + pdfFile_;
        return false;
    }
    return true;
}

QSize QtPrinter::pageSize() const {
    return printer_.pageLayout().paintRectPixels(printer_.resolution()).size();
}

bool QtPrinter::newPage() {
    if (printer_.newPage()) return true;
    error_ = QStringLiteral("The printer could not start a new page.");
    return false;
}

bool QtPrinter::end() {
    if (!painter_.isActive()) return false;
    if (!painter_.end() || printer_.printerState() == QPrinter::Error) {
        error_ = pdfFile_.isEmpty() && printer_.outputFormat() == QPrinter::NativeFormat
                     ? QStringLiteral("The document could not be finished.")
                     : QStringLiteral("Cannot write ") + printer_.outputFileName();
        return false;
    }
    return true;
}

Printer* QtPrintDialogs::printDialog(const QString& documentName, QWidget* parent) {
    // The document's name is what the dialog offers as the file name when printing to a file;
    // after an earlier print to a file, in that file's folder, so one report never silently
    // replaces the other.
    QPrinter& p = printer_.printer();
    p.setDocName(documentName);
    if (p.outputFormat() == QPrinter::PdfFormat && !p.outputFileName().isEmpty())
        p.setOutputFileName(
            QFileInfo(p.outputFileName()).dir().filePath(documentName + QStringLiteral(".pdf")));
    QPrintDialog dialog(&printer_.printer(), parent);
    // Every report prints whole.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    return dialog.exec() == QDialog::Accepted ? &printer_ : nullptr;
}

void QtPrintDialogs::printerSetupDialog(QWidget* parent) {
    QPageSetupDialog dialog(&printer_.printer(), parent);
    dialog.exec();
}

} // namespace vx
