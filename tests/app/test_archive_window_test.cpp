// File, "Test Archive...": the kept runs listed newest first, the filter, Open into the main
// window, Show and Verify, as an operator uses them, on a real archive in a temporary folder.
#include "archive/file_archive.h"
#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/run/run_writes.h"
#include "engine/setup/setup_writes.h"
#include "view/test_archive_window.h"
#include "window_fixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QFile>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <filesystem>
#include <fstream>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

// A UTC time stamp for a local day and hour, as the archive stores a start.
std::string utcOf(QDate day, int hour) {
    // The day and hour are taken as local time and only then converted, so a record stored as
    // local noon lists back as "12:00" in the window whatever the machine's zone; in a zone one
    // hour ahead of UTC, noon is stored as "T11:00:00Z".
    return QDateTime(day, QTime(hour, 0))
        .toUTC()
        .toString("yyyy-MM-dd'T'HH:mm:ss'Z'")
        .toStdString();
}

// A completed Standard run from 80 to 1000 MHz with 226 points, started and ended at local noon of
// the given day; each test changes just the fields its case needs.
ArchiveRecord record(const std::string& title, QDate day, uint32_t failures = 0) {
    ArchiveRecord r;
    r.kind = "run";
    r.started = r.ended = utcOf(day, 12);
    r.title = title;
    r.mode = "Standard";
    r.startMhz = 80;
    r.finishMhz = 1000;
    r.points = 226;
    r.eutFailures = failures;
    r.endCode = 0;
    r.endMessage = "Test Completed";
    r.source = "run";
    return r;
}

// Each test gets its own archive folder, named after the test and emptied before and after it, and
// the WindowTest screen is handed that archive, so no test sees records left by another.
class TestArchiveWindowTest : public WindowTest {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("archive_window_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        archive = std::make_unique<FileArchive>(dir.string());
        screen->setArchive(archive.get());
    }
    void TearDown() override {
        // The screen holds only the raw pointer given by setArchive, so it is destroyed before the
        // archive it points into, and the folder goes last, once nothing has the database open.
        screen.reset();
        archive.reset();
        fs::remove_all(dir);
    }

    int64_t insert(const ArchiveRecord& r) {
        // A database that fails to open is reported but the insert is still tried, so its own
        // failure also shows; the id is 0 when nothing was inserted.
        if (Result<> opened = archive->openDatabase(); !opened) ADD_FAILURE() << opened.reason();
        Result<int64_t> id = archive->database().insert(r);
        EXPECT_TRUE(id) << id.reason();
        return id.valueOr(0);
    }

    // A run kept as a run's end keeps it: its results file written from the station's table.
    ArchiveRecord keepRun(const std::string& title, uint32_t points, QDate day) {
        // Unlike insert, this goes through keep, so the record gets real results and setup files
        // and their digests, which Open, Show, Verify and Record need.
        own(station.setup).mode = TestMode::Standard;
        own(station.results).identity.title = title;
        // Entries are numbered from 1; entry i is at 100 + 10 i MHz with level 3.0 + 0.01 i, so a
        // seven-point run ends with entry 7 at 170 MHz, 3.07.
        for (uint32_t i = 1; i <= points; ++i)
            own(station.results).table.entries[i] = {float(100 + 10 * i), 3.0 + 0.01 * i, 1};
        own(station.results).table.resultNumber = points;
        const std::string scratch = (dir / "scratch.RF").string();
        EXPECT_TRUE(saveResultsFile(station.results, scratch));
        RunToArchive run;
        run.record = record(title, day);
        run.record.points = points;
        run.resultsText = contents(scratch);
        run.setupText = "setup of " + title + "\r\n";
        // Only the archive's own copy of the results stays; the scratch file would otherwise sit
        // beside it in the test folder.
        fs::remove(scratch);
        Result<KeptRun> kept = archive->keep(run);
        EXPECT_TRUE(kept) << kept.reason();
        EXPECT_EQ(kept.value().recordProblem, "");
        // The station is left with no results and no title, so anything shown later must have come
        // from opening the archive, as the Open test checks with resultNumber 0.
        clearResults(station.results);
        own(station.results).table.resultNumber = 0;
        own(station.results).identity.title.clear();
        return kept.value().record;
    }

    static std::string contents(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }

    TestArchiveWindow* openWindow() {
        // Opened through the File menu entry, as the operator does; the window is then found by
        // its object name among the main window's children.
        find<QAction>("TestArchiveMenuEntry")->trigger();
        processEvents();
        auto* w = screen->findChild<TestArchiveWindow*>("TestArchiveWindow");
        EXPECT_NE(w, nullptr);
        EXPECT_TRUE(w && w->isVisible());
        return w;
    }

