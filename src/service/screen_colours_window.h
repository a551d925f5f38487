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

    void Button2Click(); // "Grid"
    void Button3Click(); // "Border"
    void Button7Click(); // "Achieved"
    void Button8Click(); // "Pre-Scan"
    void Button4Click(); // "EUT OK"
    void Button5Click(); // "EUT Fail"
    void Button6Click(); // "Set Point"
    void Button9Click(); // "Default"

    QPushButton *Button2, *Button3, *Button7, *Button8, *Button4, *Button5, *Button6, *Button9,
        *Button10;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    Station& st_;
};

} // namespace vx
