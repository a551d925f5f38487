#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

namespace vx {

// The splash window, shown from program start while the windows are created and the instruments
// searched, and again while "Re Connect" searches.
class Tsplashform : public QWidget {
    Q_OBJECT
public:
    explicit Tsplashform(QWidget* parent = nullptr);
    // The picture is shown stretched proportionally inside its 300 x 300 area.
    void setPicture(const QImage& picture);
    // Shows the window and paints it at once, before the event loop runs.
    void showNow();

    QLabel *Image1, *Label2, *Label3, *Label1;
};

} // namespace vx
