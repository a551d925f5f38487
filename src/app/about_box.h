#pragma once

#include "engine/station.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

namespace vx {

// The about box: program and hardware versions. Opening it asks the synthesiser unit for its
// version, so the hardware line shows what is connected now.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(Station& station, QWidget* parent = nullptr);

    // Takes the hardware label from the front panel state.
    void refreshFromState();

    QFrame* aboutPanel;
    QLabel *pictureLabel, *productNameLabel, *softwareVersionLabel, *hardwareVersionLabel;
    QPushButton* backButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showVersions();
    Station& st_;
};

} // namespace vx
