#include "platform/qt/qt_printer.h"

#include <QDir>
#include <QPrinterInfo>
#include <QStandardPaths>

namespace vx {

QtPrinter::QtPrinter() : printer_(QPrinter::HighResolution) {}

bool QtPrinter::printerInstalled() {
    return !QPrinterInfo::availablePrinters().isEmpty();
}

bool QtPrinter::begin(const QString& documentName, bool landscape) {
    error_.clear();
    pdfFile_.clear();
    printer_.setDocName(documentName);
    printer_.setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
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
    if (!painter_.end()) {
        error_ = QStringLiteral("The document could not be finished.");
        return false;
    }
    return true;
}

} // namespace vx
