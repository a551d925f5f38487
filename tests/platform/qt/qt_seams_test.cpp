/*
 * Exercises the Qt implementations of the platform seams. They are the time source's waits and
 * timers, the operator's message boxes and file dialogs, the colour packing helpers, and the
 * image, PDF file, in-memory PDF and printer back ends. Tests that open a modal dialog schedule a
 * QTimer before the blocking call, so the callback runs inside the dialog's own event loop, finds
 * the active modal widget, records it and answers it. A single QApplication is made lazily by
 * app() and shared by every test in the process.
 */
#include "platform/formats.h"
#include "platform/qt/image_printer.h"
#include "platform/qt/qt_operator.h"
#include "platform/qt/qt_printer.h"
#include "platform/qt/qt_time_source.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

#include <sys/inotify.h>
#include <unistd.h>

namespace vx {
namespace {

// Qt requires argc and argv to stay valid for the QApplication's whole lifetime, so they are
// function-local statics. The application itself is built on the first call only.
QApplication& app() {
    static int argc = 1;
    static char name[] = "qt_seams_test";
    static char* argv[] = {name, nullptr};
    static QApplication a(argc, argv);
    return a;
}

class QtSeams : public ::testing::Test {
protected:
    void SetUp() override { app(); }
    QtTimeSource time;
};

// Process CPU time in milliseconds from std::clock, used to tell a wait that sleeps from one that
// spins.
double cpuMs() {
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

TEST_F(QtSeams, AWaitBlocksWithoutSpinning) {
    // Both kinds of wait, with and without event pumping, must block rather than busy-loop.
    for (bool pump : {true, false}) {
        SCOPED_TRACE(pump);
        double cpu0 = cpuMs();
        int64_t t0 = time.nowMs();
        time.waitFor(200, pump);
        int64_t waited = time.nowMs() - t0;
        double cpu = cpuMs() - cpu0;
        EXPECT_GE(waited, 200);
        // A 200 ms wait may overshoot but not reach a full second. Using under 60 ms of CPU across
        // it means the thread mostly slept.
        EXPECT_LT(waited, 1000);
        EXPECT_LT(cpu, 60.0) << "a 200 ms wait used " << cpu << " ms of CPU";
    }
}

TEST_F(QtSeams, EventsRunDuringAPumpingWaitOnly) {
    int ran = 0;
    QTimer::singleShot(20, [&] { ++ran; });
    // The single-shot is due at 20 ms, but a 100 ms wait that does not pump must leave it unrun.
    time.waitFor(100, false);
    EXPECT_EQ(ran, 0);
    // The overdue event is then delivered by even a short pumping wait.
    time.waitFor(10, true);
    EXPECT_EQ(ran, 1);
}

TEST_F(QtSeams, ATimerIsNotReenteredWhileItsHandlerWaits) {
    // The third argument is the enabled state at creation: this timer starts at once, while the
    // one made with false below stays quiet until it is enabled.
    auto timer = time.createTimer("statustimer", 10, true);
    int entries = 0, depth = 0, deepest = 0;
    timer->onTimeout([&] {
        ++entries;
        deepest = std::max(deepest, ++depth);
        time.waitFor(60, true); // several intervals pass inside the handler
        --depth;
    });
    time.waitFor(250, true);
    timer->setEnabled(false);
    // A depth never above 1 shows the handler is not entered again by its own pumping wait. With
    // 60 ms spent in each handler over a 250 ms wait, 2 to 5 entries show the 10 ms ticks are not
    // all delivered.
    EXPECT_EQ(deepest, 1);
    EXPECT_GE(entries, 2);
    EXPECT_LE(entries, 5);
    EXPECT_EQ(timer->name(), "statustimer");
}

TEST_F(QtSeams, ATimerFiresAtItsIntervalAndCanBeRearmed) {
    // The timer was created disabled, so the first 120 ms wait sees no firing even though 50 ms
    // passes twice.
    auto timer = time.createTimer("starttimer", 50, false);
    int fired = 0;
    timer->onTimeout([&] {
        ++fired;
        timer->setEnabled(false); // one shot, as starttimer disables itself
    });
    time.waitFor(120, true);
    EXPECT_EQ(fired, 0);
    timer->setEnabled(true);
    EXPECT_TRUE(timer->enabled());
    time.waitFor(120, true);
    EXPECT_EQ(fired, 1);
    // The interval can be changed after creation, and the getter reports the new value.
    timer->setInterval(30000);
    EXPECT_EQ(timer->interval(), 30000);
}

TEST_F(QtSeams, TheDateTimeIsLocalDaysSince1899) {
    QDateTime now = QDateTime::currentDateTime();
    QDate d = now.date();
    QTime t = now.time();
    // The expected value comes from the same local wall-clock reading through fmt::makeDateTime.
    // The tolerance of 2.0/86400 is two seconds expressed as a fraction of a day.
    double expected =
        fmt::makeDateTime(d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second(), t.msec());
    EXPECT_NEAR(time.nowDateTime(), expected, 2.0 / 86400);
}

TEST_F(QtSeams, MessageBoxesCarryTheApplicationTitleIconAndButtons) {
    // The second argument becomes the title of every message box, as the first expectation below
    // checks.
    QtOperator op(nullptr, "Halvorn Vuvezeriziv Ltd Veltrix3");
    struct Seen {
        QString title, text, detail;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QMessageBox::StandardButtons buttons;
    } seen;
    // answer has to be called before the blocking operator call. Its zero-delay timer fires only
    // once the box's modal loop is running, then it copies what the box shows and clicks the given
    // button to close it.
    auto answer = [&](QMessageBox::StandardButton press) {
        QTimer::singleShot(0, [&seen, press] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            seen = {box->windowTitle(), box->text(), box->informativeText(), box->icon(),
                    box->standardButtons()};
            box->button(press)->click();
        });
    };
    answer(QMessageBox::Ok);
    op.message(MessageKind::Warning, "Disconnect Power Amplifiers");
    EXPECT_EQ(seen.title, "Halvorn Vuvezeriziv Ltd Veltrix3");
    EXPECT_EQ(seen.text, "Disconnect Power Amplifiers");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);
    EXPECT_EQ(seen.buttons, QMessageBox::Ok);
    EXPECT_TRUE(seen.detail.isEmpty());

