/*
 * Lists the test archive's records in a filterable table with a details pane, and lets the user
 * open a kept run, show its folder, or check its files against their digests. showEvent and
 * reflectRunState reload the list from the archive's database. reloadRecords and applyFilter both
 * remember the chosen record's id across the model's change, then choose reselects it and
 * reflectChoice sets the buttons and details from it. Whether a run is going is read from the
 * station at each check. A database that cannot be opened or read leaves the list empty, with its
 * reason in the status line.
 */
#include "view/test_archive_window.h"

#include "archive/archive_json.h"
#include "archive/file_archive.h"
#include "engine/results/file_menu.h"
#include "engine/run/run_sequencer.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QUrl>
#include <QVBoxLayout>

#include <string>
#include <vector>

namespace vx {

namespace {

QString q(const std::string& text) {
    return QString::fromStdString(text);
}

// A Verify box lists at most this many files; the Diagnostics list has them all.
constexpr size_t kProblemsListed = 30;

// Builds a two-column table with one row for each field of the record. Labels and values are
// HTML-escaped, and newlines in values become line breaks. A local-time row follows the UTC start,
// and the outcome row always comes last.
QString detailsHtml(const ArchiveRecord& r) {
    QString html = "<table cellspacing='0' cellpadding='2'>";
    const auto row = [&html](const QString& label, const QString& value) {
        html += "<tr><td valign='top' style='white-space:nowrap'><b>" + label.toHtmlEscaped() +
                "</b></td><td>" + value.toHtmlEscaped().replace('\n', "<br>") + "</td></tr>";
    };
    for (const auto& [label, text] : recordFields(r)) {
        row(q(label), q(text));
        if (label == "Started (UTC)") row("Started (local time)", archiveStartText(r));
    }
    row("Outcome", archiveOutcomeText(r));
    return html + "</table>";
}

} // namespace

// The folder opener is kept as a function that showChosenFolder calls; its false return is what
// produces the "could not be shown" warning.
TestArchiveWindow::TestArchiveWindow(Station& station, FileArchive* archive, QWidget* parent)
    : QDialog(parent), st_(station), archive_(archive), model_(this) {
    setWindowTitle("Test Archive");
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinMaxButtonsHint);
    buildControls();
    resize(940, 600);
    openFolder_ = [](const QString& folder) {
        return QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
    };
}

