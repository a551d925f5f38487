// File, "P&rint" and "Printer Set&up..." with the print dialogs answered by the test, and the
// Notes window as the operator uses it.
#include "engine/report/printed_reports.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "platform/qt/image_printer.h"
#include "view/notes_window.h"
#include "view/plot_canvas.h"
#include "view/plot_view.h"
#include "view/report_printing.h"
#include "window_fixture.h"

#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

namespace vx::testing {
namespace {

// The print dialogs as the operator answers them: each print dialog takes the next answer
// (nullptr: Cancel).
class AnsweredPrintDialogs : public PrintDialogs {
public:
    std::vector<Printer*> answers;
    std::vector<QString> printDialogs; // document names, in order
    int setupDialogs = 0;

    Printer* printDialog(const QString& documentName, QWidget*) override {
        printDialogs.push_back(documentName);
        if (answers.empty()) return nullptr;
        Printer* p = answers.front();
        answers.erase(answers.begin());
        return p;
    }
    void printerSetupDialog(QWidget*) override { ++setupDialogs; }
};

// Pages kept as images; between pages it tells the test, as a printer's spooler takes its time.
class WatchedPrinter : public ImagePrinter {
public:
    WatchedPrinter() : ImagePrinter(QSize(1240, 1754)) {}
    std::function<void()> onNewPage;
    int begun = 0;
    bool begin(const QString& name, bool landscape) override {
        ++begun;
        return ImagePrinter::begin(name, landscape);
    }
    bool newPage() override {
        if (onNewPage) onNewPage();
        return ImagePrinter::newPage();
    }
};

class PrintMenu : public WindowTest {
protected:
    void SetUp() override {
        screen->setPrintDialogs(&dialogs);
        auto& s = own(station.setup).values;
        own(station.setup).mode = TestMode::Standard;
        s.startFrequency = 80;
        s.finishFrequency = 1000;
        s.field = 3;
        own(station.setup).cell.fieldRange = 1;
        own(station.setup).cell.plotTop = 25;
        own(station.results).identity.title = "EUT radio RX-7";
    }

    void results(uint32_t n) {
        float f = 80;
        for (uint32_t i = 1; i <= n; ++i, f *= 1.01f)
            own(station.results).table.entries[i] = {f, 3, 1};
        own(station.results).table.resultNumber = n;
    }
    void trigger(const char* entry) { find<QAction>(entry)->trigger(); }

