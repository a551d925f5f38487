#include "app/splash_window.h"
#include "platform/qt/object_names.h"

#include "platform/qt/jpeg_image.h"

#include <QApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

#include <algorithm>

namespace vx {

// The splash picture as the build rendered it from its SVG source.
extern const unsigned char kSplashJpeg[];
extern const size_t kSplashJpegSize;

QImage splashPicture() {
    return decodeJpeg(kSplashJpeg, kSplashJpegSize);
}

namespace {

QLabel* splashLabel(QWidget* parent, const char* text, const QColor& colour, int pixelSize, int x,
                    int y) {
    auto* l = new QLabel(text, parent);
    QFont f("Arial");
    f.setPixelSize(pixelSize);
    f.setBold(true);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, colour);
    l->setPalette(p);
    l->move(x, y);
    l->adjustSize();
    return l;
}

} // namespace

// A splash window to the window manager: no title bar, whose buttons some window managers show
// whatever a window asks for; the single border is drawn by the window itself.
SplashWindow::SplashWindow(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName("splashform");
    setWindowTitle("Halvorn Vuvezeriziv Ltd");
    setFixedSize(772, 546);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
    setAutoFillBackground(true);

    pictureLabel = new QLabel(this);
    pictureLabel->setGeometry(238, 152, 300, 300);
    pictureLabel->setAlignment(Qt::AlignCenter);
    pictureLabel->setAttribute(Qt::WA_TranslucentBackground);

    // 14 pt and 48 pt at the 96 dots per inch the layout was drawn for.
    const QColor navy(0x00, 0x00, 0x80), purple(0x80, 0x00, 0x80);
    makerLabel = splashLabel(this, "Halvorn Vuvezeriziv Ltd", navy, 19, 20, 24);
    productLabel = splashLabel(this, "Veltrix3", purple, 64, 235, 64);
    pleaseWaitLabel = splashLabel(this, "Please Wait", navy, 19, 329, 480);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {pictureLabel, "Image1"},
        {makerLabel, "Label2"},
        {productLabel, "Label3"},
        {pleaseWaitLabel, "Label1"},
    });
    setPicture(splashPicture());

    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());

    // Watches every window shown and hidden, for the dialogs it steps aside for.
    qApp->installEventFilter(this);
}

void SplashWindow::setVisible(bool visible) {
    wanted_ = visible;
    QWidget::setVisible(visible && openDialogs_.empty());
}

bool SplashWindow::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::Show && type != QEvent::Hide) return false;
    const bool known =
        std::find(openDialogs_.begin(), openDialogs_.end(), watched) != openDialogs_.end();
    if (type == QEvent::Hide) {
        if (known) dialogGone(watched);
        return false;
    }
    if (known || !watched->isWidgetType()) return false;
    auto* w = static_cast<QWidget*>(watched);
    // Modal ones only: they hold the program until answered. A window that does not, such as the
    // Diagnostics list, may stay behind the splash.
    if (w == this || !w->isWindow() || !w->isModal()) return false;
    openDialogs_.push_back(watched);
    // A dialog deleted while open may send no hide.
    connect(watched, &QObject::destroyed, this, &SplashWindow::dialogGone, Qt::UniqueConnection);
    QWidget::setVisible(false);
    return false;
}

void SplashWindow::dialogGone(QObject* dialog) {
    openDialogs_.erase(std::remove(openDialogs_.begin(), openDialogs_.end(), dialog),
                       openDialogs_.end());
    if (openDialogs_.empty() && wanted_ && !isVisible()) {
        QWidget::setVisible(true);
        raise();
    }
}

void SplashWindow::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(QPen(Qt::black, 0));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SplashWindow::setPicture(const QImage& picture) {
    if (picture.isNull()) {
        pictureLabel->clear();
        return;
    }
    pictureLabel->setPixmap(QPixmap::fromImage(
        picture.scaled(pictureLabel->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation)));
}

void SplashWindow::showNow() {
    show();
    raise();
    repaint();
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vx
