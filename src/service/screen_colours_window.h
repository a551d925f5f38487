#pragma once

#include "engine/station.h"

#include <QDialog>
#include <QPushButton>

namespace vx {

// The screen settings window: the colours of the main display, each through the colour dialog,
// and the way back to the default colours.
class ScreenColoursWindow : public QDialog {
    Q_OBJECT
public:
    explicit ScreenColoursWindow(Station& station, QWidget* parent = nullptr);

    // Each button's swatch shows its colour as it now is.
    void refreshFromState();

    void chooseGridColour();     // "Grid"
    void chooseBorderColour();   // "Border"
    void chooseAchievedColour(); // "Achieved"
    void choosePreScanColour();  // "Pre-Scan"
    void chooseEutOkColour();    // "EUT OK"
    void chooseEutFailColour();  // "EUT Fail"
    void chooseSetPointColour(); // "Set Point"
    void revertToDefaults();     // "Default"

    QPushButton *gridButton, *borderButton, *achievedButton, *preScanButton, *eutOkButton,
        *eutFailButton, *setPointButton, *defaultButton, *acceptButton;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showColours();
    Station& st_;
};

} // namespace vx
