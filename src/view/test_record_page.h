#pragma once

#include "platform/result.h"
#include "store/test_archive.h"

#include <QDateTime>
#include <QFont>
#include <QPageSize>
#include <QRect>

#include <string>

class QPainter;

// The "Test record": one page with every field of a test archive's record, for the lab's file.
// The archive window prints or saves it, and `veltrix3 report --record` writes it as a PDF file.
namespace vx {

// The sans-serif font of the program's own pages (the Test record, the plan report), its height
// in the page's pixels.
QFont pageFont(double pixels, bool bold);

inline constexpr const char* kTestRecordDocument = "Veltrix3 Test Record";

// Draws the page on the sheet page (in the painter's units): the title "Test record", a row of
// label and value for each field, and at the foot the program's version and when the page was
// made. Everything is sized from the sheet's width, so the page looks the same on a printer, in
// a PDF file and on a screen. A long value (a path, a digest, the notes) wraps inside its column,
// at blanks where it can; when the fields would run past the foot the text is made smaller
// until they fit, so nothing is ever cut off.
void drawTestRecord(QPainter& painter, const QRect& page, const ArchiveRecord& record);
void drawTestRecord(QPainter& painter, const QRect& page, const ArchiveRecord& record,
                    const QDateTime& made);

// The page as a one-page PDF document written to path as every file the program saves is (a
// failed write leaves an earlier file whole). Needs a GUI application for the fonts.
Result<> writeTestRecordPdf(const ArchiveRecord& record, const std::string& path,
                            const QPageSize& size = QPageSize(QPageSize::A4));

} // namespace vx