void TestArchiveWindow::buildControls() {
    auto* filterLabel = new QLabel("&Find:", this);
    filterTextEdit = new QLineEdit(this);
    filterTextEdit->setPlaceholderText("title, notes, mode or outcome");
    filterTextEdit->setClearButtonEnabled(true);
    filterLabel->setBuddy(filterTextEdit);
    // From starts a month before today and To starts at today. Both edits stay disabled until
    // their box is ticked, and only then does applyFilter read them.
    const QDate today = QDate::currentDate();
    fromDateBox = new QCheckBox("Fro&m", this);
    fromDateEdit = new QDateEdit(today.addMonths(-1), this);
    toDateBox = new QCheckBox("&To", this);
    toDateEdit = new QDateEdit(today, this);
    for (QDateEdit* edit : {fromDateEdit, toDateEdit}) {
        edit->setDisplayFormat("yyyy-MM-dd");
        edit->setCalendarPopup(true);
        edit->setEnabled(false);
    }
    failuresOnlyBox = new QCheckBox("Fai&lures only", this);

    auto* filterRow = new QHBoxLayout;
    filterRow->addWidget(filterLabel);
    filterRow->addWidget(filterTextEdit, 1);
    filterRow->addSpacing(8);
    filterRow->addWidget(fromDateBox);
    filterRow->addWidget(fromDateEdit);
    filterRow->addWidget(toDateBox);
    filterRow->addWidget(toDateEdit);
    filterRow->addSpacing(8);
    filterRow->addWidget(failuresOnlyBox);

    recordTable = new QTableView(this);
    recordTable->setModel(&model_);
    recordTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    recordTable->setSelectionMode(QAbstractItemView::SingleSelection);
    recordTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    recordTable->setAlternatingRowColors(true);
    recordTable->setWordWrap(false);
    recordTable->setTextElideMode(Qt::ElideRight);
    recordTable->verticalHeader()->hide();
    // Fixed heights and widths: nothing measures the rows, however many there are.
    recordTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    recordTable->verticalHeader()->setDefaultSectionSize(recordTable->fontMetrics().height() + 6);
    QHeaderView* header = recordTable->horizontalHeader();
    header->setStretchLastSection(true);
    header->setHighlightSections(false);
    // Pixel widths for six columns; the last column stretches to fill what is left.
    const std::pair<int, int> widths[] = {
        {ArchiveListModel::Started, 126}, {ArchiveListModel::Title, 200},
        {ArchiveListModel::Mode, 150},    {ArchiveListModel::Range, 95},
        {ArchiveListModel::Points, 52},   {ArchiveListModel::EutFailures, 82}};
    for (auto [column, width] : widths) header->resizeSection(column, width);

    recordDetails = new QTextBrowser(this);
    recordDetails->setOpenLinks(false);
    listAndDetails = new QSplitter(Qt::Vertical, this);
    listAndDetails->addWidget(recordTable);
    listAndDetails->addWidget(recordDetails);
    listAndDetails->setStretchFactor(0, 3);
    listAndDetails->setStretchFactor(1, 2);
    // Neither pane can be collapsed to nothing, and extra height is shared 3 to 2 between the list
    // and the details.
    listAndDetails->setChildrenCollapsible(false);

    statusLabel = new QLabel(this);
    statusLabel->setWordWrap(true);
    statusLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);

    openButton = new QPushButton("&Open", this);
    showButton = new QPushButton("&Show", this);
    verifyButton = new QPushButton("&Verify", this);
    closeButton = new QPushButton("&Close", this);
    openButton->setToolTip("Load the chosen run's results and setup into the main window");
    showButton->setToolTip("Show the folder of the chosen run's files");
    verifyButton->setToolTip("Compare the chosen record's files with their digests; with no "
                             "record chosen, every record's");
    buttonRow_ = new QHBoxLayout;
    // None of these buttons becomes a default, so Enter in the Find box presses none of them.
    for (QPushButton* b : {openButton, showButton, verifyButton, closeButton})
        b->setAutoDefault(false);
    buttonRow_->addWidget(openButton);
    buttonRow_->addWidget(showButton);
    buttonRow_->addWidget(verifyButton);
    // Marks the slot after Verify and before the stretch. addRecordButton inserts there and
    // advances the mark, so added buttons line up in order. Of the built-in buttons only Show is
    // enabled by choice alone; Open and Verify have their own rules in reflectChoice.
    recordButtonsAt_ = buttonRow_->count();
    buttonRow_->addStretch(1);
    buttonRow_->addWidget(closeButton);
    recordButtons_ = {showButton};

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(filterRow);
    layout->addWidget(listAndDetails, 1);
    layout->addWidget(statusLabel);
    layout->addLayout(buttonRow_);

    // A new window's controls have no names of the system's own: these are descriptive.
    bindObjectNames({
        {this, "TestArchiveWindow"},
        {filterTextEdit, "ArchiveFilterText"},
        {fromDateBox, "ArchiveFromDateBox"},
        {fromDateEdit, "ArchiveFromDate"},
        {toDateBox, "ArchiveToDateBox"},
        {toDateEdit, "ArchiveToDate"},
        {failuresOnlyBox, "ArchiveFailuresOnly"},
        {recordTable, "ArchiveTable"},
        {recordDetails, "ArchiveRecordDetails"},
        {listAndDetails, "ArchiveSplitter"},
        {statusLabel, "ArchiveStatus"},
        {openButton, "ArchiveOpenButton"},
        {showButton, "ArchiveShowButton"},
        {verifyButton, "ArchiveVerifyButton"},
        {closeButton, "ArchiveCloseButton"},
    });

    // Every filter control reapplies the filter at once, and ticking a date box also enables its
    // date edit.
    connect(filterTextEdit, &QLineEdit::textChanged, this, [this] { applyFilter(); });
    connect(fromDateBox, &QCheckBox::toggled, this, [this](bool on) {
        fromDateEdit->setEnabled(on);
        applyFilter();
    });
    connect(toDateBox, &QCheckBox::toggled, this, [this](bool on) {
        toDateEdit->setEnabled(on);
        applyFilter();
    });
    connect(fromDateEdit, &QDateEdit::dateChanged, this, [this] { applyFilter(); });
    connect(toDateEdit, &QDateEdit::dateChanged, this, [this] { applyFilter(); });
    connect(failuresOnlyBox, &QCheckBox::toggled, this, [this] { applyFilter(); });
    connect(recordTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { reflectChoice(); });
    connect(recordTable, &QTableView::doubleClicked, this, [this] { openChosenRun(); });
    connect(openButton, &QPushButton::clicked, this, [this] { openChosenRun(); });
    connect(showButton, &QPushButton::clicked, this, [this] { showChosenFolder(); });
    connect(verifyButton, &QPushButton::clicked, this, [this] { verifyFiles(); });
    connect(closeButton, &QPushButton::clicked, this, [this] { close(); });
    reflectChoice();
}