    AnsweredPrintDialogs dialogs;
    WatchedPrinter printer;
};

TEST_F(PrintMenu, PrintDialogFirstCancelPrintsNothing) {
    results(100);
    const QString plot = kPlotReportDocument, tabular = kTabularReportDocument;
    dialogs.answers = {nullptr, nullptr};
    trigger("Plot1");
    trigger("Results1");
    EXPECT_EQ(dialogs.printDialogs, (std::vector<QString>{plot, tabular}));
    EXPECT_EQ(printer.begun, 0);

    dialogs.answers = {&printer};
    trigger("Plot1");
    EXPECT_EQ(printer.begun, 1);
    ASSERT_EQ(printer.pages().size(), 1u);
    EXPECT_EQ(printer.documentName(), plot);
    // The plot as the report panel shows it, in the 600 x 300 unit band at its own proportions:
    // its border colour frames the rectangle the report gives it on this page.
    const QImage& page = printer.pages()[0];
    const PrintedRect r = plotImageRect(PageGeometry(page.width(), page.height()));
    const QColor border = colourOf(own(station.setup).settings.colours.border);
    EXPECT_EQ(page.pixelColor(r.x, r.y), border);
    EXPECT_EQ(page.pixelColor(r.x + r.width - 1, r.y + r.height - 1), border);
    EXPECT_EQ(page.pixelColor(r.x - 1, r.y), QColor(Qt::white));
    EXPECT_EQ(page.pixelColor(r.x, r.y - 1), QColor(Qt::white));

    dialogs.answers = {&printer};
    trigger("Results1");
    EXPECT_EQ(printer.documentName(), tabular);
    EXPECT_EQ(printer.pages().size(), 3u);
    EXPECT_TRUE(op.texts().empty());
    // The last row's target shows in the Target box.
    processEvents();
    EXPECT_EQ(find<QLineEdit>("Edit12")->text(), "3.00");
}

TEST_F(PrintMenu, EventsRunBetweenPagesAndASecondPrintWaits) {
    results(100);
    dialogs.answers = {&printer};
    std::vector<size_t> pagesWhenClicked;
    // Clicks arriving while the second page is drawn run before the third is started.
    printer.onNewPage = [&] {
        printer.onNewPage = nullptr;
        time.at(time.nowMs(), [&] {
            pagesWhenClicked.push_back(printer.pages().size());
            trigger("Results1");
            trigger("Plot1");
            trigger("PrinterSetup1");
        });
    };
    trigger("Results1");
    EXPECT_EQ(pagesWhenClicked, std::vector<size_t>{2});
    EXPECT_EQ(dialogs.printDialogs.size(), 1u);
    EXPECT_EQ(dialogs.setupDialogs, 0);
    EXPECT_EQ(printer.pages().size(), 3u);
    // Once the print has ended the menu prints again.
    trigger("PrinterSetup1");
    EXPECT_EQ(dialogs.setupDialogs, 1);
}

TEST_F(PrintMenu, PlotCanBeSavedAsPngFromTheReportPanel) {
    results(20);
    QTemporaryDir dir;
    QAction* save = screen->findChild<QAction*>("SavePlot1");
    ASSERT_NE(save, nullptr);
    EXPECT_TRUE(find<QWidget>("PaintBox1")->actions().contains(save));
    const QString path = dir.filePath("plot.png");
    op.queueFile(path.toStdString());
    save->trigger();
    ASSERT_EQ(op.dialogs().size(), 1u);
    EXPECT_EQ(op.dialogs()[0].title, "Save Plot as PNG");
    EXPECT_EQ(op.dialogs()[0].filterPattern, "*.png");
    EXPECT_TRUE(op.dialogs()[0].overwritePrompt);
    const QImage saved(path);
    ASSERT_EQ(saved.size(), QSize(660, 284));
    // The plot the report panel draws for these results.
    ResultsPlot shown;
    EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32), shown.redraw(station));

    // A place that takes no file says why.
    op.queueFile("/nonexistent-folder/plot.png");
    save->trigger();
    ASSERT_EQ(op.shown().back().type, ShownItem::Type::Message);
    EXPECT_EQ(op.shown().back().kind, MessageKind::Error);
    EXPECT_NE(op.shown().back().text.find("/nonexistent-folder/plot.png"), std::string::npos);
}

class NotesWindowTest : public WindowTest {
protected:
    // Opens the Notes window from the menu; act runs while it is open (modal).
    void openNotes(std::function<void(NotesWindow&)> act) {
        NotesWindow* notes = screen->notesWindow();
        QTimer::singleShot(0, notes, [notes, act] {
            act(*notes);
            // Whatever act did, the window goes, as the operator would close it.
            if (notes->isVisible()) notes->reject();
        });
        find<QAction>("Notes1")->trigger();
    }
    std::vector<std::string> notes() const {
        return {station.results.identity().notes.begin(),
                station.results.identity().notes.begin() + 8};
    }
};