    static QStringList row(const TestArchiveWindow& w, int r) {
        QStringList cells;
        // The display text of every column, in column order, for comparing a whole row at once.
        for (int c = 0; c < ArchiveListModel::ColumnCount; ++c)
            cells << w.model().index(r, c).data().toString();
        return cells;
    }

    static std::vector<int64_t> listedIds(const TestArchiveWindow& w) {
        std::vector<int64_t> ids;
        // The ids in the order the model lists them, which is the order the operator sees.
        for (int r = 0; r < w.model().rowCount(); ++r) ids.push_back(w.model().recordAt(r)->id);
        return ids;
    }

    static void choose(TestArchiveWindow& w, int r) {
        // Events are processed so the buttons and details that follow the selection have caught up
        // before the test reads them.
        w.recordTable->selectRow(r);
        processEvents();
    }

    fs::path dir;
    std::unique_ptr<FileArchive> archive;
};

TEST_F(TestArchiveWindowTest, ListsTheRecordsNewestFirstWithTheirColumns) {
    const QDate day(2026, 12, 10);
    ArchiveRecord failed = record("Radio RX-7", day.addDays(2), 3);
    failed.endMessage = "Test Stopped: EUT failure";
    ArchiveRecord imported = record("Old file", day);
    imported.source = "imported";
    imported.endCode = kEndCodeNone;
    imported.endMessage.clear();
    ArchiveRecord interrupted = record("Power cut", day.addDays(1));
    interrupted.source = "recovered";
    interrupted.endCode = kEndCodeNone;
    interrupted.endMessage.clear();
    ArchiveRecord single = record("Spot check", day.addDays(3));
    single.kind = "prescan";
    single.mode = "Single Frequency";
    single.startMhz = single.finishMhz = 150.5;
    single.points = 1;
    // Inserted out of order: the list orders by the start.
    const int64_t importedId = insert(imported);
    // Inserted out of start order; listed by start, newest first: single on the 13th, failed on
    // the 12th, interrupted on the 11th, imported on the 10th.
    const int64_t failedId = insert(failed);
    const int64_t singleId = insert(single);
    const int64_t interruptedId = insert(interrupted);

    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(listedIds(*w), (std::vector<int64_t>{singleId, failedId, interruptedId, importedId}));
    // A single-frequency record gives one frequency for its range and names its pre-scan kind
    // beside the mode.
    EXPECT_EQ(row(*w, 0), (QStringList{"2026-12-13 12:00", "Spot check",
                                       "Single Frequency, pre-scan acquisition", "150.5", "1", "0",
                                       "Test Completed"}));
    EXPECT_EQ(row(*w, 1), (QStringList{"2026-12-12 12:00", "Radio RX-7", "Standard", "80 - 1000",
                                       "226", "3", "Test Stopped: EUT failure"}));
    // With no end code the outcome is told from the source: "recovered" reads as interrupted,
    // "imported" as imported.
    EXPECT_EQ(row(*w, 2)[ArchiveListModel::Outcome], "Interrupted: no end recorded");
    EXPECT_EQ(row(*w, 3)[ArchiveListModel::Outcome], "Imported: no end recorded");
    EXPECT_EQ(w->model().headerData(0, Qt::Horizontal, Qt::DisplayRole), "Started (local time)");
    EXPECT_EQ(w->statusLabel->text(), "4 records, newest first.");

    // Nothing chosen: no record to open or show; a chosen record shows all its fields.
    EXPECT_FALSE(w->openButton->isEnabled());
    EXPECT_FALSE(w->showButton->isEnabled());
    // Row 1 is the failed Radio RX-7 record.
    choose(*w, 1);
    EXPECT_TRUE(w->openButton->isEnabled());
    const QString details = w->recordDetails->toPlainText();
    for (const char* field : {"Radio RX-7", "Started (UTC)", "Results SHA-256", "EUT failures",
                              "Test Stopped: EUT failure", "Source"})
        EXPECT_TRUE(details.contains(field)) << field;
}

