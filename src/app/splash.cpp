/*
 * Builds the fixed-size splash window: a white top-level window 772 by 546 pixels with a 300 x 300
 * picture area and three bold Arial labels, placed in the middle of the primary screen. The
 * constructor lays out every child at fixed coordinates through splashLabel; setPicture fills or
 * clears the picture area; showNow paints the window before the event loop runs.
 */
#include "app/splash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

namespace vx {

namespace {

// The label is owned by parent. The font size is in pixels, so the layout does not change with the
// screen's DPI.
QLabel* splashLabel(QWidget* parent, const char* name, const char* text, const QColor& colour,
                    int pixelSize, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    QFont f("Arial");
    f.setPixelSize(pixelSize);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->move(x, y);
    // Must come after the font and text are set, or the label is sized for the default font.
    l->adjustSize();
    return l;
}

} // namespace

// CustomizeWindowHint turns off the default decorations, so only a title bar is asked for.
Tsplashform::Tsplashform(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowStaysOnTopHint) {
    setObjectName("splashform");
    setWindowTitle("Halvorn Vuvezeriziv Ltd");
    setFixedSize(772, 546);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    // The area's centre is x = 238 + 150 = 388, close to the window's 386.
    Image1->setGeometry(238, 152, 300, 300);
    Image1->setAlignment(Qt::AlignCenter);
    Image1->setAttribute(Qt::WA_TranslucentBackground);

    // 14 pt and 48 pt at the 96 dots per inch the layout was drawn for.
    const QColor navy(0x00, 0x00, 0x80), purple(0x80, 0x00, 0x80);
    Label2 = splashLabel(this, "Label2", "Halvorn Vuvezeriziv Ltd", navy, 19, 20, 24);
    Label3 = splashLabel(this, "Label3", "Veltrix3", purple, 64, 235, 64);
    Label1 = splashLabel(this, "Label1", "Please Wait", navy, 19, 329, 480);

    // For an available area of 1920 x 1040, the centres are (959, 519) and (385, 272), so the
    // window moves to (574, 247). Without a primary screen it stays where Qt puts it.
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void Tsplashform::setPicture(const QImage& picture) {
    // A null image clears the area instead of leaving an earlier picture shown.
    if (picture.isNull()) {
        Image1->clear();
        return;
    }
    // For example, a 600 x 400 image becomes 300 x 200, centred by the label's alignment.
    Image1->setPixmap(QPixmap::fromImage(
        picture.scaled(Image1->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void Tsplashform::showNow() {
    show();
    raise();
    repaint();
    // Handles the pending paint events now but no clicks or keys.
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vx