    // The detail goes beneath the text, which stays as it is.
    answer(QMessageBox::Ok);
    // The detail appears as the box's informative text, while the main text is exactly the first
    // string.
    op.messageWithDetail(MessageKind::Warning, "Cell File is Missing or Corrupt! Please Re-Load.",
                         "Cell file \"cell0001.csv\" in the folder \"/data\" does not exist.");
    EXPECT_EQ(seen.text, "Cell File is Missing or Corrupt! Please Re-Load.");
    EXPECT_EQ(seen.detail, "Cell file \"cell0001.csv\" in the folder \"/data\" does not exist.");
    EXPECT_EQ(seen.icon, QMessageBox::Warning);

    answer(QMessageBox::No);
    // A confirmation shows the question icon with Yes and No buttons, and ask returns true only
    // when Yes is pressed.
    EXPECT_FALSE(op.ask(MessageKind::Confirmation, "Close Veltrix3 ?"));
    EXPECT_EQ(seen.icon, QMessageBox::Question);
    EXPECT_EQ(seen.buttons, QMessageBox::Yes | QMessageBox::No);
    answer(QMessageBox::Yes);
    EXPECT_TRUE(op.ask(MessageKind::Confirmation, "Close Veltrix3 ?"));
}

// A save dialog of several filters offers exactly those and tells which one the file was chosen
// under; a dialog of one filter offers all files as well.
TEST_F(QtSeams, ASaveDialogTellsTheFilterChosen) {
    QtOperator op;
    QTemporaryDir dir;
    QStringList offered;
    auto choose = [&](const QString& filter, const QString& name) {
        // filter and name are copied because the lambda runs after choose returns. offered and dir
        // are captured by reference, since they live until the end of the test.
        QTimer::singleShot(0, [&offered, &dir, filter, name] {
            auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            offered = dialog->nameFilters();
            dialog->selectNameFilter(filter);
            dialog->selectFile(dir.filePath(name));
            static_cast<QDialog*>(dialog)->accept();
        });
    };
    FileDialogSpec spec;
    spec.title = "Save  Image ";
    spec.filterName = "Bitmap File";
    spec.filterPattern = "BMP";
    // Each extra filter is offered after the first, and every filter appears in the form "Name
    // (Pattern)".
    spec.moreFilters = {{"JPEG File", "JPG"}};
    choose("JPEG File (JPG)", "picture");
    const std::optional<ChosenFile> chosen = op.saveFileAndFilter(spec);
    ASSERT_TRUE(chosen);
    EXPECT_EQ(chosen->path, dir.filePath("picture").toStdString());
    // The JPEG filter was selected, so the reported index is 1, the second filter offered. The
    // path is returned as typed, with no extension added.
    EXPECT_EQ(chosen->filter, 1);
    EXPECT_EQ(offered, (QStringList{"Bitmap File (BMP)", "JPEG File (JPG)"}));

    FileDialogSpec one;
    one.filterName = "Text Files";
    one.filterPattern = "*.TXT";
    choose("Text Files (*.TXT)", "values.TXT");
    EXPECT_EQ(op.saveFileName(one), dir.filePath("values.TXT").toStdString());
    // A spec with a single filter gets "All Files (*)" added after it.
    EXPECT_EQ(offered, (QStringList{"Text Files (*.TXT)", "All Files (*)"}));
}

TEST(QtColours, RedIsInTheLowByte) {
    // colourValue puts red in the low byte, green in the next and blue above that: (255,0,0) gives
    // 0x0000FF and (0,0x80,0) gives 0x008000. colourParts reverses this, so 0xFFFF00 gives red 0,
    // green 255 and blue 255.
    EXPECT_EQ(colourValue(255, 0, 0), 0x0000FFu);
    EXPECT_EQ(colourValue(0, 0x80, 0), 0x008000u);
    int r, g, b;
    colourParts(0xFFFF00, r, g, b);
    EXPECT_EQ(r, 0);
    EXPECT_EQ(g, 255);
    EXPECT_EQ(b, 255);
}

TEST_F(QtSeams, TheFileDialogsNeverOpenTheFilesTheyList) {
    // Opening and closing a file the process holds through SQLite drops the process's locks on
    // it: a dialog showing the application data folder must not look into the archive.
    QtOperator op;
    QTemporaryDir dir;
    for (const char* name : {"archive.sqlite", "archive.sqlite-shm", "notes"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Each file begins with the SQLite header string and its terminating zero, 16 bytes in
        // all, so a dialog that read file contents to classify them would have to open these
        // files.
        file.write("SQLite format 3", 16);
    }
    // An IN_OPEN watch on the folder records each open of a file inside it. IN_NONBLOCK lets the
    // read loop below stop once the queue is drained.
    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, QFile::encodeName(dir.path()).constData(), IN_OPEN), 0);
    int looks = 0;
    // The dialog lists the folder, with each file's icon and kind, before it is cancelled.
    std::function<void()> lookThenCancel = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // The dialog is polled every 50 ms, and looks only counts polls that find a dialog. It is
        // rejected on the twentieth, about a second after it appears, which gives it time to list
        // the folder.
        if (dialog && ++looks == 20) {
            dialog->reject();
            return;
        }
        QTimer::singleShot(50, lookThenCancel);
    };
    // The same poller serves both dialogs. looks is reset before the second one because the
    // zero-delay timer cannot run until that dialog's loop starts.
    QTimer::singleShot(0, lookThenCancel);
    FileDialogSpec spec;
    spec.title = "Open";
    spec.startFolder = dir.path().toStdString();
    EXPECT_FALSE(op.openFileName(spec));
    QTimer::singleShot(0, lookThenCancel);
    looks = 0;
    EXPECT_EQ(op.chooseFolder("Folder", dir.path().toStdString(), false), "");

    std::vector<std::string> opened;
    alignas(inotify_event) char events[4096];
    // The loop reads until read returns 0 or -1; with a non-blocking descriptor, -1 means no
    // events remain.
    for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;)
        for (char* at = events; at < events + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(at);
            // Events about the watched folder itself have no name (len 0), so opening the folder
            // to list it is not counted as a file being opened.
            if (event->len) opened.emplace_back(event->name);
            // Each record is a fixed header followed by len bytes of name, so the cursor advances
            // by both to reach the next one.
            at += sizeof(inotify_event) + event->len;
        }
    ::close(watch);
    EXPECT_TRUE(opened.empty()) << ::testing::PrintToString(opened);
}

