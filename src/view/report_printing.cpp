#include "view/report_printing.h"

#include "engine/run/levelling.h"
#include "engine/station.h"
#include "store/atomic_file.h"
#include "view/plot_canvas.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace vx {

namespace {

QFont::StyleHint styleHintOf(const std::string& family) {
    if (family == kTableRowFont) return QFont::TypeWriter;
    if (family == kTableHeadingFont) return QFont::Serif;
    return QFont::SansSerif;
}

bool fail(Station& st, Printer& printer) {
    const QString reason = printer.errorText();
    // A document broken off is closed, so the printer is free for the next one.
    if (printer.painter().isActive()) printer.end();
    st.sv.op.message(MessageKind::Error,
                     reason.isEmpty() ? std::string("The printer failed.") : reason.toStdString());
    return false;
}

// A document the queue holds is not lost, but nor is it printed: the Diagnostics list says so.
void tellIfHeld(Station& st, const Printer& printer) {
    const QString notice = printer.heldNotice();
    if (!notice.isEmpty()) st.sv.diag.append(notice.toStdString());
}

} // namespace

QFont printFont(const PrintFont& f) {
    QFont font(QString::fromStdString(f.family));
    font.setStyleHint(styleHintOf(f.family));
    if (f.pointSize > 0) {
        font.setPointSize(f.pointSize);
    } else {
        // Metrics scale with the size; a large probe gives the ratio of cell height to size.
        constexpr int kProbe = 1000;
        QFont probe(font);
        probe.setPixelSize(kProbe);
        const QFontMetricsF m(probe);
        const double cell = m.ascent() + m.descent();
        const int size = cell > 0 ? int(std::lround(f.cellHeight * kProbe / cell)) : f.cellHeight;
        font.setPixelSize(std::max(1, size));
    }
    return font;
}

void drawPrintedPage(QPainter& p, QSize pageSize, const PrintedPage& page, const QImage& plot) {
    if (page.whiteFill) p.fillRect(QRect(QPoint(0, 0), pageSize), Qt::white);
    if (page.plotImage) {
        const PrintedRect& r = *page.plotImage;
        // The plot's one-pixel lines and exact colours would smear in a JPEG, which a PDF
        // (and the print spooler's PDF) would otherwise use.
        p.setRenderHint(QPainter::LosslessImageRendering);
        p.drawImage(QRect(r.x, r.y, r.width, r.height), plot);
    }
    p.setPen(QPen(colourOf(page.lineColour), 1));
    for (const PrintedLine& l : page.lines) p.drawLine(l.x1, l.y1, l.x2, l.y2);

    p.setPen(colourOf(page.textColour));
    const PrintFont* current = nullptr;
    double ascent = 0;
    for (const PrintedText& t : page.texts) {
        if (!current || !(*current == t.font)) {
            current = &t.font;
            p.setFont(printFont(t.font));
            ascent = p.fontMetrics().ascent();
        }
        // (x, y) is the top of the character cell; Qt draws on the baseline.
        p.drawText(QPointF(t.x, t.y + ascent),
                   QString::fromLatin1(t.text.data(), qsizetype(t.text.size())));
    }
}

bool printPlotReport(Station& st, const QImage& plot, Printer& printer) {
    if (!printer.beginAsSetUp(kPlotReportDocument)) return fail(st, printer);
    const QSize size = printer.pageSize();
    const PrintedPage page = plotReportPage(st.results, PageGeometry(size.width(), size.height()));
    drawPrintedPage(printer.painter(), size, page, plot);
    if (!printer.end()) return fail(st, printer);
    tellIfHeld(st, printer);
    return true;
}

int printTabularReport(Station& st, Printer& printer) {
    if (!printer.beginAsSetUp(kTabularReportDocument)) return fail(st, printer);
    const QSize size = printer.pageSize();
    const PageGeometry geometry(size.width(), size.height());
    const auto targetAt = [&st](float frequency) { return setupTargetLevel(st.run, frequency); };
    uint32_t next = 1;
    int pages = 0;
    while (next != 0) {
        if (pages > 0) {
            st.sv.time.pumpEvents();
            if (!printer.newPage()) return fail(st, printer);
        }
        const PrintedPage page = tabularReportPage(st.results, geometry, next, targetAt);
        drawPrintedPage(printer.painter(), size, page, QImage());
        ++pages;
    }
    if (!printer.end()) return fail(st, printer);
    tellIfHeld(st, printer);
    return pages;
}

std::string savePlotImage(const QImage& plot, const std::string& path) {
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !plot.save(&buffer, "PNG"))
        return "The plot could not be made into a PNG image.";
    return writeFileAtomically(path, std::string_view(png.constData(), size_t(png.size())))
        .reason();
}

} // namespace vx
