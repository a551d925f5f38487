// The one-page Test record: a record whose values are far longer than a line (paths, digests,
// eight lines of notes) still fits on its page, wrapped and whole, inside the margins.
#include "view/test_record_page.h"

#include "archive/archive_json.h"
#include "platform/qt/image_printer.h"
#include "plot_fixture.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace vx {
namespace {

// Runs a poppler tool, waits up to 30 seconds, reports a non-zero exit code with the tool's error
// output, and returns its standard output; a missing tool fails the calling test and yields an
// empty string.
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

QString withoutBlanks(QString text) {
    // Removing every whitespace character lets a value the page broke over several lines still be
    // found in the extracted text.
    text.remove(QRegularExpression("\\s"));
    return text;
}

// Every text field is longer than one line of the page, so the page must wrap each of them.
ArchiveRecord longRecord() {
    ArchiveRecord r;
    r.id = 4711;
    r.kind = "run";
    r.started = "2024-03-07T09:05:00Z";
    r.ended = "2024-03-07T09:48:31Z";
    r.title = "Radio RX-7, horizontal polarisation, front face towards the antenna, battery power";
    // Eight notes joined by newlines, the first with none before it.
    for (int line = 1; line <= 8; ++line)
        r.notes += (line > 1 ? "\n" : "") + std::string("Note ") + std::to_string(line) +
                   ": the EUT's display was watched by camera and the audio output by ear; "
                   "nothing unusual was seen or heard until the end of the sweep at 1 GHz";
    r.mode = "Pre-Scanned Standard";
    r.startMhz = 80;
    r.finishMhz = 1000;
    r.points = 255;
    r.eutFailures = 12;
    // Bands start at 100 and step by 75 while below 1000: 100, 175 … 925, which is 12 bands,
    // matching the 12 failures; each is 5.5 MHz wide.
    for (float f = 100; f < 1000; f += 75) r.eutFailureBands.push_back({f, f + 5.5f});
    r.endCode = 4;
    r.endMessage = "EUT failure. Run Stopped.";
    r.programVersion = "2.80g";
    r.operatorName = "lab-operator";
    r.host = "emc-lab-pc-02";
    r.synthesiser = "Veltrix3 (KX300), version 3.2";
    r.orvid = "present, version 2.1";
    r.cellSerial = "0001";
    std::string folder = "/srv/lab/records";
    // Twelve long segments make the folder far wider than the page.
    for (int i = 0; i < 12; ++i) folder += "/campaign-2024-radiated-immunity-" + std::to_string(i);
    // A folder name with nowhere to break it: it breaks anywhere.
    std::string unbroken = "/srv/cells/";
    for (int i = 0; i < 8; ++i) unbroken += "RadiatedImmunityCell_" + std::to_string(i) + "_";
    r.cellFile = unbroken + "/cell0001.csv";
    // 64 characters, the length of a SHA-256 digest in hex.
    r.cellSha256 = std::string(64, 'c');
    r.setupFile = folder + "/20240307T090500Z Radio RX-7.STP";
    r.setupSha256 = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    r.resultsFile = folder + "/20240307T090500Z Radio RX-7.RF";
    r.resultsSha256 = "fedcba9876543210fedcba9876543210fedcba9876543210fedcba9876543210";
    r.preScanFile = folder + "/20240307T090500Z Radio RX-7.PSC";
    r.preScanSha256 = std::string(64, 'e');
    r.source = "recovered";
    return r;
}

class TestRecordPage : public ::testing::Test {
protected:
    // Painting text needs a GUI application, set up once for the suite.
    static void SetUpTestSuite() { ensureGuiApplication(); }
};

// Drawn into an image, nothing is painted in the margins: every value wrapped inside the page.
TEST_F(TestRecordPage, LongValuesStayInsideTheMargins) {
    const QSize a4(827, 1169); // 100 dots per inch
    QImage page(a4, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        QPainter p(&page);
        drawTestRecord(p, QRect(QPoint(0, 0), a4), longRecord());
    }
    // 18 mm of the 210 mm width: 827 × 18 / 210 = 70.9, truncated to 70, less one pixel of slack
    // gives 69, so ink may lie from x 69 to 757 and y 69 to 1099.
    const int margin = int(a4.width() * 18 / 210.0) - 1;
    int inked = 0;
    for (int y = 0; y < page.height(); ++y) {
        for (int x = 0; x < page.width(); ++x) {
            // Only exact white counts as blank; antialiased edges count as ink.
            if (page.pixel(x, y) == qRgb(255, 255, 255)) continue;
            ++inked;
            // ASSERT stops at the first stray pixel instead of reporting thousands.
            ASSERT_TRUE(x >= margin && x < a4.width() - margin && y >= margin &&
                        y < a4.height() - margin)
                << "ink at " << x << "," << y;
        }
    }
    // Guards against a page that passes only because nothing was drawn.
    EXPECT_GT(inked, 10000);
}

// As a PDF: one A4 page, its text every label and every value whole (wrapped lines joined), and
// the foot naming the program's version and when the page was made.
TEST_F(TestRecordPage, EveryFieldIsOnTheOnePageWhole) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const ArchiveRecord record = longRecord();
    PdfDocumentPrinter printer;
    // The false flag asks for a portrait page.
    ASSERT_TRUE(printer.begin(kTestRecordDocument, false));
    // A fixed time makes the foot's date predictable for the check below.
    drawTestRecord(printer.painter(), QRect(QPoint(0, 0), printer.pageSize()), record,
                   QDateTime(QDate(2024, 3, 8), QTime(14, 30)));
    ASSERT_TRUE(printer.end());
    const QString pdf = dir.filePath("record.pdf");
    {
        // The inner scope closes the file so its bytes are written before pdfinfo reads it.
        QFile file(pdf);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(printer.document());
    }
    const QString info = tool("pdfinfo", {pdf});
    // The pattern requires exactly one page.
    EXPECT_TRUE(info.contains(QRegularExpression("Pages:\\s+1\\n"))) << info.toStdString();
    EXPECT_TRUE(info.contains("(A4)")) << info.toStdString();
    const QString text = tool("pdftotext", {"-raw", pdf, "-"});
    EXPECT_TRUE(text.startsWith("Test record")) << text.toStdString();
    const QString flat = withoutBlanks(text);
    // Labels are matched in the raw text directly; values are matched with all blanks removed,
    // because wrapping breaks them across lines.
    for (const auto& [label, value] : recordFields(record)) {
        EXPECT_TRUE(text.contains(QString::fromStdString(label))) << label;
        EXPECT_TRUE(flat.contains(withoutBlanks(QString::fromStdString(value))))
            << label << ": " << value << "\n"
            << text.toStdString();
    }
    EXPECT_TRUE(text.contains("Veltrix3 control program, version 2.80g")) << text.toStdString();
    EXPECT_TRUE(text.contains("Page made 8 March 2024 14:30")) << text.toStdString();

    // A page that cannot be saved says why; nothing is left behind.
    const std::string nowhere = dir.filePath("no such folder/record.pdf").toStdString();
    // The folder does not exist, so the write must fail and its reason must name the missing
    // folder.
    const Result<> written = writeTestRecordPdf(record, nowhere);
    EXPECT_FALSE(written);
    EXPECT_NE(written.reason().find("no such folder"), std::string::npos) << written.reason();
    const std::string saved = dir.filePath("saved.pdf").toStdString();
    // An empty reason means the write succeeded.
    ASSERT_EQ(writeTestRecordPdf(record, saved).reason(), "");
    EXPECT_TRUE(tool("pdfinfo", {QString::fromStdString(saved)}).contains("Veltrix3 Test Record"));
}

} // namespace
} // namespace vx
