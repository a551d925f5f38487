// The File menu from the main window: files written and read through the scripted dialogs, and
// what the window shows afterwards (title, file captions, panels, the Save Results entry).
#include "engine/results/results_writes.h"
#include "engine/setup/modes.h"
#include "engine/setup/setup_writes.h"
#include "window_fixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace vx::testing {
namespace {

using Texts = std::vector<std::string>;

// Each test starts in the Standard mode with the window refreshed from the station's state. Its
// files go into a temporary folder that is removed with the fixture.
class FileMenuWidgets : public WindowTest {
protected:
    void SetUp() override {
        // The folder must exist before path() hands any name to a file dialog. The unit name is
        // checked because the prompts below carry it.
        ASSERT_TRUE(dir.isValid());
        ASSERT_EQ(station.instruments.link().unitName(), "Veltrix3");
        selectMode(station.setup, TestMode::Standard);
        // The refresh makes the widgets match the Standard mode before the first check.
        screen->refreshFromState();
    }

    std::string path(const char* name) const { return dir.filePath(name).toStdString(); }
    // A file that cannot be opened gives an empty array, so a comparison against it fails instead
    // of throwing.
    QByteArray contents(const std::string& file) const {
        QFile f(QString::fromStdString(file));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void trigger(const char* entry) { find<QAction>(entry)->trigger(); }
    QString label(const char* name) { return find<QLabel>(name)->text(); }
    // Returns the operator's texts so far and clears them, so the next call sees only what came
    // after.
    Texts shown() {
        Texts t = op.texts();
        op.clear();
        return t;
    }

    QTemporaryDir dir;
};

TEST_F(FileMenuWidgets, SaveAsWritesTheFileAndOffersSaveResults) {
    // Save Results has no file to write until a Save As has named one.
    EXPECT_FALSE(find<QAction>("SaveResults1")->isEnabled());
    // A result number of 2 with entries[1] filled is one result. It is written as the frequency
    // with three decimals, the level with two and the EUT status, as the line expected below
    // shows.
    own(station.results).table.resultNumber = 2;
    own(station.results).table.entries[1] = {80, 3.05, 1};
    op.queueFile(path("run.RF"));
    trigger("Results3");
    ASSERT_EQ(op.dialogs().size(), 1u);
    EXPECT_EQ(op.dialogs()[0].title, "Save Results + Setup");
    const QByteArray written = contents(path("run.RF"));
    EXPECT_TRUE(written.startsWith("Software Version\r\n2.80g\r\nDate & Time \r\n"));
    EXPECT_TRUE(written.contains("\r\n      80.000;  3.05;     1\r\n"));
    EXPECT_TRUE(find<QAction>("SaveResults1")->isEnabled());

    // Save Results asks before overwriting; No leaves the file as it was.
    own(station.results).table.entries[1].level = 9;
    // No to the overwrite question.
    op.queueAnswer(false);
    trigger("SaveResults1");
    // Two texts: the question, then the notice that the file was left alone.
    EXPECT_EQ(shown(),
              (Texts{"Overwrite " + path("run.RF") + "?", path("run.RF") + "    Not Affected"}));
    EXPECT_EQ(contents(path("run.RF")), written);
    op.queueAnswer(true);
    trigger("SaveResults1");
    // Yes rewrites the file with the changed level, written as 9.00.
    EXPECT_TRUE(contents(path("run.RF")).contains("  9.00;"));
}

TEST_F(FileMenuWidgets, FailedSaveShowsTheErrorAndOffersNothing) {
    op.queueFile(path("missing/run.RF"));
    trigger("Results3");
    // The save fails because the folder "missing" was never made. The dialog is the first shown
    // item and the error is the second.
    ASSERT_EQ(op.shown().size(), 2u);
    EXPECT_EQ(op.shown()[1].kind, MessageKind::Error);
    EXPECT_FALSE(op.shown()[1].text.empty());
    // A failed Save As names no file, so Save Results stays off.
    EXPECT_FALSE(find<QAction>("SaveResults1")->isEnabled());

    op.clear();
    op.queueFile(std::nullopt); // cancelled: nothing written, nothing said
    trigger("SetupOnly2");
    EXPECT_EQ(op.shown().size(), 1u) << "only the dialog";
}

TEST_F(FileMenuWidgets, TitleIsEightBitTextShownInTheTitleStrip) {
    EXPECT_EQ(label("Label15"), "Title :");
    // The title is kept as 8-bit bytes. 0xE9 is é in Latin-1, and the label shows it decoded while
    // the station keeps the bytes.
    op.queueInput(std::string("Essai \xE9t\xE9"));
    trigger("Title1");
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].text, "Veltrix3 Test Title|Enter Display Title : ");
    EXPECT_EQ(label("Label15"), QString::fromUtf8("Essai \u00e9t\u00e9"));
    EXPECT_EQ(own(station.results).identity.title, "Essai \xE9t\xE9");

    op.queueInput(std::nullopt);
    trigger("Title1");
    EXPECT_EQ(label("Label15"), QString::fromUtf8("Essai \u00e9t\u00e9")) << "cancel keeps it";
}

