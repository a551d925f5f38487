// The printed reports rendered through the printer seam: PDF documents read back with the
// poppler tools, and pages drawn into images looked at pixel by pixel.
#include "view/report_printing.h"

#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/report/printed_reports.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "platform/formats.h"
#include "platform/qt/image_printer.h"
#include "plot_fixture.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>

namespace vx {
namespace {

// Output of a poppler tool; a missing tool fails the test that needs it.
QString tool(const QString& program, const QStringList& arguments) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program.toStdString()
                      << " is missing: install poppler-utils (scripts/deps.sh does)";
        return {};
    }
    QProcess p;
    p.start(program, arguments);
    p.waitForFinished(30000);
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    return QString::fromUtf8(p.readAllStandardOutput());
}

QString trimmedRight(QString s) {
    while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
    return s;
}

// A printer that fails at a chosen step with the platform's message, as a printer out of paper
// or gone offline does.
class FailingPrinter : public ImagePrinter {
public:
    enum class Step { Begin, NewPage };
    explicit FailingPrinter(Step step) : ImagePrinter(QSize(1240, 1754)), step_(step) {}
    bool begin(const QString& name, bool landscape) override {
        if (step_ == Step::Begin) return false;
        return ImagePrinter::begin(name, landscape);
    }
    bool newPage() override { return false; }
    QString errorText() const override { return "The printer is out of paper."; }

private:
    Step step_;
};

class ReportPrinting : public PlotFixture {
protected:
    ReportPrinting() {
        auto& s = own(st.setup).values;
        s.startFrequency = 80;
        s.finishFrequency = 1000;
        s.step = 1;
        s.field = 3;
        s.dwell = 3;
        s.modulation = Modulation::Am1kHz;
        auto& id = own(st.results).identity;
        id.title = "EUT radio RX-7";
        id.dateTime = "7 March 2024 09:05";
        id.resultsLoaded = true;
        id.notes[0] = "Cell A, horizontal polarisation";
        id.notes[1] = "EUT powered from 230 V mains";
        id.notes[3] = "Monitored by camera";
        EXPECT_TRUE(dir.isValid());
    }

    // n results from 80 MHz in 1 % steps; the first reads 3.05 V/m, the second is not assessed.
    void results(uint32_t n) {
        float f = 80;
        for (uint32_t i = 1; i <= n; ++i, f *= 1.01f)
            own(st.results).table.entries[i] = {f, i == 1 ? 3.05 : 3.0, uint16_t(i == 2 ? 0 : 1)};
        own(st.results).table.resultNumber = n;
    }

    // The document written to a file the tools can read.
    QString save(const PdfDocumentPrinter& printer, const QString& name) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(printer.document());
        return path;
    }

    static int pages(const QString& pdf) {
        for (const QString& line : tool("pdfinfo", {pdf}).split('\n'))
            if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
        return -1;
    }

    // One page's text laid out on the grid of the table's fixed-pitch font, so the rows read
    // with their blanks.
    static QStringList pageText(const QString& pdf, int page, const PageGeometry& g) {
        const QFont courier = printFont({kTableRowFont, 0, g.down(15)});
        const double pitchPoints = QFontMetricsF(courier).horizontalAdvance('0') * 72 / 300;
        return tool("pdftotext", {"-layout", "-fixed", QString::number(pitchPoints), "-f",
                                  QString::number(page), "-l", QString::number(page), pdf, "-"})
            .split('\n');
    }

    QTemporaryDir dir;
};

TEST_F(ReportPrinting, TabularReportOf100ResultsOnThreePages) {
    results(100);
    PdfDocumentPrinter printer;
    ASSERT_EQ(printTabularReport(st, printer), 3);
    const QString pdf = save(printer, "tabular.pdf");
    ASSERT_EQ(pages(pdf), 3);
    EXPECT_TRUE(op.texts().empty());

    const PageGeometry g(printer.pageSize().width(), printer.pageSize().height());
    int number = 1;
    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QStringList lines = pageText(pdf, page, g);
        const QString text = lines.join('\n');
        EXPECT_TRUE(text.contains("HALVORN SYNTHESISER KX300"));
        EXPECT_TRUE(text.contains("TEST : EUT radio RX-7"));
        EXPECT_TRUE(text.contains("7 March 2024 09:05"));
        EXPECT_TRUE(text.contains("Status"));
        // The rows of the page, numbered on from the page before.
        QStringList rows;
        for (const QString& line : lines)
            if (line.trimmed().startsWith(QString::number(number + int(rows.size())) + " "))
                rows << line.trimmed();
        EXPECT_EQ(rows.size(), page < 3 ? 37 : 26);
        if (page == 1) {
            ASSERT_GE(rows.size(), 2);
            // The blanks at the end of a row leave no mark on the page.
            EXPECT_EQ(rows[0], trimmedRight("1      80.000       3.05        3.00   OK   "));
            EXPECT_EQ(rows[1], "2      80.800       3.00        3.00   FAULT");
        }
        number += int(rows.size());
    }
    EXPECT_EQ(number, 101);
    // The fonts asked for by name, served by their metric-compatible stand-ins.
    const QString fonts = tool("pdffonts", {pdf});
    EXPECT_TRUE(fonts.contains("LiberationSerif")) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains("LiberationMono")) << fonts.toStdString();
    // Each row asked for its target, which the Monitor's Target box shows.
    EXPECT_EQ(own(st.run).display.targetFieldText, "3.00");
}

