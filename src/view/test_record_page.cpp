#include "view/test_record_page.h"

#include "archive/archive_json.h"
#include "link/unit_session.h"
#include "platform/qt/image_printer.h"
#include "store/atomic_file.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>
#include <QTextLayout>

#include <memory>
#include <vector>

namespace vx {

namespace {

// An A4 sheet is 210 mm wide; every length below is in millimetres of such a sheet and scaled to
// the sheet drawn on.
constexpr double kSheetWidthMm = 210;
constexpr double kMarginMm = 18;
constexpr double kTitlePt = 18;
constexpr double kFootPt = 8;
// The fields' text size, and the smallest it is made when they would not fit at it.
constexpr double kFieldPt = 10;
constexpr double kSmallestFieldPt = 4;
constexpr double kMmPerPt = 25.4 / 72;

// Record texts are UTF-8, but an old file's 8-bit title may not be; it is shown as far as it
// reads rather than dropped.
QString fromRecord(const std::string& text) {
    QString shown = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // A line break inside a value (the notes) breaks its line on the page too.
    shown.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return shown;
}

// A value laid out in lines of at most width: broken at blanks where it can be, and anywhere in
// a word too long for a line (a path, a digest).
struct Wrapped {
    std::unique_ptr<QTextLayout> layout;
    double height = 0;
};

Wrapped wrap(const QString& text, const QFont& font, double width, QPaintDevice* device) {
    Wrapped w;
    w.layout = std::make_unique<QTextLayout>(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    w.layout->setTextOption(option);
    w.layout->beginLayout();
    const double leading = QFontMetricsF(font, device).leading();
    double y = 0;
    for (QTextLine line = w.layout->createLine(); line.isValid(); line = w.layout->createLine()) {
        line.setLineWidth(width);
        line.setPosition(QPointF(0, y));
        y += line.height() + std::max(0.0, leading);
    }
    w.layout->endLayout();
    w.height = y;
    return w;
}

struct Row {
    Wrapped label, value;
    double height = 0;
};

// Every field laid out at a text size of pixels, with the label column as wide as the widest
// label; the rows' total height with the gaps between them.
double layOut(const std::vector<std::pair<QString, QString>>& fields, double pixels, double width,
              double gap, QPaintDevice* device, std::vector<Row>& rows, double& labelWidth) {
    const QFont labelFont = pageFont(pixels, true);
    const QFont valueFont = pageFont(pixels, false);
    const QFontMetricsF labels(labelFont, device);
    labelWidth = 0;
    for (const auto& field : fields)
        labelWidth = std::max(labelWidth, labels.horizontalAdvance(field.first));
    // A label may take at most a third of the line; a longer one wraps in its column.
    labelWidth = std::min(labelWidth, width / 3);
    const double valueX = labelWidth + pixels;
    rows.clear();
    double total = 0;
    for (const auto& [label, value] : fields) {
        Row row;
        row.label = wrap(label, labelFont, labelWidth, device);
        row.value = wrap(value, valueFont, width - valueX, device);
        row.height = std::max(row.label.height, row.value.height);
        total += row.height + gap;
        rows.push_back(std::move(row));
    }
    return total;
}

} // namespace

void drawTestRecord(QPainter& painter, const QRect& page, const ArchiveRecord& record,
                    const QDateTime& made) {
    const double mm = page.width() / kSheetWidthMm;
    const double margin = kMarginMm * mm;
    const QRectF area(page.left() + margin, page.top() + margin, page.width() - 2 * margin,
                      page.height() - 2 * margin);
    QPaintDevice* const device = painter.device();

    painter.save();
    painter.fillRect(page, Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen rule(QColor(150, 150, 150), std::max(1.0, 0.2 * mm));
    const QPen faintRule(QColor(215, 215, 215), std::max(1.0, 0.15 * mm));

    // The title, and the record's number on the right of it.
    const QFont titleFont = pageFont(kTitlePt * kMmPerPt * mm, true);
    const QFontMetricsF titleMetrics(titleFont, device);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    const double titleBase = area.top() + titleMetrics.ascent();
    painter.drawText(QPointF(area.left(), titleBase), QStringLiteral("Test record"));
    const QString number = QStringLiteral("No. %1").arg(record.id);
    painter.drawText(QPointF(area.right() - titleMetrics.horizontalAdvance(number), titleBase),
                     number);
    const double headRule = area.top() + titleMetrics.height() + 2 * mm;
    painter.setPen(rule);
    painter.drawLine(QPointF(area.left(), headRule), QPointF(area.right(), headRule));

    // The foot: the program that made the page, and when.
    const QFont footFont = pageFont(kFootPt * kMmPerPt * mm, false);
    const QFontMetricsF footMetrics(footFont, device);
    const double footBase = area.bottom() - footMetrics.descent();
    const double footRule = footBase - footMetrics.ascent() - 2 * mm;
    painter.drawLine(QPointF(area.left(), footRule), QPointF(area.right(), footRule));
    painter.setFont(footFont);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QPointF(area.left(), footBase),
                     QStringLiteral("Veltrix3 control program, version %1").arg(kSoftwareVersion));
    const QString when = QStringLiteral("Page made %1")
                             .arg(QLocale::c().toString(made, QStringLiteral("d MMMM yyyy hh:mm")));
    painter.drawText(QPointF(area.right() - footMetrics.horizontalAdvance(when), footBase), when);

    // The fields, at the largest text size at which they all fit between the two rules.
    std::vector<std::pair<QString, QString>> fields;
    for (const auto& [label, value] : recordFields(record))
        fields.emplace_back(fromRecord(label),
                            value.empty() ? QStringLiteral("\u2013") : fromRecord(value));
    const double top = headRule + 4 * mm;
    const double room = footRule - 3 * mm - top;
    std::vector<Row> rows;
    double labelWidth = 0;
    double pixels = 0;
    double gap = 0;
    for (double pt = kFieldPt; pt >= kSmallestFieldPt; pt -= 0.5) {
        pixels = pt * kMmPerPt * mm;
        gap = 0.45 * pixels;
        if (layOut(fields, pixels, area.width(), gap, device, rows, labelWidth) <= room) break;
    }
    const double valueX = area.left() + labelWidth + pixels;
    double y = top;
    for (size_t i = 0; i < rows.size(); ++i) {
        painter.setPen(QColor(70, 70, 70));
        rows[i].label.layout->draw(&painter, QPointF(area.left(), y));
        painter.setPen(Qt::black);
        rows[i].value.layout->draw(&painter, QPointF(valueX, y));
        y += rows[i].height + gap;
        if (i + 1 < rows.size()) {
            painter.setPen(faintRule);
            const double between = y - gap / 2;
            painter.drawLine(QPointF(area.left(), between), QPointF(area.right(), between));
        }
    }
    painter.restore();
}

void drawTestRecord(QPainter& painter, const QRect& page, const ArchiveRecord& record) {
    drawTestRecord(painter, page, record, QDateTime::currentDateTime());
}

Result<> writeTestRecordPdf(const ArchiveRecord& record, const std::string& path,
                            const QPageSize& size) {
    PdfDocumentPrinter printer(size);
    if (!printer.begin(QString::fromLatin1(kTestRecordDocument), false))
        return failure(printer.errorText().toStdString());
    drawTestRecord(printer.painter(), QRect(QPoint(0, 0), printer.pageSize()), record);
    if (!printer.end()) return failure(printer.errorText().toStdString());
    const QByteArray& document = printer.document();
    return writeFileAtomically(path,
                               std::string_view(document.constData(), size_t(document.size())));
}

QFont pageFont(double pixels, bool bold) {
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(std::max(1, int(pixels + 0.5)));
    font.setBold(bold);
    return font;
}

} // namespace vx
