/*
 * Drives the archive window through its buttons, file and print dialogs and mouse events, and
 * checks the store, the view and the pixels drawn. The fixture fills the store with 300 points per
 * channel and queues each dialog answer, through op or the print-dialog stub, before the click
 * that opens the dialog. archive.picture() gives the drawn picture, and shot() gives the window as
 * shown, with the box or cursor line over it. The mouse tests press and move without releasing, so
 * the overlay can be inspected before the release ends the gesture.
 */
#include "analogue_fixture.h"

#include "analogue/archive_viewer.h"
#include "engine/setup/setup_writes.h"
#include "platform/qt/image_printer.h"
#include "platform/qt/jpeg_image.h"

#include <QFile>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <functional>
#include <map>

namespace vx {
namespace {

// The print dialog as the operator answers it: the given printer, or cancelled.
class AnsweredPrintDialogs : public PrintDialogs {
public:
    // Null answers the dialog as cancelled; a test sets a printer here to let printing go ahead.
    Printer* answer = nullptr;
    // The document names the window asked to print, one for each dialog.
    std::vector<QString> documents;
    Printer* printDialog(const QString& name, QWidget*) override {
        documents.push_back(name);
        return answer;
    }
    void printerSetupDialog(QWidget*) override {}
};

class ArchiveWindow : public AnalogueFixture {
protected:
    ArchiveWindow() {
        // Channel j reads j - 4 plus a sine of amplitude 5 over the point index, so each channel
        // has a trace of its own.
        fill(300, [](int j, int i) { return float(j - 4 + 5 * std::sin(i * 0.05)); });
    }
    void open() {
        // Pending events run so the showing has finished before a test reads the window.
        archive.show();
        QCoreApplication::processEvents();
    }
    void mouse(QEvent::Type type, Qt::MouseButton button, QPoint at) {
        // On release no button is held; on a move the event's own button is none while the held
        // one stays down.
        Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
        QMouseEvent e(type, at, archive.mapToGlobal(at),
                      type == QEvent::MouseMove ? Qt::NoButton : button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(&archive, &e);
    }
    // Press and move only: the test inspects the open gesture and releases it itself.
    void drag(Qt::MouseButton button, QPoint from, QPoint to) {
        mouse(QEvent::MouseButtonPress, button, from);
        mouse(QEvent::MouseMove, button, to);
    }
    // The window as it shows now.
    QImage shot() { return archive.grab().toImage(); }
    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // A file that cannot be opened reads as empty, which the tests use to tell that nothing was
    // written.
    static QByteArray contents(const std::string& path) {
        QFile f(QString::fromStdString(path));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir;
    AnsweredPrintDialogs dialogs;
    // Built on the fixture's setup and store, so presses change the store the tests check.
    ArchiveViewer archive{st, store, dialogs};
};

TEST_F(ArchiveWindow, ActivationAndTheButtons) {
    // The later expectation of a start of 20 depends on the fixture's model starting at 19.97 MHz.
    ASSERT_FLOAT_EQ(st.instruments.link().minFrequency(), 19.97f);
    open();
    EXPECT_EQ(archive.windowTitle(), "Halvorn Vuvezeriziv Ltd - Veltrix Single  Analogue Trace");
    struct Step {
        QPushButton* button;
        float start, end, offset, zoom;
    };
    const QImage first = archive.picture();
    // Each step clicks its button, then checks the frequency window and the value axis; the first
    // row has no button and checks the state the showing sets.
    for (const Step& s : std::initializer_list<Step>{
             {nullptr, 20, 3000, -10, 1},
             {archive.zoomInXButton, 70, 2950, -10, 1},
             {archive.zoomOutXButton, 20, 3000, -10, 1},
             {archive.panRightButton, 2500, 3000, -10, 1},
             {archive.panLeftButton, 2000, 2500, -10, 1},
             {archive.panDownButton, 2000, 2500, -12, 1},
             {archive.panDownButton, 2000, 2500, -12, 1},
             {archive.panUpButton, 2000, 2500, -10, 1},
             {archive.zoomInYButton, 2000, 2500, -10, 0.5f},
             {archive.zoomOutYButton, 2000, 2500, -10, 1},
             {archive.zoomOutYButton, 2000, 2500, -10, 2},
         }) {
        if (s.button) s.button->click();
        const char* name = s.button ? s.button->objectName().toLatin1().constData() : "showing";
        EXPECT_EQ(store.auxStartFrequency, s.start) << name;
        EXPECT_EQ(store.auxEndFrequency, s.end) << name;
        EXPECT_EQ(archive.view().yoffset, s.offset) << name;
        EXPECT_EQ(archive.view().yzoom, s.zoom) << name;
    }
    // After all the steps the picture must differ from the first one, so the buttons did redraw
    // it.
    EXPECT_NE(archive.picture(), first);
    // A new showing starts from the synthesiser's lowest frequency again; the zoom stays.
    archive.closeButton->click();
    EXPECT_FALSE(archive.isVisible());
    adapters.identifyAs(st.instruments, 0); // KX200: from 29.97 MHz
    open();
    EXPECT_EQ(store.auxStartFrequency, 30);
    EXPECT_EQ(store.auxEndFrequency, 3000);
    EXPECT_EQ(archive.view().yoffset, -10);
    // The zoom of 2, set before closing, survives the new showing.
    EXPECT_EQ(archive.view().yzoom, 2);
    adapters.identifyAs(st.instruments, 36); // KX300: from 19.97 MHz
    archive.defaultsButton->click();         // "Defaults"
    EXPECT_EQ(archive.view().yzoom, 1);
    EXPECT_EQ(store.auxStartFrequency, 20);
    // Defaults on the same model restores exactly the first picture.
    EXPECT_EQ(archive.picture(), first);
}

TEST_F(ArchiveWindow, FilesReadsAFileAndDrawsItsTraceOverThePicture) {
    open();
    // Black pixels in the plot area before the file is read, to compare with afterwards.
    const int before = count(archive.picture(), kBlack, 60, 20, 1040, 610);
    AnalogueStore other;
    other.data.count = 2;
    other.data.channels[0].freq[1] = 100;
    other.data.channels[0].freq[2] = 1000;
    other.data.channels[0].value[1] = 9; // a line near the top, from x 371 to 831
    other.data.channels[0].value[2] = 9;
    // An empty string from saveAnalogueValues means the file was written.
    ASSERT_EQ(saveAnalogueValues(other, path("two.TXT"), "1 December 2026 10:30"), "");
    // The next file dialog answers with this path.
    op.queueFile(path("two.TXT"));
    archive.filesButton->click();
    ASSERT_EQ(op.dialogs().size(), 1u);
    EXPECT_EQ(op.dialogs()[0].filterName, "Auxiliary Files");
    EXPECT_EQ(op.dialogs()[0].filterPattern, "*.TXT");
    EXPECT_EQ(store.data.count, 2);
    EXPECT_EQ(store.fileName, path("two.TXT"));
    // The new trace over the old one until the next full redraw.
    EXPECT_TRUE(near(archive.picture(), kBlack, 600, archiveY(archive.view(), 9)));
    EXPECT_GT(count(archive.picture(), kBlack, 60, 20, 1040, 610), before);
    // A channel button forces the full redraw: only the two-point trace is left, so there are
    // fewer black pixels than the 300-point trace gave.
    archive.channelButtons[0]->click();
    EXPECT_LT(count(archive.picture(), kBlack, 60, 20, 1040, 610), before);
    // The label is checked after a grab, which paints the window.
    archive.grab();
    EXPECT_EQ(archive.fileNameLabel->text().toStdString(), path("two.TXT"));

    // A file that cannot be read: an error box, and the store and picture as they were.
    const QImage shown = archive.picture();
    op.queueFile(path("missing.TXT"));
    archive.filesButton->click();
    ASSERT_EQ(op.texts().size(), 1u);
    EXPECT_EQ(op.shown().back().kind, MessageKind::Error);
    EXPECT_EQ(store.data.count, 2);
    EXPECT_EQ(archive.picture(), shown);
    // Cancelled: nothing read.
    op.queueFile(std::nullopt);
    archive.filesButton->click();
    // The name from the last good read is kept.
    EXPECT_EQ(store.fileName, path("two.TXT"));
}

TEST_F(ArchiveWindow, SaveGraphicWritesABitmapOrAJpeg) {
    open();
    struct Case {
        const char* chosen;
        int filter;
        const char* written;
    };
    // The extension is always appended, even to a name that already ends in .BMP; filter 0 is the
    // bitmap and 1 the JPEG.
    for (const Case& c : std::initializer_list<Case>{
             {"trace", 0, "trace.BMP"}, {"trace", 1, "trace.JPG"}, {"old.BMP", 0, "old.BMP.BMP"}}) {
        op.queueFile(path(c.chosen));
        op.queueFilter(c.filter);
        archive.saveGraphicButton->click();
        const QByteArray bytes = contents(path(c.written));
        ASSERT_FALSE(bytes.isEmpty()) << c.written;
        const QImage image =
            c.filter == 0 ? QImage::fromData(bytes, "BMP")
                          : decodeJpeg(reinterpret_cast<const unsigned char*>(bytes.constData()),
                                       size_t(bytes.size()));
        EXPECT_EQ(image.size(), QSize(1100, 650)) << c.written;
        // JPEG loses detail, so only the bitmap is compared pixel for pixel with the picture.
        if (c.filter == 0) {
            EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32),
                      archive.picture().convertToFormat(QImage::Format_RGB32));
        }
    }
    // Each save opens the same dialog; the first one recorded is checked.
    const FileDialogSpec& spec = op.dialogs().at(0);
    EXPECT_EQ(spec.title, "Save  Image ");
    EXPECT_EQ(spec.filterName, "Bitmap File");
    EXPECT_EQ(spec.filterPattern, "BMP");
    ASSERT_EQ(spec.moreFilters.size(), 1u);
    EXPECT_EQ(spec.moreFilters[0].name, "JPEG File");
    EXPECT_EQ(spec.moreFilters[0].pattern, "JPG");
    // No file existed beforehand, so no replace question was asked.
    EXPECT_TRUE(op.texts().empty());
}

// The name chosen is not the file written: replacing the file written is asked about.
TEST_F(ArchiveWindow, SaveGraphicAsksBeforeReplacingTheFileWritten) {
    open();
    // An empty file with the name the save will write.
    ASSERT_TRUE(QFile(QString::fromStdString(path("trace.BMP"))).open(QIODevice::WriteOnly));
    op.queueFile(path("trace"));
    op.queueAnswer(false);
    archive.saveGraphicButton->click();
    EXPECT_EQ(op.texts(), std::vector<std::string>{path("trace.BMP") +
                                                   " already exists.\nDo you want to replace it?"});
    // Refusing leaves the empty file as it was.
    EXPECT_TRUE(contents(path("trace.BMP")).isEmpty());
    op.queueFile(path("trace"));
    op.queueAnswer(true);
    archive.saveGraphicButton->click();
    EXPECT_EQ(QImage::fromData(contents(path("trace.BMP")), "BMP").size(), QSize(1100, 650));
    // Cancelled: nothing asked, nothing written.
    op.clear();
    op.queueFile(std::nullopt);
    archive.saveGraphicButton->click();
    EXPECT_TRUE(op.texts().empty());
}

// The picture is stretched to the page's width, so it starts at the page's left edge.
TEST_F(ArchiveWindow, PrintFillsTheLandscapePageWidth) {
    open();
    // No printer is answered yet, so this click prints nothing.
    archive.printButton->click(); // cancelled
    // A portrait page 2100 by 2970, which the window turns to landscape.
    ImagePrinter printer(QSize(2100, 2970));
    ASSERT_TRUE(printer.pages().empty());
    dialogs.answer = &printer;
    archive.printButton->click();
    ASSERT_EQ(printer.pages().size(), 1u);
    EXPECT_TRUE(printer.landscape());
    EXPECT_EQ(printer.documentName(), "Veltrix3 Single Analogue Trace");
    const QImage& page = printer.pages()[0];
    ASSERT_EQ(page.size(), QSize(2970, 2100));
    // 2100 / 760 = 2.76: the picture from y 3, 1658 high, across all 2970 pixels.
    EXPECT_EQ(at(page, 0, 2), 0xFFFFFFu);
    // The border colour at both side edges on the picture's first and last rows, with white just
    // outside them.
    for (QPoint p : {QPoint(0, 3), QPoint(0, 1660), QPoint(2969, 3), QPoint(2969, 1660)})
        EXPECT_EQ(at(page, p.x(), p.y()), border()) << p.x() << "," << p.y();
    EXPECT_EQ(at(page, 0, 1661), 0xFFFFFFu);
    // The frame and trace put plenty of black across the page.
    EXPECT_GT(count(page, kBlack, 150, 40, 2900, 1650), 1000);
}

TEST_F(ArchiveWindow, ADraggedBoxZoomsTheValueAxis) {
    open();
    // The box follows the drag from (100, 100) to (300, 250): a rectangle 200 by 150.
    drag(Qt::LeftButton, {100, 100}, {300, 250});
    ASSERT_TRUE(archive.zoomBox());
    EXPECT_EQ(*archive.zoomBox(), QRect(100, 100, 200, 150));
    EXPECT_EQ(archive.cursor().shape(), Qt::SizeAllCursor);
    // Red over the white plot area, along the box's edges only.
    const QImage during = shot();
    // The top edge is red almost all along, but the row just inside it has none, so the box is
    // only outlined.
    EXPECT_GT(count(during, kRed, 150, 100, 250, 100), 95);
    EXPECT_GT(count(during, kRed, 299, 150, 299, 200), 45);
    EXPECT_EQ(count(during, kRed, 150, 101, 250, 101), 0);
    mouse(QEvent::MouseMove, Qt::LeftButton, {980, 250}); // outside: the box stays
    EXPECT_EQ(*archive.zoomBox(), QRect(100, 100, 200, 150));
    EXPECT_EQ(archive.cursor().shape(), Qt::ForbiddenCursor);
    // Releasing outside still zooms to the last box, giving the same 0.3 and 2 as the view test's
    // rows 60..240.
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {980, 250});
    EXPECT_FALSE(archive.zoomBox());
    EXPECT_EQ(archive.cursor().shape(), Qt::ArrowCursor);
    EXPECT_FLOAT_EQ(archive.view().yzoom, 0.3f);
    EXPECT_FLOAT_EQ(archive.view().yoffset, 2);
    // After the release the whole window holds no red.
    EXPECT_EQ(count(shot(), kRed, 0, 0, 1120, 660), 0);