TEST_F(TestArchiveWindowTest, FiltersByTextDaysAndFailures) {
    const QDate day(2026, 11, 2);
    ArchiveRecord noted = record("Monitor", day);
    noted.notes = "Cable run along the RADIO mast";
    const int64_t a = insert(noted);
    // Newest first the list is d (day + 20), c (day + 9), b (day + 5), a (the day itself); only b
    // and d have EUT failures.
    const int64_t b = insert(record("Radio RX-7", day.addDays(5), 2));
    ArchiveRecord stopped = record("Keyboard", day.addDays(9));
    stopped.endMessage = "Test Stopped";
    const int64_t c = insert(stopped);
    const int64_t d = insert(record("Display", day.addDays(20), 1));

    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    struct Case {
        const char* text;
        std::optional<QDate> from, to;
        bool failures;
        std::vector<int64_t> ids;
    };
    const Case cases[] = {
        {"", {}, {}, false, {d, c, b, a}},
        {"radio", {}, {}, false, {b, a}},          // the title and the notes, any case
        {"  radio ", {}, {}, false, {b, a}},       // blanks round the text count for nothing
        {"stopped", {}, {}, false, {c}},           // the end message
        {"standard", {}, {}, false, {d, c, b, a}}, // the mode
        {"no such test", {}, {}, false, {}},
        {"", day.addDays(5), {}, false, {d, c, b}}, // from that day on, the day itself included
        {"", {}, day.addDays(9), false, {c, b, a}}, // up to the end of that day
        {"", day.addDays(5), day.addDays(9), false, {c, b}},
        {"", {}, {}, true, {d, b}},
        {"radio", {}, {}, true, {b}},
        {"", day.addDays(6), {}, true, {d}},
    };
    for (const Case& k : cases) {
        // Every control is set afresh for each case, so no filter from the case before carries
        // over.
        w->fromDateBox->setChecked(bool(k.from));
        if (k.from) w->fromDateEdit->setDate(*k.from);
        w->toDateBox->setChecked(bool(k.to));
        if (k.to) w->toDateEdit->setDate(*k.to);
        w->failuresOnlyBox->setChecked(k.failures);
        w->filterTextEdit->clear();
        // The text is typed key by key rather than set, so the filter reacts to typing as it does
        // for the operator.
        QTest::keyClicks(w->filterTextEdit, k.text);
        EXPECT_EQ(listedIds(*w), k.ids) << "\"" << k.text << "\" failures " << k.failures;
    }
    // The last case, from day + 6 with failures only, leaves just d of the four.
    EXPECT_EQ(w->statusLabel->text(), "1 of 4 records match the filter.");
    // A date edit is only in use while its box is ticked.
    w->fromDateBox->setChecked(false);
    EXPECT_FALSE(w->fromDateEdit->isEnabled());

    // The record chosen stays chosen while the filter keeps it, and is let go when it hides it.
    w->failuresOnlyBox->setChecked(false);
    // With the failures box and the text cleared, b is listed again and can be found by its id.
    w->filterTextEdit->clear();
    const std::vector<int64_t> all = listedIds(*w);
    choose(*w, int(std::find(all.begin(), all.end(), b) - all.begin()));
    ASSERT_NE(w->chosenRecord(), nullptr);
    // "rx" still matches "Radio RX-7", so b stays chosen; the next key makes the text "rxx", which
    // matches no record.
    QTest::keyClicks(w->filterTextEdit, "rx");
    ASSERT_NE(w->chosenRecord(), nullptr);
    EXPECT_EQ(w->chosenRecord()->id, b);
    QTest::keyClicks(w->filterTextEdit, "x");
    EXPECT_EQ(w->chosenRecord(), nullptr);
    EXPECT_FALSE(w->openButton->isEnabled());
}

