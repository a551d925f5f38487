#pragma once

#include "engine/station.h"

#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vx {

// The Details window: file delimiter, cell number, working folders, and the USB devices found by
// the last adapter search.
class DetailsWindow : public QDialog {
    Q_OBJECT
public:
    explicit DetailsWindow(Station& station, QWidget* parent = nullptr);

    // Fills the device grid from the front panel state.
    void refreshFromState();

    void browseResultsPath();  // "Browse" results path
    void browseAppsDataPath(); // "Browse" application data path
    void acceptEntries();      // "Accept"

    QLineEdit *delimiterEdit, *cellNumberEdit, *resultsPathEdit, *appsDataPathEdit;
    QTableWidget* deviceTable;
    QPushButton *acceptButton, *cancelButton, *browseResultsButton, *browseAppsDataButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void loadDetails();
    Station& st_;
};

} // namespace vx
