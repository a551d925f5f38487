#pragma once

#include "platform/qt/cups_printer.h"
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
    const QPrinter& printer() const { return printer_; }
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

// A paper by its key ("A4", "Letter"); an invalid size when no paper has that key.
QPageSize paperOfKey(const QString& key);

// QPrintDialog and QPageSetupDialog on one QtPrinter. A print on a queue goes through a
// CupsPrinter on the paper and in the orientation Printer Setup chose (the queue's own paper until
// one is chosen); a print to a file, or with no queue installed, through the QtPrinter.
class QtPrintDialogs : public PrintDialogs {
public:
    Printer* printDialog(const QString& documentName, QWidget* parent) override;
    void printerSetupDialog(QWidget* parent) override;
    PrinterChoice choice() const override { return choice_; }
    void setChoice(const PrinterChoice& choice) override { choice_ = choice; }
    QtPrinter& printer() { return printer_; }
    // The page of the next print on the queue (empty: a file): the paper and orientation chosen,
    // without margins, as every PDF of the program has it.
    QPageLayout nextPage(const QString& queue) const;

private:
    QString queueOfNextPrint();
    QtPrinter printer_;
    std::unique_ptr<CupsPrinter> queuePrinter_;
    PrinterChoice choice_;
};

} // namespace vx