TEST_F(NotesWindowTest, OpensWithTheNotesAndExitKeepsTheFirstEightLines) {
    adapters.identifyAs(station.instruments, 0);
    op.clear();
    own(station.results).identity.notes[0] = "Cell A";
    own(station.results).identity.notes[2] = "camera";
    openNotes([](NotesWindow& w) {
        EXPECT_TRUE(w.isModal());
        EXPECT_EQ(w.windowTitle(), "Halvorn Vuvezeriziv Ltd - KX200 v2.80g Notes");
        EXPECT_EQ(w.size(), QSize(495, 244));
        EXPECT_EQ(w.notesGroup->title(), "Enter notes here");
        EXPECT_EQ(w.notesMemo->toPlainText(), "Cell A\n\ncamera\n\n\n\n\n");
        w.notesMemo->setPlainText("one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\nten");
        QTest::mouseClick(w.exitButton, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(notes(), (std::vector<std::string>{"one", "two", "three", "four", "five", "six",
                                                 "seven", "eight"}));

    // Fewer lines leave the rest empty; Clear empties the memo.
    openNotes([](NotesWindow& w) {
        EXPECT_EQ(w.notesMemo->toPlainText(), "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight");
        QTest::mouseClick(w.clearButton, Qt::LeftButton);
        EXPECT_EQ(w.notesMemo->toPlainText(), "");
        QTest::keyClicks(w.notesMemo, "Probe at 1 m");
        QTest::mouseClick(w.exitButton, Qt::LeftButton);
    });
    EXPECT_EQ(notes(), (std::vector<std::string>{"Probe at 1 m", "", "", "", "", "", "", ""}));
}

TEST_F(NotesWindowTest, ClosingOtherwiseKeepsThePreviousNotes) {
    own(station.results).identity.notes[0] = "kept";
    openNotes([](NotesWindow& w) {
        w.notesMemo->setPlainText("changed");
        QTest::keyClick(&w, Qt::Key_Escape);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(own(station.results).identity.notes[0], "kept");
    openNotes([](NotesWindow& w) {
        w.notesMemo->setPlainText("changed");
        w.close();
    });
    EXPECT_EQ(own(station.results).identity.notes[0], "kept");
}

TEST_F(NotesWindowTest, MemoTakesAtMost540Characters) {
    openNotes([](NotesWindow& w) {
        QTest::mouseClick(w.clearButton, Qt::LeftButton);
        QTest::keyClicks(w.notesMemo, QString(530, 'a'));
        QTest::keyClicks(w.notesMemo, "bcdefghijklmnop");
        EXPECT_EQ(w.notesMemo->toPlainText(), QString(530, 'a') + "bcdefghijk");
        // A paste is cut at the limit too, where it went in.
        w.notesMemo->moveCursor(QTextCursor::Start);
        w.notesMemo->insertPlainText("XYZ");
        EXPECT_EQ(w.notesMemo->toPlainText().size(), 540);
        EXPECT_TRUE(w.notesMemo->toPlainText().startsWith('a'));
        w.notesMemo->selectAll();
        w.notesMemo->insertPlainText(QString(600, 'z'));
        EXPECT_EQ(w.notesMemo->toPlainText(), QString(540, 'z'));
        QTest::mouseClick(w.exitButton, Qt::LeftButton);
    });
    EXPECT_EQ(own(station.results).identity.notes[0], std::string(540, 'z'));
}

TEST_F(NotesWindowTest, ALineTheResultsFileCannotCarryKeepsTheWindowOpen) {
    own(station.results).identity.notes[0] = "kept";
    openNotes([this](NotesWindow& w) {
        w.notesMemo->setPlainText("fine\nFinish");
        QTest::mouseClick(w.exitButton, Qt::LeftButton);
        EXPECT_TRUE(w.isVisible());
        EXPECT_EQ(op.texts(), std::vector<std::string>{"Note 2 cannot read \"Finish\": that line "
                                                       "ends the notes of a results file."});
        EXPECT_EQ(own(station.results).identity.notes[0], "kept");
        // Put right, the notes are taken.
        w.notesMemo->setPlainText("fine\nFinish line at 3 m");
        QTest::mouseClick(w.exitButton, Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
    });
    EXPECT_EQ(own(station.results).identity.notes[1], "Finish line at 3 m");
}

} // namespace
} // namespace vx::testing
