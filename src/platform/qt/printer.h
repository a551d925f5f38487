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
    // After an end() that succeeded: why the document waits in a print queue (a queue stopped or
    // paused, a job held) rather than printing; empty when nothing holds it.
    virtual QString heldNotice() const { return {}; }
};

// The printer and paper the next print starts from, remembered between program starts. An empty
// printer is the default queue; an empty paper is that queue's own.
struct PrinterChoice {
    QString printer;
    QString paper; // a paper's key, as "A4" or "Letter"
    bool landscape = false;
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
    // What the dialogs chose last, and the choice to start from (the one remembered).
    virtual PrinterChoice choice() const { return {}; }
    virtual void setChoice(const PrinterChoice&) {}
};

} // namespace vx
