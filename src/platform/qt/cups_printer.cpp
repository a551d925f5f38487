/*
 * Talks to the local CUPS server directly over IPP: it looks up queues, reads a queue's default
 * paper, and submits a PDF as one job, then reads back from the queue what became of it. submitPdf
 * creates the job with media, orientation and copies options and streams the whole PDF as its only
 * document. It then asks the job and the printer for their states, to tell a cancelled or aborted
 * job from one that merely waits. CupsPrinter draws every page into an in-memory PDF through a
 * PdfDocumentPrinter and hands that document to submitPdf at end(). Each begin clears the last job
 * and error, so jobId() and heldNotice() describe only the most recent successful end().
 */
#include "platform/qt/cups_printer.h"

#include <QSizeF>
#include <QStringList>

#include <cups/cups.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace vx {

namespace cups {

namespace {

// Lets a unique_ptr own an IPP response, so every return path frees it with ippDelete.
struct IppDeleter {
    void operator()(ipp_t* ipp) const { ippDelete(ipp); }
};
using Ipp = std::unique_ptr<ipp_t, IppDeleter>;

std::string queueUri(const QString& queue) {
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.toUtf8().constData());
    return uri;
}

// The attributes asked for of a queue, or of one of its jobs (jobId > 0).
Ipp attributesOf(const QString& queue, int jobId, std::initializer_list<const char*> names) {
    const std::string uri = queueUri(queue);
    // A job id above zero turns the request into a job query, which also needs the job-id
    // attribute added below; the printer URI is sent in both cases.
    ipp_t* request =
        ippNewRequest(jobId > 0 ? IPP_OP_GET_JOB_ATTRIBUTES : IPP_OP_GET_PRINTER_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
    if (jobId > 0) ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
                 cupsUser());
    // The keywords are copied into a contiguous array because ippAddStrings takes a pointer to the
    // first of them.
    const std::vector<const char*> requested(names);
    ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                  int(requested.size()), nullptr, requested.data());
    // cupsDoRequest frees the request itself; the response is null when the server cannot be
    // reached.
    Ipp response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/"));
    // Any status past the successful-with-conflicts one counts as failure, and the caller gets
    // null just as for an unreachable server.
    if (response && ippGetStatusCode(response.get()) > IPP_STATUS_OK_CONFLICTING) response.reset();
    return response;
}

// Joins every string value of an attribute with ", ": for example, reasons paused and toner-low
// give "paused, toner-low". A missing attribute gives empty text.
QString stringsOf(ipp_t* ipp, const char* name) {
    QStringList values;
    if (ipp_attribute_t* a = ippFindAttribute(ipp, name, IPP_TAG_ZERO))
        for (int i = 0; i < ippGetCount(a); ++i)
            if (const char* s = ippGetString(a, i, nullptr)) values << QString::fromUtf8(s);
    return values.join(QStringLiteral(", "));
}

// The first integer value of an attribute, or 0 when it is missing; 0 matches no IPP job or
// printer state, so a missing state reads as neither held, stopped, cancelled nor aborted.
int integerOf(ipp_t* ipp, const char* name) {
    ipp_attribute_t* a = ippFindAttribute(ipp, name, IPP_TAG_ZERO);
    return a ? ippGetInteger(a, 0) : 0;
}

// The media name the queue understands for a paper: the self-describing name of its size.
std::string mediaName(const QPageSize& paper) {
    // pwgMediaForSize takes hundredths of a millimetre: A4, 210 by 297 mm, is asked for as 21000
    // by 29700 and answers iso_a4_210x297mm.
    const QSizeF mm = paper.size(QPageSize::Millimeter);
    if (pwg_media_t* media = pwgMediaForSize(int(std::lround(mm.width() * 100)),
                                             int(std::lround(mm.height() * 100))))
        return media->pwg;
    // A size with no PWG entry falls back to Qt's key for the page, such as "A4".
    return paper.key().toStdString();
}

// Every refusal names the queue, as in "Cannot print on Office: there is no such print queue".
Failure refused(const QString& queue, const std::string& why) {
    return failure("Cannot print on " + queue.toStdString() + ": " + why);
}

