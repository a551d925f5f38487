#pragma once

#include <QPainter>
#include <QSize>
#include <QString>

namespace vx {

// The printer seam: reports draw with QPainter onto pages of a given size in pixels. The program
// prints to the printer chosen in the print dialog (a PDF file when none is installed); tests print
// to images or PDF files and look at them.
class Printer {
public:
    virtual ~Printer() = default;
    // Starts a document; false (and errorText set) when the printer cannot start.
    virtual bool begin(const QString& documentName, bool landscape) = 0;
    virtual QPainter& painter() = 0;
    virtual QSize pageSize() const = 0; // pixels
    virtual bool newPage() = 0;
    virtual bool end() = 0;
    virtual QString errorText() const = 0;
};

} // namespace vx
