#pragma once

#include "engine/station.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>

namespace vx {

// The cell characteristics loader: installs a cell file under a cell number and shows the loaded
// characteristics as probe volts against frequency.
class CellCharacteristicsWindow : public QDialog {
    Q_OBJECT
public:
    explicit CellCharacteristicsWindow(Station& station, QWidget* parent = nullptr);

    // The cell lines and the graph from the current cell.
    void refreshFromState();

    void installCell(); // "Install Cell Configuration"

    QLabel *destinationCaption, *destinationLabel, *serialNumberLabel, *changePointLabel,
        *graphCaption;
    QWidget* graphBox;
    QPushButton *installButton, *acceptButton;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void showDestination();
    void paintGraph();
    Station& st_;
};

} // namespace vx