// Why a job waits, or nothing: a job held, or a queue stopped or paused, waits until someone
// releases or starts it; the operator is told so that the report is not thought lost.
QString waitingReason(const QString& queue, int jobId, ipp_t* job, ipp_t* printer) {
    // A null job or printer response counts as state 0 with empty reasons, so a failed status
    // query yields no notice rather than an error.
    const int jobState = job ? integerOf(job, "job-state") : 0;
    const int printerState = printer ? integerOf(printer, "printer-state") : 0;
    const QString printerReasons =
        printer ? stringsOf(printer, "printer-state-reasons") : QString();
    const bool held = jobState == IPP_JSTATE_HELD;
    // A queue counts as stopped either by its state or by any reason text containing "paused".
    const bool stopped = printerState == IPP_PSTATE_STOPPED || printerReasons.contains("paused");
    if (!held && !stopped) return {};
    QString why = held ? QStringLiteral("the job is held") : QStringLiteral("the queue is stopped");
    if (held && stopped) why += QStringLiteral(" and the queue is stopped");
    const QString message = printer ? stringsOf(printer, "printer-state-message") : QString();
    // The queue's own message is added only for a stopped queue: job 12, held on a stopped queue
    // Office whose message is Paused, reads "Print job 12 on Office is waiting: the job is held
    // and the queue is stopped (Paused)."
    if (stopped && !message.isEmpty()) why += QStringLiteral(" (") + message + QStringLiteral(")");
    return QStringLiteral("Print job %1 on %2 is waiting: %3.").arg(jobId).arg(queue, why);
}

} // namespace

QString defaultQueue() {
    // A null name asks for the default destination; the returned destination is freed before
    // returning, so only its name is kept.
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, nullptr, nullptr);
    if (!dest) return {};
    QString name = QString::fromUtf8(dest->name);
    cupsFreeDests(1, dest);
    return name;
}

bool queueExists(const QString& queue) {
    // Empty text is never a queue; passed on, a null-like name would ask for the default
    // destination instead.
    if (queue.isEmpty()) return false;
    cups_dest_t* dest = cupsGetNamedDest(CUPS_HTTP_DEFAULT, queue.toUtf8().constData(), nullptr);
    if (!dest) return false;
    cupsFreeDests(1, dest);
    return true;
}