TEST_F(ReportPrinting, EmptyTablePrintsOnePageWithOneRow) {
    PdfDocumentPrinter printer;
    ASSERT_EQ(printTabularReport(st, printer), 1);
    const QString pdf = save(printer, "empty.pdf");
    ASSERT_EQ(pages(pdf), 1);
    const QStringList lines =
        pageText(pdf, 1, PageGeometry(printer.pageSize().width(), printer.pageSize().height()));
    EXPECT_TRUE(lines.join('\n').contains("HALVORN SYNTHESISER KX300"));
    QStringList rows;
    for (const QString& line : lines)
        if (line.contains("0.000")) rows << line.trimmed();
    EXPECT_EQ(rows, QStringList{"1       0.000       0.00        3.00   FAULT"});
}

TEST_F(ReportPrinting, PlotReportHoldsHeadingSetupAndNotes) {
    results(20);
    PdfDocumentPrinter printer;
    ASSERT_TRUE(printPlotReport(st, plot.redraw(st), printer));
    const QString pdf = save(printer, "plot.pdf");
    ASSERT_EQ(pages(pdf), 1);
    const QString text = tool("pdftotext", {"-layout", pdf, "-"});
    for (const char* want : {"HALVORN SYNTHESISER Veltrix3", "TEST : EUT radio RX-7",
                             "7 March 2024 09:05", "Start Frequency : 80.000 MHz", "1000.000 MHz",
                             "1.00 %", "3.00 V/m", "Dwell Time : 3 Seconds",
                             "Modulation : 1 KHz AM", "NOTES :", "Cell A, horizontal polarisation",
                             "EUT powered from 230 V mains", "Monitored by camera"})
        EXPECT_TRUE(text.contains(want)) << want << "\n" << text.toStdString();
    // The notes in their order under "NOTES :" (where each line goes is the layout's test).
    const qsizetype notes = text.indexOf("NOTES :");
    const qsizetype first = text.indexOf("Cell A"), second = text.indexOf("EUT powered"),
                    fourth = text.indexOf("Monitored");
    EXPECT_TRUE(notes < first && first < second && second < fourth);
    EXPECT_TRUE(tool("pdffonts", {pdf}).contains("LiberationSans"));
}

// The bounding box of the pixels in a colour.
QRect areaOf(const QImage& image, QRgb colour) {
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (colour & 0xFFFFFF)) box |= QRect(x, y, 1, 1);
    return box;
}

// A PDF printer left in landscape by the printer set-up.
class LandscapePdfPrinter : public PdfDocumentPrinter {
public:
    bool beginAsSetUp(const QString& documentName) override { return begin(documentName, true); }
};

