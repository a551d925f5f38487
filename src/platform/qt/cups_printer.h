#pragma once

#include "platform/qt/image_printer.h"
#include "platform/qt/printer.h"
#include "platform/result.h"

#include <QByteArray>
#include <QPageSize>
#include <QString>

#include <optional>

namespace vx {

// The system's print queues (CUPS), asked directly: the print dialog only names a queue, and what
// became of a job is learnt from the queue rather than guessed.
namespace cups {

// The default queue; empty when there is none.
QString defaultQueue();
bool queueExists(const QString& queue);
// The paper a queue prints on when a job names none; nullopt when the queue says nothing usable.
std::optional<QPageSize> defaultPaper(const QString& queue);

// A job the queue accepted. heldNotice says why it waits (the queue is stopped or paused, or the
// job is held); empty when it is on its way to the printer.
struct AcceptedJob {
    int id = 0;
    QString heldNotice;
};

// Sends a PDF document as one job on the paper and in the orientation given; a refusal (no such
// queue, a queue not accepting jobs, a server that cannot be reached) is a failure whose reason
// names the queue.
Result<AcceptedJob> submitPdf(const QString& queue, const QString& title, const QByteArray& pdf,
                              const QPageSize& paper, bool landscape, int copies);

} // namespace cups

// Prints on a CUPS queue: the pages are drawn into a PDF document of the paper and orientation
// chosen, margins as every PDF of the program has them, and the document goes to the queue as
// one job at end(). The page is drawn at 600 dots per inch, a printer's resolution.
class CupsPrinter : public Printer {
public:
    CupsPrinter(QString queue, QPageSize paper, bool landscape, int copies = 1);
    const QString& queue() const { return queue_; }
    // The job of the last end() that succeeded.
    int jobId() const { return job_.id; }

    bool begin(const QString& documentName, bool landscape) override;
    bool beginAsSetUp(const QString& documentName) override;
    QPainter& painter() override { return document_.painter(); }
    QSize pageSize() const override { return document_.pageSize(); }
    bool newPage() override;
    bool end() override;
    QString errorText() const override { return error_; }
    QString heldNotice() const override { return job_.heldNotice; }

private:
    QString queue_, documentName_, error_;
    bool landscape_;
    int copies_;
    PdfDocumentPrinter document_;
    cups::AcceptedJob job_;
};

} // namespace vx