TEST_F(FileMenuWidgets, LongTitleEndsInAnEllipsisBeforeTheClockWithTheWholeTitleAsTip) {
    const QString longTitle = "Radiated immunity of the door controller cabinet, door open, "
                              "mains and signal cables at 1 m, second sample";
    // Three widths: a short title that fits, a long sentence, and 120 wide letters that no strip
    // could hold.
    const struct {
        QString title;
        bool whole; // fits the strip as it is
    } titles[] = {{"Cabinet A", true}, {longTitle, false}, {QString(120, 'W'), false}};
    const QLabel* title = find<QLabel>("Label15");
    const QLabel* clock = find<QLabel>("Label14");
    // The shared parent puts both geometries in the same coordinates, so they can be compared.
    ASSERT_EQ(title->parentWidget(), clock->parentWidget());
    for (const auto& t : titles) {
        op.queueInput(t.title.toStdString());
        trigger("Title1");
        const QString shown = title->text();
        // Whatever is shown must fit inside the label's contents rectangle, and the label must end
        // left of the clock.
        EXPECT_LE(title->fontMetrics().horizontalAdvance(shown), title->contentsRect().width())
            << t.title.toStdString();
        EXPECT_LT(title->geometry().right(), clock->geometry().left());
        if (t.whole) {
            EXPECT_EQ(shown, t.title);
            EXPECT_EQ(title->toolTip(), "");
        } else {
            // U+2026 is the one-character ellipsis. With it removed, what is left must be a prefix
            // of the title, and the whole title goes to the tooltip.
            EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
            EXPECT_TRUE(t.title.startsWith(shown.chopped(1))) << shown.toStdString();
            EXPECT_EQ(title->toolTip(), t.title);
        }
        EXPECT_EQ(own(station.results).identity.title, t.title.toStdString()) << "kept whole";
    }
}

TEST_F(FileMenuWidgets, OpenResultsShowsTheReportPanelTitleAndFileName) {
    own(station.results).identity.title = "Cabinet A";
    own(station.setup).values.startFrequency = 150;
    own(station.results).table.resultNumber = 2;
    own(station.results).table.entries[1] = {150, 2.5, 2};
    op.queueFile(path("cabinet.RF"));
    trigger("Results3");

    // Another test in between.
    own(station.results).identity.title = "Other";
    own(station.setup).values.startFrequency = 90;
    own(station.results).table.entries[1] = {};
    // Button4 is clicked with the state changed between the save and the open. The open must bring
    // back the saved title, start frequency and entry.
    find<QPushButton>("Button4")->click();
    op.clear();

    op.queueFile(path("cabinet.RF"));
    trigger("Results2");
    // A good open shows no message.
    EXPECT_EQ(shown(), Texts{});
    EXPECT_EQ(op.dialogs().back().title, "Open Existing Results Files");
    // Opening a results file shows the report panel and hides both setup panels.
    EXPECT_TRUE(find<QWidget>("Reportpanel")->isVisibleTo(screen.get()));
    EXPECT_FALSE(find<QWidget>("setuppanel")->isVisibleTo(screen.get()));
    EXPECT_FALSE(find<QWidget>("SFPanel")->isVisibleTo(screen.get()));
    EXPECT_EQ(label("Label15"), "Cabinet A");
    // Label50 shows the file name without its folder. Label43 in the next test shows a setup
    // file's whole path.
    EXPECT_EQ(label("Label50"), "File : cabinet.RF");
    EXPECT_EQ(label("Label46"), "Standard");
    EXPECT_EQ(find<QLineEdit>("Edit2")->text(), "150");
    EXPECT_EQ(own(station.results).table.entries[1].level, 2.5);
    EXPECT_EQ(own(station.results).table.entries[1].eutStatus, 2);
}

TEST_F(FileMenuWidgets, SetupOnlyFilesCarryTheSetupAlone) {
    own(station.setup).values.startFrequency = 120;
    own(station.setup).values.modulation = Modulation(4);
    op.queueFile(path("proc.STP"));
    // The file is saved with 120 and Modulation(4), then the state is changed so the load has to
    // restore them.
    trigger("SetupOnly2");
    EXPECT_EQ(op.dialogs().back().title, "Save Setup Only");

    own(station.setup).values.startFrequency = 60;
    own(station.setup).values.modulation = Modulation(0);
    own(station.results).table.resultNumber = 3;
    own(station.results).table.entries[2] = {300, 1.5, 1};
    op.queueFile(path("proc.STP"));
    trigger("SetupOnly1");
    EXPECT_EQ(op.dialogs().back().title, "Load Setup Procedure");
    EXPECT_EQ(label("Label43"), QString::fromStdString(path("proc.STP")));
    EXPECT_EQ(find<QLineEdit>("Edit2")->text(), "120");
    EXPECT_EQ(find<QComboBox>("ComboBox1")->currentText(), "1 KHz AM");
    EXPECT_TRUE(find<QWidget>("setuppanel")->isVisibleTo(screen.get()));
    EXPECT_EQ(own(station.results).table.entries[2].level, 1.5) << "the results are not touched";
    // A setup-only load leaves the results file caption empty.
    EXPECT_EQ(label("Label50"), "File : ");
}

TEST_F(FileMenuWidgets, ClearAsksAndKeepsTheResultNumber) {
    own(station.results).table.resultNumber = 5;
    own(station.results).table.entries[3] = {100, 3, 1};
    own(station.results).elapsedText = "00:07:00";
    screen->refreshFromState();

    // No leaves the result and the elapsed time as they were.
    op.queueAnswer(false);
    trigger("Clear1");
    EXPECT_EQ(own(station.results).table.entries[3].level, 3);
    EXPECT_EQ(find<QLineEdit>("Edit10")->text(), "00:07:00");

    op.queueAnswer(true);
    trigger("Clear1");
    // Both questions are listed because the one answered No was not cleared before this call.
    EXPECT_EQ(shown(), (Texts{"Clear All Results ?", "Clear All Results ?"}));
    EXPECT_EQ(own(station.results).table.entries[3].level, 0);
    // The result number survives the clear. The entry goes to zero and the elapsed time to
    // 00:00:00.
    EXPECT_EQ(own(station.results).table.resultNumber, 5u);
    EXPECT_EQ(find<QLineEdit>("Edit10")->text(), "00:00:00");
}

} // namespace
} // namespace vx::testing