TEST_F(ReportPrinting, PlotImageKeepsItsShapeOnPortraitAndLandscapePages) {
    results(20);
    // Blue text: no edge of a letter blends to the plot's grey border.
    own(st.setup).settings.colours.printText = 0xFF0000;
    const QImage& image = plot.redraw(st);
    ASSERT_EQ(image.size(), QSize(660, 284));
    ASSERT_EQ(image.pixel(0, 0) & 0xFFFFFF, border());
    ASSERT_EQ(image.pixel(659, 283) & 0xFFFFFF, border());

    struct Case {
        const char* page;
        QSize size;
        QRect expected;
    };
    // A4 at 300 dots per inch: full width of the 600-unit band upright, full height of the
    // 300-unit band on its side; 660 x 284 either way.
    const Case cases[] = {{"portrait", QSize(2480, 3508), QRect(112, 351, 2255, 970)},
                          {"landscape", QSize(3508, 2480), QRect(889, 248, 1729, 744)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        ImagePrinter pages(c.size);
        ASSERT_TRUE(printPlotReport(st, image, pages));
        ASSERT_EQ(pages.pages().size(), 1u);
        const QImage& page = pages.pages()[0];
        EXPECT_EQ(areaOf(page, border()), c.expected);
        EXPECT_EQ(page.pixel(c.expected.left() - 1, c.expected.top()) & 0xFFFFFF, 0xFFFFFFu);
        EXPECT_EQ(page.pixel(c.expected.left(), c.expected.top() - 1) & 0xFFFFFF, 0xFFFFFFu);
    }

    // The same on PDF pages (A4 of 595 x 842 points), rendered at the resolution they were laid
    // out in. The image is kept lossless: its colours stay exact.
    PdfDocumentPrinter portrait;
    LandscapePdfPrinter landscape;
    for (PdfDocumentPrinter* printer :
         std::initializer_list<PdfDocumentPrinter*>{&portrait, &landscape}) {
        const bool wide = printer == &landscape;
        SCOPED_TRACE(wide ? "landscape PDF" : "portrait PDF");
        ASSERT_TRUE(printPlotReport(st, image, *printer));
        const QString name = wide ? "plot-landscape" : "plot-portrait";
        const QString pdf = save(*printer, name + ".pdf");
        tool("pdftoppm", {"-png", "-r", "300", "-singlefile", pdf, dir.filePath(name)});
        const QImage rendered(dir.filePath(name + ".png"));
        ASSERT_FALSE(rendered.isNull());
        EXPECT_EQ(rendered.width() > rendered.height(), wide);
        const PageGeometry g(printer->pageSize().width(), printer->pageSize().height());
        const PrintedRect r = plotImageRect(g);
        const QRect onPdf = areaOf(rendered, border());
        // The renderer may place an image edge half a pixel either way.
        EXPECT_LE(std::abs(onPdf.left() - r.x), 1) << onPdf.left();
        EXPECT_LE(std::abs(onPdf.top() - r.y), 1) << onPdf.top();
        EXPECT_LE(std::abs(onPdf.width() - r.width), 1) << onPdf.width();
        EXPECT_LE(std::abs(onPdf.height() - r.height), 1) << onPdf.height();
        EXPECT_NEAR(double(onPdf.width()) / onPdf.height(), 660.0 / 284, 0.01);
    }
}

TEST_F(ReportPrinting, TextInPtextcolorRuleInPgridcolor) {
    results(3);
    own(st.setup).settings.colours.printText = 0x0000FF; // red
    own(st.setup).settings.colours.printGrid = 0x00FF00; // green
    ImagePrinter pages(QSize(2480, 3508));
    ASSERT_EQ(printTabularReport(st, pages), 1);
    const QImage& page = pages.pages()[0];
    // The rule 5 units above the top reference, across the 600-unit band.
    EXPECT_EQ(areaOf(page, 0x00FF00), QRect(112, 333, 2256, 1));
    // Text pixels are red, blended with the white page at their edges: never another hue.
    int red = 0, other = 0;
    for (int y = 0; y < 700; ++y)
        for (int x = 0; x < page.width(); ++x) {
            const QColor c = page.pixelColor(x, y);
            if (c == Qt::white || y == 333) continue;
            (c.red() == 255 && c.green() == c.blue() ? red : other) += 1;
        }
    EXPECT_GT(red, 1000);
    EXPECT_EQ(other, 0);
}

TEST_F(ReportPrinting, TableFontsFillTheirRowHeight) {
    // A cell height is the ascent plus the descent, as a printer font's height is given.
    for (const char* family : {kTableHeadingFont, kTableRowFont})
        for (int height : {22, 53, 106}) {
            const QFontMetricsF m(printFont({family, 0, height}));
            EXPECT_NEAR(m.ascent() + m.descent(), height, 1.5) << family << " " << height;
        }
}

TEST_F(ReportPrinting, PrinterErrorsEndThePrintWithTheirMessage) {
    results(100);
    FailingPrinter failsToStart(FailingPrinter::Step::Begin);
    EXPECT_FALSE(printPlotReport(st, plot.redraw(st), failsToStart));
    EXPECT_EQ(op.texts(), std::vector<std::string>{"The printer is out of paper."});
    EXPECT_EQ(op.shown().back().kind, MessageKind::Error);

    // A failure between pages ends the document after the first page.
    op.clear();
    FailingPrinter failsOnPage2(FailingPrinter::Step::NewPage);
    EXPECT_EQ(printTabularReport(st, failsOnPage2), 0);
    EXPECT_EQ(op.texts(), std::vector<std::string>{"The printer is out of paper."});
    EXPECT_FALSE(failsOnPage2.painter().isActive());
    EXPECT_EQ(failsOnPage2.pages().size(), 1u);
}

TEST_F(ReportPrinting, LetterPagesAndTheDateOfANewRun) {
    results(100);
    own(st.results).identity.resultsLoaded = false;
    own(st.lifecycle).window.clock.text = "1 June 2025 10:30";
    PdfDocumentPrinter printer{QPageSize(QPageSize::Letter)};
    ASSERT_EQ(printTabularReport(st, printer), 3);
    const QString pdf = save(printer, "letter.pdf");
    EXPECT_TRUE(tool("pdfinfo", {pdf}).contains("612 x 792 pts (letter)"));
    const QString text = tool("pdftotext", {"-layout", "-f", "3", "-l", "3", pdf, "-"});
    EXPECT_TRUE(text.contains("1 June 2025 10:30"));
    EXPECT_FALSE(text.contains("7 March 2024"));
}

} // namespace
} // namespace vx
