#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <vector>

namespace vx {

// The program's splash picture: a test cell with its antenna, field, probe and equipment under
// test, decoded from the JPEG built into the program.
QImage splashPicture();

// The splash window, shown from program start while the windows are created and the instruments
// searched, and again while "Re Connect" searches.
//
// It stays on top of the program's windows, so it steps aside for every modal dialog, message and
// input box opened while it is up; otherwise a start-up question would open hidden under it and
// the program would look frozen. It is back when the last of them closes, if it is still to be
// shown then.
class SplashWindow : public QWidget {
    Q_OBJECT
public:
    explicit SplashWindow(QWidget* parent = nullptr);
    // The picture is shown stretched proportionally inside its 300 x 300 area.
    void setPicture(const QImage& picture);
    // Shows the window and paints it at once, before the event loop runs.
    void showNow();

    // Shown or hidden as the program asks; while a modal dialog is open it shows once that closes.
    void setVisible(bool visible) override;

    QLabel *pictureLabel, *makerLabel, *productLabel, *pleaseWaitLabel;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void dialogGone(QObject* dialog);

    bool wanted_ = false;
    std::vector<QObject*> openDialogs_;
};

} // namespace vx