TEST_F(TestArchiveWindowTest, OpenLoadsTheChosenRunIntoTheMainWindow) {
    const ArchiveRecord older = keepRun("Older run", 4, QDate(2026, 12, 1));
    const ArchiveRecord kept = keepRun("Kept run", 7, QDate(2026, 12, 2));
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->model().rowCount(), 2);
    // The run kept on the 2nd is newer, so it is row 0.
    EXPECT_EQ(w->model().recordAt(0)->resultsFile, kept.resultsFile);

    // While a run goes, Open is refused: the run's results are not replaced.
    own(station.run).state = RunState::Dwell;
    // The window learns of the going run only through refreshFromState.
    screen->refreshFromState();
    choose(*w, 0);
    EXPECT_FALSE(w->openButton->isEnabled());
    // Called directly, past the disabled button, to show the refusal is in Open itself and not
    // only in the button.
    w->openChosenRun();
    EXPECT_EQ(station.results.table().resultNumber, 0u);
    EXPECT_TRUE(w->statusLabel->text().startsWith("A run is going"))
        << w->statusLabel->text().toStdString();
    own(station.run).state = RunState::Idle;
    screen->refreshFromState();
    EXPECT_TRUE(w->openButton->isEnabled());

    // A double-click opens as the Open button does.
    const QRect cell = w->recordTable->visualRect(w->model().index(0, 1));
    // A single click first selects the row, as a real double-click on the title cell would.
    QTest::mouseClick(w->recordTable->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(w->recordTable->viewport(), Qt::LeftButton, {}, cell.center());
    processEvents();
    EXPECT_EQ(op.texts(), std::vector<std::string>{});
    EXPECT_EQ(station.results.table().resultNumber, 7u);
    // Entry 7 was written as 3.0 + 0.01 × 7, so this value proves the kept file was read back.
    EXPECT_EQ(station.results.table().entries[7].level, 3.07);
    EXPECT_EQ(station.results.files().resultsFile, kept.resultsFile);
    // Label15 is the main window label the opened results' title shows in.
    EXPECT_EQ(find<QLabel>("Label15")->text(), "Kept run");

    // Row 1 is the older four-point run; opening it replaces the seven points shown.
    choose(*w, 1);
    w->openButton->click();
    processEvents();
    EXPECT_EQ(op.texts(), std::vector<std::string>{});
    EXPECT_EQ(station.results.table().resultNumber, 4u);
    EXPECT_EQ(find<QLabel>("Label15")->text(), "Older run");
    EXPECT_EQ(station.results.files().resultsFile, older.resultsFile);
}

TEST_F(TestArchiveWindowTest, VerifyNamesTheChangedAndMissingFiles) {
    const ArchiveRecord first = keepRun("First", 3, QDate(2026, 12, 1));
    const ArchiveRecord second = keepRun("Second", 3, QDate(2026, 12, 2));
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);

    // With both records untouched, Verify over all of them reports a single message and no
    // warning.
    w->verifyButton->click();
    EXPECT_EQ(op.texts(), std::vector<std::string>{
                              "Every file of the test archive matches its recorded digest."});
    op.clear();

    // One byte of a results file changed, and another record's setup file gone.
    {
        // The stream opened for reading and writing changes the first byte in place without
        // truncating; the block closes it before Verify reads the file.
        std::fstream f(first.resultsFile, std::ios::in | std::ios::out | std::ios::binary);
        f.seekp(0);
        f.put('X');
    }
    fs::remove(second.setupFile);
    w->verifyButton->click();
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].kind, MessageKind::Warning);
    // The count covers both records, since nothing is chosen yet.
    EXPECT_EQ(op.shown()[0].text, "2 files of the test archive are changed or missing:");
    const std::string& detail = op.shown()[0].detail;
    EXPECT_NE(
        detail.find("Record " + std::to_string(first.id) + ": " + first.resultsFile + " changed"),
        std::string::npos)
        << detail;
    EXPECT_NE(
        detail.find("Record " + std::to_string(second.id) + ": " + second.setupFile + " missing"),
        std::string::npos)
        << detail;
    op.clear();

    // A chosen record: its own files only.
    choose(*w, 0); // the newest: second
    w->verifyButton->click();
    ASSERT_EQ(op.shown().size(), 1u);
    EXPECT_EQ(op.shown()[0].text,
              "1 file of record " + std::to_string(second.id) + " is changed or missing:");
    EXPECT_EQ(op.shown()[0].detail,
              "Record " + std::to_string(second.id) + ": " + second.setupFile + " missing");
}

TEST_F(TestArchiveWindowTest, ShowOpensTheChosenRunsFolder) {
    const ArchiveRecord kept = keepRun("Shown", 2, QDate(2026, 12, 2));
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    QStringList opened;
    // The opener is replaced so no file manager starts; returning true stands for a folder that
    // opened.
    w->setFolderOpener([&](const QString& folder) {
        opened << folder;
        return true;
    });
    choose(*w, 0);
    w->showButton->click();
    EXPECT_EQ(opened,
              QStringList{QFileInfo(QString::fromStdString(kept.resultsFile)).absolutePath()});
    EXPECT_EQ(op.texts(), std::vector<std::string>{});
}