// Takes the button over as a child, places it after any buttons added before, and enables it only
// while a record is chosen.
void TestArchiveWindow::addRecordButton(QPushButton* button) {
    button->setParent(this);
    button->setAutoDefault(false);
    buttonRow_->insertWidget(recordButtonsAt_++, button);
    recordButtons_.push_back(button);
    reflectChoice();
}

// Each showing notes whether a run is going, so that reflectRunState can see that run end, and
// reloads the list.
void TestArchiveWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    runWasActive_ = runActive(st_.run);
    reloadRecords();
}

// The chosen id is read before the model is replaced, with 0 meaning none. The three failures are
// tried in order, and each one leaves the list empty with its reason for the status line.
void TestArchiveWindow::reloadRecords() {
    const ArchiveRecord* chosen = chosenRecord();
    const int64_t chosenId = chosen ? chosen->id : 0;
    databaseProblem_.clear();
    std::vector<ArchiveRecord> records;
    if (!archive_) {
        databaseProblem_ = "This program keeps no test archive.";
    } else if (Result<> opened = archive_->openDatabase(); !opened) {
        databaseProblem_ = "The test archive cannot be opened: " + opened.reason();
    } else if (Result<std::vector<ArchiveRecord>> listed = archive_->database().list(); !listed) {
        databaseProblem_ = "The test archive cannot be read: " + listed.reason();
    } else {
        records = std::move(listed.value());
    }
    model_.setRecords(std::move(records));
    choose(chosenId);
    showListStatus();
}

// An unticked date box leaves that side of the range open.
void TestArchiveWindow::applyFilter() {
    ArchiveListFilter filter;
    filter.text = filterTextEdit->text().trimmed();
    if (fromDateBox->isChecked()) filter.from = fromDateEdit->date();
    if (toDateBox->isChecked()) filter.to = toDateEdit->date();
    filter.failuresOnly = failuresOnlyBox->isChecked();
    const ArchiveRecord* chosen = chosenRecord();
    const int64_t chosenId = chosen ? chosen->id : 0;
    // As in reloadRecords, the id is read before setFilter, and the record is reselected only if
    // it still passes the filter.
    model_.setFilter(filter);
    choose(chosenId);
    showListStatus();
}

