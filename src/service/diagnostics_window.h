#pragma once

#include "engine/station.h"

#include <QAbstractListModel>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QWidget>

#include <map>

namespace vx {

// The Diagnostics list as a view model over the log's lines, so a long traffic log costs nothing
// to show: rows are read from the log when drawn.
class DiagnosticsListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit DiagnosticsListModel(const Diagnostics& diag, QObject* parent = nullptr)
        : QAbstractListModel(parent), diag_(diag) {}
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    // Takes the log's current lines.
    void reload();

private:
    const Diagnostics& diag_;
};

// The Diagnostics window: the program's traffic log and the live values of the units and the
// levelling. Modeless; the main window keeps it up to date while it is shown.
class DiagnosticsWindow : public QWidget {
    Q_OBJECT
public:
    explicit DiagnosticsWindow(Station& station, QWidget* parent = nullptr);

    // Shows the log and the values as they are now.
    void refreshFromState();

    void hideWindow(); // "Hide"
    void clearLog();   // "Clear List"
    void saveLog();    // "Save List"

    QListView* logList;
    QPushButton *hideButton, *clearButton, *saveButton;
    // Value labels by the name of the diagnostics value they show.
    std::map<std::string, QLabel*> valueLabels;

    // Called after "Hide", so the main window can repaint.
    std::function<void()> hidden;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Station& st_;
    DiagnosticsListModel model_;
    int shownRows_ = -1;
    std::string shownLast_;
};

} // namespace vx