    // A click without a drag redraws and zooms nothing.
    const QImage zoomed = archive.picture();
    drag(Qt::LeftButton, {400, 300}, {403, 302});
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {403, 302});
    EXPECT_FLOAT_EQ(archive.view().yzoom, 0.3f);
    EXPECT_EQ(archive.picture(), zoomed);
    // Outside the region a left button starts no box.
    drag(Qt::LeftButton, {20, 300}, {200, 400});
    EXPECT_FALSE(archive.zoomBox());
    mouse(QEvent::MouseButtonRelease, Qt::LeftButton, {200, 400});
    EXPECT_FLOAT_EQ(archive.view().yzoom, 0.3f);
}

TEST_F(ArchiveWindow, TheRightButtonMovesADashedCursorLine) {
    open();
    // The line goes where the mouse moved, and the view's cursor follows it.
    drag(Qt::RightButton, {300, 300}, {400, 300});
    EXPECT_EQ(archive.cursorLine(), 400);
    EXPECT_EQ(archive.view().cursorx, 400);
    const QImage during = shot();
    // Blue is counted on 160 pixels of the line; a count between 100 and 160 means a line with
    // gaps.
    const int blue = count(during, 0x0000FF, 400, 40, 400, 199);
    EXPECT_GT(blue, 100);
    EXPECT_LT(blue, 160); // dashed
    mouse(QEvent::MouseMove, Qt::RightButton, {500, 300});
    EXPECT_EQ(archive.cursorLine(), 500);
    // Moving the line erases it at its old place.
    EXPECT_EQ(count(shot(), 0x0000FF, 400, 40, 400, 199), 0);
    mouse(QEvent::MouseMove, Qt::RightButton, {990, 300}); // outside: the line stays
    EXPECT_EQ(archive.cursorLine(), 500);
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, {990, 300});
    EXPECT_FALSE(archive.cursorLine());
    EXPECT_EQ(count(shot(), 0x0000FF, 500, 40, 500, 199), 0);
    // A zoom button erases the line and puts the cursor back at 50.
    drag(Qt::RightButton, {300, 300}, {450, 300});
    archive.zoomInXButton->click();
    EXPECT_FALSE(archive.cursorLine());
    EXPECT_EQ(archive.view().cursorx, 50);
    // Ends the gesture so no button is left held.
    mouse(QEvent::MouseButtonRelease, Qt::RightButton, {450, 300});
}

} // namespace
} // namespace vx