// Id 0, or a record that is not shown, clears the selection. Otherwise its row is selected whole,
// made current and scrolled into view. reflectChoice runs either way, because reselecting the same
// row sends no selectionChanged and the details must still be refreshed.
void TestArchiveWindow::choose(int64_t id) {
    const int row = id ? model_.rowOf(id) : -1;
    if (row >= 0) {
        const QModelIndex index = model_.index(row, 0);
        recordTable->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect |
                                                                  QItemSelectionModel::Rows);
        recordTable->scrollTo(index);
    } else {
        recordTable->selectionModel()->clear();
    }
    reflectChoice();
}

// The status is, in order: the database problem, an empty archive, the total when nothing is
// filtered out ("1 record, newest first."), or a count such as "3 of 12 records match the
// filter.".
void TestArchiveWindow::showListStatus() {
    QString text;
    if (!databaseProblem_.empty())
        text = q(databaseProblem_);
    else if (model_.recordCount() == 0)
        text = "The test archive holds no records yet: every run and pre-scan is kept here when "
               "it ends.";
    else if (model_.shownCount() == model_.recordCount())
        text = QString::number(model_.recordCount()) +
               (model_.recordCount() == 1 ? " record" : " records") + ", newest first.";
    else
        text = QString::number(model_.shownCount()) + " of " +
               QString::number(model_.recordCount()) + " records match the filter.";
    // While the archive cannot be read, the filters and the table are disabled, and each date edit
    // is enabled only while the archive is readable and its box is ticked.
    statusLabel->setText(text);
    const bool readable = databaseProblem_.empty();
    for (QWidget* w : std::initializer_list<QWidget*>{filterTextEdit, fromDateBox, toDateBox,
                                                      failuresOnlyBox, recordTable})
        w->setEnabled(readable);
    fromDateEdit->setEnabled(readable && fromDateBox->isChecked());
    toDateEdit->setEnabled(readable && toDateBox->isChecked());
    verifyButton->setEnabled(readable && model_.recordCount() > 0);
}

// Returns the first selected row's record, or null; single selection allows at most one. Callers
// take what they need, such as the id, before the model changes.
const ArchiveRecord* TestArchiveWindow::chosenRecord() const {
    const QModelIndexList rows = recordTable->selectionModel()->selectedRows();
    return rows.isEmpty() ? nullptr : model_.recordAt(rows.first().row());
}

// Added record buttons need only a chosen record. Open also needs no run going, and Verify needs a
// readable, non-empty archive and no run. With nothing chosen, the details pane shows a prompt, or
// nothing when the filter hides every record.
void TestArchiveWindow::reflectChoice() {
    const ArchiveRecord* r = chosenRecord();
    for (QPushButton* b : recordButtons_) b->setEnabled(r != nullptr);
    openButton->setEnabled(r != nullptr && !runActive(st_.run));
    // Reading every kept file again takes long enough to hold a run's points back.
    verifyButton->setEnabled(databaseProblem_.empty() && model_.recordCount() > 0 &&
                             !runActive(st_.run));
    openButton->setToolTip(runActive(st_.run)
                               ? "A run is going: a kept run can be opened when it has ended"
                               : "Load the chosen run's results and setup into the main window");
    if (r)
        recordDetails->setHtml(detailsHtml(*r));
    else
        recordDetails->setPlainText(
            model_.shownCount() > 0 ? "Choose a record to see all its fields." : QString());
}

// A change from active to idle, seen while the window is visible, reloads the list; the buttons
// are reflected on every call.
void TestArchiveWindow::reflectRunState() {
    const bool active = runActive(st_.run);
    // The run just ended has been kept: list it.
    if (runWasActive_ && !active && isVisible()) reloadRecords();
    runWasActive_ = active;
    reflectChoice();
}