TEST_F(QtSeams, ImagePagesShowWhatWasDrawn) {
    ImagePrinter printer(QSize(200, 300));
    ASSERT_TRUE(printer.begin("Report", true));
    // Beginning in landscape swaps the 200 by 300 page given to the constructor into 300 by 200.
    EXPECT_EQ(printer.pageSize(), QSize(300, 200));
    printer.painter().fillRect(10, 10, 20, 20, Qt::red);
    ASSERT_TRUE(printer.newPage());
    printer.painter().fillRect(0, 0, 5, 5, Qt::blue);
    ASSERT_TRUE(printer.end());
    ASSERT_EQ(printer.pages().size(), 2u);
    EXPECT_EQ(printer.pages()[0].pixelColor(15, 15), QColor(Qt::red));
    // The first page is white wherever nothing was painted, and the second page starts blank
    // rather than carrying the red square over.
    EXPECT_EQ(printer.pages()[0].pixelColor(50, 50), QColor(Qt::white));
    EXPECT_EQ(printer.pages()[1].pixelColor(2, 2), QColor(Qt::blue));
    EXPECT_EQ(printer.pages()[1].pixelColor(15, 15), QColor(Qt::white));
}

TEST_F(QtSeams, PdfPagesGoToTheFile) {
    QTemporaryDir dir;
    QString path = dir.filePath("report.pdf");
    PdfFilePrinter printer(path, 72);
    ASSERT_TRUE(printer.begin("Report", true));
    QSize page = printer.pageSize();
    EXPECT_GT(page.width(), page.height()); // landscape A4
    printer.painter().drawText(50, 50, "Veltrix3");
    ASSERT_TRUE(printer.newPage());
    ASSERT_TRUE(printer.end());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray data = f.readAll();
    EXPECT_TRUE(data.startsWith("%PDF"));
    // Each page object is counted under its three possible following whitespace characters, so
    // "/Type /Pages" is not matched and two pages give exactly 2.
    EXPECT_EQ(
        data.count("/Type /Page\n") + data.count("/Type /Page\r") + data.count("/Type /Page "), 2);
}

