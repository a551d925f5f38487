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

    void Button3Click(); // "Browse" results path
    void Button4Click(); // "Browse" application data path
    void OKBtnClick();   // "Accept"

    QLineEdit *Edit1, *Edit2, *Edit3, *Edit4;
    QTableWidget* StringGrid1;
    QPushButton *Button1, *Button2, *Button3, *Button4;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void FormActivate();
    Station& st_;
};

} // namespace vx