std::optional<QPageSize> defaultPaper(const QString& queue) {
    // Asks only for media-default; an unreachable server or an error status yields nullopt.
    const Ipp printer = attributesOf(queue, 0, {"media-default"});
    if (!printer) return std::nullopt;
    const QString name = stringsOf(printer.get(), "media-default");
    // The name is tried first as a PWG self-describing name, then as a legacy name such as a4.
    pwg_media_t* media = name.isEmpty() ? nullptr : pwgMediaForPWG(name.toUtf8().constData());
    if (!media) media = name.isEmpty() ? nullptr : pwgMediaForLegacy(name.toUtf8().constData());
    if (!media) return std::nullopt;
    // PWG sizes are in hundredths of a millimetre, so 21000 becomes 210 mm; FuzzyMatch lets Qt
    // snap a near size to its standard page.
    const QPageSize paper(QSizeF(media->width / 100.0, media->length / 100.0),
                          QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    if (!paper.isValid()) return std::nullopt;
    return paper;
}

Result<AcceptedJob> submitPdf(const QString& queue, const QString& title, const QByteArray& pdf,
                              const QPageSize& paper, bool landscape, int copies) {
    // An empty queue means no default was found, so the message says none is installed instead of
    // naming a queue.
    if (queue.isEmpty()) return failure("Cannot print: no printer queue is installed");
    // Asked first: the library's own words for a missing queue are only "No such file".
    if (!queueExists(queue)) return refused(queue, "there is no such print queue");
    const QByteArray name = queue.toUtf8();
    const QByteArray jobTitle = title.toUtf8();
    cups_option_t* options = nullptr;
    int count = 0;
    // Options accumulate into one array: cupsAddOption returns the new count and may reallocate
    // the array, so both are carried into the next call.
    count = cupsAddOption("media", mediaName(paper).c_str(), count, &options);
    // The IPP orientation-requested values: 4 is landscape, 3 is portrait.
    count = cupsAddOption("orientation-requested", landscape ? "4" : "3", count, &options);
    // A single copy sends no copies option at all.
    if (copies > 1)
        count = cupsAddOption("copies", std::to_string(copies).c_str(), count, &options);
    const int id =
        cupsCreateJob(CUPS_HTTP_DEFAULT, name.constData(), jobTitle.constData(), count, options);
    cupsFreeOptions(count, options);
    if (id <= 0) return refused(queue, cupsLastErrorString());

    // The PDF goes as the job's only and last document (the final 1); each step must answer
    // CONTINUE, and a failed start skips the write.
    bool sent = cupsStartDocument(CUPS_HTTP_DEFAULT, name.constData(), id, jobTitle.constData(),
                                  CUPS_FORMAT_PDF, 1) == HTTP_STATUS_CONTINUE;
    sent = sent && cupsWriteRequestData(CUPS_HTTP_DEFAULT, pdf.constData(), size_t(pdf.size())) ==
                       HTTP_STATUS_CONTINUE;
    // Finishing runs whether or not the data went out, and its status is judged together with the
    // sending result.
    const ipp_status_t finished = cupsFinishDocument(CUPS_HTTP_DEFAULT, name.constData());
    if (!sent || finished > IPP_STATUS_OK_CONFLICTING) {
        // The reason is read before cancelling, because the cancel request would replace the last
        // error.
        const std::string why = cupsLastErrorString();
        // A job without its document would wait in the queue for ever.
        static_cast<void>(cupsCancelJob2(CUPS_HTTP_DEFAULT, name.constData(), id, 0));
        return refused(queue, why);
    }

    // The job is asked about at once, so a queue that took the job but then rejected its document
    // shows up here as cancelled or aborted.
    const Ipp job = attributesOf(queue, id, {"job-state", "job-state-reasons"});
    const int state = job ? integerOf(job.get(), "job-state") : 0;
    // For example, job 7 aborted with reason document-format-error gives "job 7 was aborted
    // (document-format-error)".
    if (state == IPP_JSTATE_CANCELED || state == IPP_JSTATE_ABORTED)
        return refused(queue, "job " + std::to_string(id) + " was " +
                                  (state == IPP_JSTATE_CANCELED ? "cancelled" : "aborted") + " (" +
                                  stringsOf(job.get(), "job-state-reasons").toStdString() + ")");
    // The printer's state serves only the notice; if this query fails, the job still counts as
    // accepted.
    const Ipp printer =
        attributesOf(queue, 0, {"printer-state", "printer-state-reasons", "printer-state-message"});
    return AcceptedJob{id, waitingReason(queue, id, job.get(), printer.get())};
}

} // namespace cups

// The PDF is drawn at 600 dots per inch on the chosen paper; the orientation given here stays in
// use for beginAsSetUp until begin() changes it.
CupsPrinter::CupsPrinter(QString queue, QPageSize paper, bool landscape, int copies)
    : queue_(std::move(queue)), landscape_(landscape), copies_(copies),
      document_(std::move(paper), 600) {}

// Stores the orientation, so later beginAsSetUp calls reuse it.
bool CupsPrinter::begin(const QString& documentName, bool landscape) {
    landscape_ = landscape;
    return beginAsSetUp(documentName);
}

// Clearing the job here means jobId() and heldNotice() stay empty until the next end() succeeds.
bool CupsPrinter::beginAsSetUp(const QString& documentName) {
    error_.clear();
    job_ = {};
    documentName_ = documentName;
    if (document_.begin(documentName, landscape_)) return true;
    error_ = document_.errorText();
    return false;
}

// A failed page is kept in error_, which makes end() discard the whole document.
bool CupsPrinter::newPage() {
    if (document_.newPage()) return true;
    error_ = document_.errorText();
    return false;
}

// No active painter means begin() never succeeded or end() already ran, so there is nothing to
// send.
bool CupsPrinter::end() {
    if (!document_.painter().isActive()) return false;
    // A document broken off by an error is closed, never sent as a part of the report.
    if (!error_.isEmpty()) {
        static_cast<void>(document_.end());
        return false;
    }
    if (!document_.end()) {
        error_ = document_.errorText();
        return false;
    }
    // The document name becomes the job title, and the document's paper size decides the media
    // option.
    Result<cups::AcceptedJob> job = cups::submitPdf(queue_, documentName_, document_.document(),
                                                    document_.paperSize(), landscape_, copies_);
    if (!job) {
        error_ = QString::fromStdString(job.reason());
        return false;
    }
    // Only a successful submission replaces the job record.
    job_ = job.value();
    return true;
}

} // namespace vx