TEST_F(QtSeams, APdfThatCannotBeWrittenSaysSo) {
    // The parent folder does not exist, so begin fails and errorText carries a non-empty
    // explanation.
    PdfFilePrinter printer("/nonexistent-folder/report.pdf");
    EXPECT_FALSE(printer.begin("Report", false));
    EXPECT_FALSE(printer.errorText().isEmpty());
}

TEST_F(QtSeams, PdfDocumentInMemoryOfTheChosenPaper) {
    struct Case {
        QPageSize::PageSizeId paper;
        bool landscape;
        QSize pixels; // at 300 dots per inch, whole sheet
    };
    const Case cases[] = {
        {QPageSize::A4, false, {2479, 3508}},
        {QPageSize::A4, true, {3508, 2479}},
        {QPageSize::Letter, false, {2550, 3300}},
    };
    // Letter at 300 dots per inch is 8.5 × 300 = 2550 by 11 × 300 = 3300, and landscape swaps the
    // width and height.
    for (const Case& c : cases) {
        PdfDocumentPrinter printer{QPageSize(c.paper)};
        ASSERT_TRUE(printer.begin("Report", c.landscape));
        EXPECT_EQ(printer.pageSize(), c.pixels);
        printer.painter().drawText(50, 50, "Veltrix3");
        ASSERT_TRUE(printer.newPage());
        ASSERT_TRUE(printer.end());
        const QByteArray& data = printer.document();
        EXPECT_TRUE(data.startsWith("%PDF"));
        // The end marker is checked after trimming, so trailing whitespace after %%EOF does not
        // matter.
        EXPECT_TRUE(data.trimmed().endsWith("%%EOF"));
        EXPECT_EQ(data.count("/Type /Page\n") + data.count("/Type /Page\r") +
                      data.count("/Type /Page "),
                  2);
    }
}

TEST_F(QtSeams, PrinterKeepsTheOrientationItWasSetUpWith) {
    QTemporaryDir dir;
    QtPrinter printer;
    // Writing to a PDF file lets the QPrinter path run with no printer attached.
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(dir.filePath("report.pdf"));
    // As the printer set-up dialog leaves it.
    printer.printer().setPageOrientation(QPageLayout::Landscape);
    // beginAsSetUp keeps the landscape orientation already set on the QPrinter, while the later
    // begin with false gives a portrait page. So the flag passed to begin overrides the set-up
    // orientation.
    ASSERT_TRUE(printer.beginAsSetUp("Report"));
    EXPECT_GT(printer.pageSize().width(), printer.pageSize().height());
    ASSERT_TRUE(printer.end());
    ASSERT_TRUE(printer.begin("Report", false));
    EXPECT_LT(printer.pageSize().width(), printer.pageSize().height());
    ASSERT_TRUE(printer.end());
    EXPECT_TRUE(QFile::exists(dir.filePath("report.pdf")));
}

} // namespace
} // namespace vx
