#pragma once

#include "platform/qt/printer.h"

#include <QPrinter>

#include <memory>

namespace vx {

// Prints to the QPrinter the print dialog configured. With no printer installed the pages go to a
// PDF file instead (pdfFallback, or the document name + ".pdf" in the documents folder).
class QtPrinter : public Printer {
public:
    QtPrinter();
    QPrinter& printer() { return printer_; }
    void setPdfFallback(const QString& path) { pdfFallback_ = path; }
    // The file written when no printer was installed; empty when printed on a printer.
    QString pdfFile() const { return pdfFile_; }
    static bool printerInstalled();

    bool begin(const QString& documentName, bool landscape) override;
    bool beginAsSetUp(const QString& documentName) override;
    QPainter& painter() override { return painter_; }
    QSize pageSize() const override;
    bool newPage() override;
    bool end() override;
    QString errorText() const override { return error_; }

private:
    bool start(const QString& documentName);
    QPrinter printer_;
    QPainter painter_;
    QString pdfFallback_, pdfFile_, error_;
};

// QPrintDialog and QPageSetupDialog on one QtPrinter.
class QtPrintDialogs : public PrintDialogs {
public:
    Printer* printDialog(const QString& documentName, QWidget* parent) override;
    void printerSetupDialog(QWidget* parent) override;
    QtPrinter& printer() { return printer_; }

private:
    QtPrinter printer_;
};

} // namespace vx
