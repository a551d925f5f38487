#pragma once

#include "view/archive_list_model.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTableView>
#include <QTextBrowser>

#include <functional>

namespace vx {

class FileArchive;
class Station;

// The Test Archive window (File, "Test Archive..."): every kept run and pre-scan acquisition,
// newest first, with a filter by text, by days and by EUT failures; the chosen record's fields
// beside the list. Open loads the chosen run's results file as File, Open, Results + Setup does;
// Show opens its folder; Verify reads the chosen record's files (or every record's) again and
// compares them with their digests. Modeless: a run keeps going while the window is open, and
// Open is refused until it has ended.
class TestArchiveWindow : public QDialog {
    Q_OBJECT
public:
    // archive may be null: the program keeps no archive, and the window says so.
    TestArchiveWindow(Station& station, FileArchive* archive, QWidget* parent = nullptr);

    // The records read again from the database, the chosen one kept chosen.
    void reloadRecords();
    // The filter's controls applied to the list.
    void applyFilter();
    void openChosenRun();    // "Open", or a double-click on a record
    void showChosenFolder(); // "Show"
    void verifyFiles();      // "Verify"
    // Open follows the run: refused while one goes. A run that has just ended is listed.
    void reflectRunState();

    // Called after Open, whether the file loaded or not: the main window shows the results.
    void onResultsOpened(std::function<void()> shown) { resultsOpened_ = std::move(shown); }
    // Open on a plan run: it has no results of its own; whoever set this shows the plan.
    void onPlanRunOpened(std::function<void(const ArchiveRecord&)> shown) {
        planRunOpened_ = std::move(shown);
    }
    // How Show opens a folder; the desktop's file manager unless set. False when it could not.
    void setFolderOpener(std::function<bool(const QString&)> open) {
        openFolder_ = std::move(open);
    }
    // Adds a button that acts on the chosen record to the row, after Verify; it is enabled while a
    // record is chosen.
    void addRecordButton(QPushButton* button);

    const ArchiveListModel& model() const { return model_; }
    // The record chosen in the list, or nullptr.
    const ArchiveRecord* chosenRecord() const;

    QLineEdit* filterTextEdit;
    QCheckBox *fromDateBox, *toDateBox, *failuresOnlyBox;
    QDateEdit *fromDateEdit, *toDateEdit;
    QTableView* recordTable;
    QTextBrowser* recordDetails;
    QSplitter* listAndDetails;
    QLabel* statusLabel;
    QPushButton *openButton, *showButton, *verifyButton, *closeButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildControls();
    void showChosenRecord();
    void reflectChoice();
    void choose(int64_t id);
    void showListStatus();

    Station& st_;
    FileArchive* archive_;
    ArchiveListModel model_;
    QHBoxLayout* buttonRow_ = nullptr;
    int recordButtonsAt_ = 0; // where the next record button goes in the row
    std::vector<QPushButton*> recordButtons_;
    std::string databaseProblem_; // why the archive could not be read; empty when it could
    bool runWasActive_ = false;
    std::function<void()> resultsOpened_;
    std::function<void(const ArchiveRecord&)> planRunOpened_;
    std::function<bool(const QString&)> openFolder_;
};

} // namespace vx
