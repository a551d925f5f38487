#pragma once

#include "platform/qt/printer.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QPageSize>
#include <QPdfWriter>

#include <memory>
#include <vector>

namespace vx {

// Pages drawn into white images of a fixed size, kept for a test to look at.
class ImagePrinter : public Printer {
public:
    explicit ImagePrinter(QSize portraitPage = QSize(2480, 3508));
    const std::vector<QImage>& pages() const { return pages_; }
    const QString& documentName() const { return documentName_; }
    bool landscape() const { return landscape_; }

    bool begin(const QString& documentName, bool landscape) override;
    QPainter& painter() override { return painter_; }
    QSize pageSize() const override;
    bool newPage() override;
    bool end() override;
    QString errorText() const override { return error_; }

private:
    bool startPage();
    QSize portrait_;
    bool landscape_ = false;
    QString documentName_, error_;
    std::vector<QImage> pages_;
    QPainter painter_;
};

// Pages written to a PDF file.
class PdfFilePrinter : public Printer {
public:
    explicit PdfFilePrinter(QString path, int resolution = 300);
    bool begin(const QString& documentName, bool landscape) override;
    QPainter& painter() override { return painter_; }
    QSize pageSize() const override;
    bool newPage() override;
    bool end() override;
    QString errorText() const override { return error_; }

private:
    QString path_, error_;
    int resolution_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

// Pages written as a PDF document in memory, for the caller to save as it saves its other files.
// The page is the whole sheet of the given size, without margins.
class PdfDocumentPrinter : public Printer {
public:
    explicit PdfDocumentPrinter(QPageSize pageSize = QPageSize(QPageSize::A4),
                                int resolution = 300);
    // The document once end() has succeeded.
    const QByteArray& document() const { return document_; }
    const QPageSize& paperSize() const { return size_; }

    bool begin(const QString& documentName, bool landscape) override;
    QPainter& painter() override { return painter_; }
    QSize pageSize() const override;
    bool newPage() override;
    bool end() override;
    QString errorText() const override { return error_; }

private:
    QPageSize size_;
    int resolution_;
    QString error_;
    QByteArray document_;
    QBuffer buffer_;
    std::unique_ptr<QPdfWriter> writer_;
    QPainter painter_;
};

} // namespace vx