// A plan record goes to the plan-run handler; any other record's results file is opened with its
// setup, and then the opened handler is told. An unset handler is simply skipped.
void TestArchiveWindow::openChosenRun() {
    const ArchiveRecord* r = chosenRecord();
    if (!r) return;
    // Loading a file replaces the results and the setup a run is using.
    if (runActive(st_.run)) {
        statusLabel->setText("A run is going: stop it, or let it end, before opening a kept run.");
        return;
    }
    if (r->kind == "plan") {
        // A copy: the list may be read again while the plan is shown.
        const ArchiveRecord planRun = *r;
        if (planRunOpened_) planRunOpened_(planRun);
        return;
    }
    // A copy: the open may reach the event loop, which may read the list again.
    const std::string path = r->resultsFile;
    openResultsAndSetup(st_.results, path);
    if (resultsOpened_) resultsOpened_();
}

void TestArchiveWindow::showChosenFolder() {
    const ArchiveRecord* r = chosenRecord();
    if (!r) return;
    // A plan run has no results of its own: its folder is the kept plan file's.
    const QString folder =
        QFileInfo(q(r->resultsFile.empty() ? r->setupFile : r->resultsFile)).absolutePath();
    // A relative path is resolved against the working directory. A folder that is gone gets a
    // warning naming it and the record's id, and it is never passed to the opener.
    if (!QFileInfo(folder).isDir()) {
        st_.sv.op.message(MessageKind::Warning, "The folder \"" + folder.toStdString() +
                                                    "\" of record " + std::to_string(r->id) +
                                                    " is not there any more.");
        return;
    }
    if (!openFolder_(folder))
        st_.sv.op.message(MessageKind::Warning,
                          "The folder \"" + folder.toStdString() + "\" could not be shown.");
}

// Does nothing without an archive, with an unreadable one, or during a run. A chosen record is
// checked alone. The whole archive is checked under a busy cursor and can itself fail, which gives
// an error box instead of the report.
void TestArchiveWindow::verifyFiles() {
    if (!archive_ || !databaseProblem_.empty() || runActive(st_.run)) return;
    std::vector<ArchiveFileProblem> problems;
    std::string scope;
    if (const ArchiveRecord* r = chosenRecord()) {
        problems = archive_->verify(*r);
        scope = "record " + std::to_string(r->id);
    } else {
        st_.sv.op.setBusyCursor(true);
        Result<std::vector<ArchiveFileProblem>> all = archive_->verify();
        st_.sv.op.setBusyCursor(false);
        if (!all) {
            st_.sv.op.message(MessageKind::Error, all.reason());
            return;
        }
        problems = std::move(all.value());
        scope = "the test archive";
    }
    if (problems.empty()) {
        st_.sv.op.message(MessageKind::Information,
                          "Every file of " + scope + " matches its recorded digest.");
        return;
    }
    // Every problem goes to the Diagnostics list, while the warning's detail holds only the first
    // 30, one per line. With 32 problems it lists 30 and ends with "and 2 more"; otherwise the
    // trailing newline is dropped.
    std::string detail;
    for (size_t i = 0; i < problems.size(); ++i) {
        const ArchiveFileProblem& p = problems[i];
        const std::string line = "Record " + std::to_string(p.id) + ": " + p.file + " " + p.problem;
        st_.sv.diag.append("Test archive: " + line);
        if (i < kProblemsListed) detail += line + "\n";
    }
    if (problems.size() > kProblemsListed)
        detail += "and " + std::to_string(problems.size() - kProblemsListed) +
                  " more: the Diagnostics list names them all.";
    else if (!detail.empty())
        detail.pop_back();
    // The heading agrees in number, for example "1 file of record 7 is changed or missing:" or "4
    // files of the test archive are changed or missing:".
    const std::string count = std::to_string(problems.size());
    st_.sv.op.messageWithDetail(MessageKind::Warning,
                                count + (problems.size() == 1 ? " file" : " files") + " of " +
                                    scope + (problems.size() == 1 ? " is" : " are") +
                                    " changed or missing:",
                                detail);
}

} // namespace vx
