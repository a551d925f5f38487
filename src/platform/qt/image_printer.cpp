/*
 * Three Printer implementations share one pattern: begin() opens a QPainter on a target, newPage()
 * moves it to a fresh page, and end() closes it. ImagePrinter paints onto a growing list of white
 * RGB32 images. PdfFilePrinter paints onto a QPdfWriter that writes an A4 file. PdfDocumentPrinter
 * paints onto a QPdfWriter that writes into a QBuffer over an in-memory byte array. In each case
 * pageSize() is the area the painter may draw in, in pixels.
 */
#include "platform/qt/image_printer.h"

#include <QPageLayout>

namespace vx {

ImagePrinter::ImagePrinter(QSize portraitPage) : portrait_(portraitPage) {}

QSize ImagePrinter::pageSize() const {
    // Landscape swaps the sides: the default 2480 by 3508 page becomes 3508 by 2480.
    return landscape_ ? portrait_.transposed() : portrait_;
}

bool ImagePrinter::startPage() {
    QImage page(pageSize(), QImage::Format_RGB32);
    // A page too large to allocate gives a null image.
    if (page.isNull()) {
        error_ = QStringLiteral("Not enough memory for the page.");
        return false;
    }
    page.fill(Qt::white);
    // The painter is opened only once the page sits in the vector, so it draws into the stored
    // image.
    pages_.push_back(std::move(page));
    return painter_.begin(&pages_.back());
}

bool ImagePrinter::begin(const QString& documentName, bool landscape) {
    documentName_ = documentName;
    landscape_ = landscape;
    pages_.clear();
    error_.clear();
    return startPage();
}

bool ImagePrinter::newPage() {
    // Without an active painter (no begin, or after end) there is no page to leave.
    if (!painter_.isActive()) return false;
    // Carry the pen, brush and font over to the new page, as a printer does.
    QPen pen = painter_.pen();
    QBrush brush = painter_.brush();
    QFont font = painter_.font();
    painter_.end(); // before the page list grows and moves the pages
    if (!startPage()) return false;
    painter_.setPen(pen);
    painter_.setBrush(brush);
    painter_.setFont(font);
    return true;
}

bool ImagePrinter::end() {
    // Ending twice, or without a begin, reports false.
    return painter_.isActive() && painter_.end();
}

PdfFilePrinter::PdfFilePrinter(QString path, int resolution)
    : path_(std::move(path)), resolution_(resolution) {}

bool PdfFilePrinter::begin(const QString& documentName, bool landscape) {
    error_.clear();
    writer_ = std::make_unique<QPdfWriter>(path_);
    writer_->setResolution(resolution_);
    writer_->setTitle(documentName);
    writer_->setPageSize(QPageSize(QPageSize::A4));
    // pageSize() reports the paint rectangle of this layout, so it follows the orientation set
    // here.
    writer_->setPageOrientation(landscape ? QPageLayout::Landscape : QPageLayout::Portrait);
    if (!painter_.begin(writer_.get())) {
        error_ = QStringLiteral("Cannot write ") + path_;
        return false;
    }
    return true;
}

QSize PdfFilePrinter::pageSize() const {
    // Before begin() there is no writer, and the size is empty.
    return writer_ ? writer_->pageLayout().paintRectPixels(resolution_).size() : QSize();
}

bool PdfFilePrinter::newPage() {
    return writer_ && writer_->newPage();
}

bool PdfFilePrinter::end() {
    return painter_.isActive() && painter_.end();
}

PdfDocumentPrinter::PdfDocumentPrinter(QPageSize pageSize, int resolution)
    : size_(std::move(pageSize)), resolution_(resolution) {}

bool PdfDocumentPrinter::begin(const QString& documentName, bool landscape) {
    error_.clear();
    // The order matters: the painter ends before its writer is destroyed, the writer goes before
    // the buffer it writes to is closed, and the byte array is cleared only once nothing writes
    // into it.
    if (painter_.isActive()) painter_.end();
    writer_.reset();
    buffer_.close();
    document_.clear();
    buffer_.setBuffer(&document_);
    if (!buffer_.open(QIODevice::WriteOnly)) {
        error_ = QStringLiteral("The document could not be started.");
        return false;
    }
    writer_ = std::make_unique<QPdfWriter>(&buffer_);
    writer_->setResolution(resolution_);
    writer_->setTitle(documentName);
    writer_->setCreator(QStringLiteral("Veltrix3"));
    writer_->setPageLayout(QPageLayout(
        size_, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
    if (!painter_.begin(writer_.get())) {
        error_ = QStringLiteral("The document could not be started.");
        return false;
    }
    return true;
}

QSize PdfDocumentPrinter::pageSize() const {
    return writer_ ? writer_->pageLayout().paintRectPixels(resolution_).size() : QSize();
}

bool PdfDocumentPrinter::newPage() {
    // A failure is recorded so that an owner such as CupsPrinter can read it through errorText().
    if (writer_ && painter_.isActive() && writer_->newPage()) return true;
    error_ = QStringLiteral("The printer could not start a new page.");
    return false;
}

bool PdfDocumentPrinter::end() {
    // Ending the painter completes the PDF in the buffer; closing the buffer then leaves
    // document() holding the finished file.
    if (!painter_.isActive() || !painter_.end()) {
        error_ = QStringLiteral("The document could not be finished.");
        return false;
    }
    buffer_.close();
    return true;
}

} // namespace vx
