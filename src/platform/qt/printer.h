#pragma once

#include <QPainter>
#include <QSize>
#include <QString>

class QWidget;

namespace vx {

// The printer seam: reports draw with QPainter onto pages of a given size in pixels. The program
// prints to the printer chosen in the print dialog (a PDF file when none is installed); tests print
// to images or PDF files and look at them.
class Printer {
public:
    virtual ~Printer() = default;
    // Starts a document; false (and errorText set) when the printer cannot start.
    virtual bool begin(const QString& documentName, bool landscape) = 0;
    // Starts a document in the orientation the printer was left in (by the print or printer
    // set-up dialog, or by an earlier print); a printer without settings of its own is portrait.
    virtual bool beginAsSetUp(const QString& documentName) { return begin(documentName, false); }
    virtual QPainter& painter() = 0;
    virtual QSize pageSize() const = 0; // pixels
    virtual bool newPage() = 0;
    virtual bool end() = 0;
    virtual QString errorText() const = 0;
};

// The print dialog and the printer set-up dialog, and the printer they configure. The Qt one
// shows the real dialogs and keeps one printer for the life of the program, so its settings carry
// from one print to the next; tests answer the dialogs and keep the pages.
class PrintDialogs {
public:
    virtual ~PrintDialogs() = default;
    // The print dialog for a document: the printer to print it on, or nullptr when cancelled.
    virtual Printer* printDialog(const QString& documentName, QWidget* parent) = 0;
    // The printer set-up dialog: paper, orientation and margins of the next prints.
    virtual void printerSetupDialog(QWidget* parent) = 0;
};

} // namespace vx