// Record... saves the chosen record's Test record page as a one-page PDF, and never over one of
// the record's own files.
TEST_F(TestArchiveWindowTest, RecordSavesTheChosenRecordsPage) {
    const ArchiveRecord kept = keepRun("Filed", 2, QDate(2026, 12, 3));
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    auto* recordButton = w->findChild<QPushButton*>("ArchiveRecordButton");
    ASSERT_NE(recordButton, nullptr);
    // The button stays disabled until a record is chosen.
    EXPECT_FALSE(recordButton->isEnabled()) << "nothing chosen yet";
    choose(*w, 0);
    ASSERT_TRUE(recordButton->isEnabled());
    const fs::path pdf = dir / "record.pdf";
    // The queued path answers the save dialog the button opens.
    op.queueFile(pdf.string());
    recordButton->click();
    EXPECT_EQ(op.texts(), std::vector<std::string>{});
    const std::string bytes = contents(pdf.string());
    EXPECT_EQ(bytes.rfind("%PDF", 0), 0u);
    size_t pages = 0;
    // The search includes the newline, so the "/Type /Pages" tree entry is not counted; only page
    // objects are.
    for (size_t at = bytes.find("/Type /Page\n"); at != std::string::npos;
         at = bytes.find("/Type /Page\n", at + 1))
        ++pages;
    EXPECT_EQ(pages, 1u);

    const std::string before = contents(kept.resultsFile);
    // The second save is aimed at the record's own results file: refused with a message, and the
    // file keeps its bytes.
    op.queueFile(kept.resultsFile);
    recordButton->click();
    ASSERT_EQ(op.texts().size(), 1u);
    EXPECT_NE(op.texts()[0].find("is a file of record"), std::string::npos) << op.texts()[0];
    EXPECT_EQ(contents(kept.resultsFile), before);
}

TEST_F(TestArchiveWindowTest, SaysWhyItListsNothing) {
    // An empty archive says so.
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->model().rowCount(), 0);
    EXPECT_TRUE(w->statusLabel->text().startsWith("The test archive holds no records yet"))
        << w->statusLabel->text().toStdString();
    // With no records there is nothing to verify, so Verify is disabled.
    EXPECT_FALSE(w->verifyButton->isEnabled());
    w->close();

    // A database that cannot be opened: the window says why and still closes.
    archive = std::make_unique<FileArchive>((dir / "blocked").string());
    // A non-empty directory stands where the database file goes, so opening the database fails.
    fs::create_directories(dir / "blocked" / kArchiveDatabaseName / "in the way");
    // Built directly on the blocked archive rather than from the menu, since the screen still
    // holds the first one.
    TestArchiveWindow blocked(station, archive.get());
    blocked.show();
    processEvents();
    EXPECT_TRUE(blocked.statusLabel->text().startsWith("The test archive cannot be opened: "))
        << blocked.statusLabel->text().toStdString();
    EXPECT_TRUE(blocked.statusLabel->text().contains(kArchiveDatabaseName));
    EXPECT_FALSE(blocked.recordTable->isEnabled());
    EXPECT_FALSE(blocked.verifyButton->isEnabled());
    // Close stays usable so the operator can leave a window that shows nothing.
    EXPECT_TRUE(blocked.closeButton->isEnabled());
    blocked.closeButton->click();
    EXPECT_FALSE(blocked.isVisible());
}

TEST_F(TestArchiveWindowTest, NoTwoControlsShareTheirLetter) {
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    QMap<int, QStringList> byLetter;
    QStringList captions;
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) captions << b->text();
    // A label's mnemonic only works when it has a buddy, so labels without one are left out.
    for (QLabel* l : w->findChildren<QLabel*>())
        if (l->buddy()) captions << l->text();
    for (const QString& caption : captions) {
        const QKeySequence letter = QKeySequence::mnemonic(caption);
        // Captions are grouped by the key of their ampersand letter; a caption without one has an
        // empty sequence and is skipped.
        if (!letter.isEmpty()) byLetter[letter[0].toCombined()] << caption;
    }
    // At least eight letters must be in use, so a window whose captions had lost their mnemonics
    // would not pass.
    EXPECT_GE(byLetter.size(), 8);
    for (const QStringList& sharing : byLetter)
        EXPECT_EQ(sharing.size(), 1) << sharing.join(" / ").toStdString();
}

TEST_F(TestArchiveWindowTest, ListsARunKeptWhileItWasOpen) {
    keepRun("Before", 2, QDate(2026, 12, 1));
    TestArchiveWindow* w = openWindow();
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->model().rowCount(), 1);
    // The second run is kept while a run is going; after the run is idle again and the window
    // refreshed, it is listed as the newest.
    own(station.run).state = RunState::Dwell;
    screen->refreshFromState();
    keepRun("During", 2, QDate(2026, 12, 3));
    own(station.run).state = RunState::Idle;
    screen->refreshFromState();
    ASSERT_EQ(w->model().rowCount(), 2);
    EXPECT_EQ(w->model().recordAt(0)->title, "During");
}

} // namespace
} // namespace vx::testing
