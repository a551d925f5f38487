#include "service/screen_colours_window.h"
#include "engine/station.h"

#include "engine/setup/screen_colours.h"

#include <QPainter>
#include <QPixmap>

namespace vx {

namespace {

struct ColourButton {
    const char* name;
    const char* caption;
    ScreenColour colour;
    void (ScreenColoursWindow::*click)();
    QPushButton* ScreenColoursWindow::*member;
};

const ColourButton kColourButtons[] = {
    {"Button2", "Grid", ScreenColour::Grid, &ScreenColoursWindow::Button2Click, &ScreenColoursWindow::Button2},
    {"Button3", "Border", ScreenColour::Border, &ScreenColoursWindow::Button3Click, &ScreenColoursWindow::Button3},
    {"Button7", "Achieved", ScreenColour::Achieved, &ScreenColoursWindow::Button7Click, &ScreenColoursWindow::Button7},
    {"Button8", "Pre-Scan", ScreenColour::PreScan, &ScreenColoursWindow::Button8Click, &ScreenColoursWindow::Button8},
    {"Button4", "EUT OK", ScreenColour::EutOk, &ScreenColoursWindow::Button4Click, &ScreenColoursWindow::Button4},
    {"Button5", "EUT Fail", ScreenColour::EutFail, &ScreenColoursWindow::Button5Click, &ScreenColoursWindow::Button5},
    {"Button6", "Set Point", ScreenColour::SetPoint, &ScreenColoursWindow::Button6Click, &ScreenColoursWindow::Button6},
};

QColor qColour(uint32_t value) {
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

QIcon swatch(uint32_t value) {
    QPixmap pm(14, 14);
    pm.fill(qColour(value));
    QPainter p(&pm);
    p.setPen(Qt::black);
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

QPushButton* button(QWidget* parent, const char* name, const char* text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setGeometry(g);
    b->setAutoDefault(false);
    return b;
}

} // namespace

ScreenColoursWindow::ScreenColoursWindow(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("scrncol");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f("Arial");
    f.setPixelSize(12); // 9 pt at 96 dots per inch
    setFont(f);
    setFixedSize(436, 143);

    // Two rows of colour buttons, the display's own above and the set point's with the actions.
    int i = 0;
    for (const auto& c : kColourButtons) {
        const int row = i < 4 ? 0 : 1, col = i < 4 ? i : i - 4;
        QPushButton* b = button(this, c.name, c.caption, {12 + col * 104, 16 + row * 44, 96, 30});
        this->*c.member = b;
        connect(b, &QPushButton::clicked, this, [this, click = c.click] { (this->*click)(); });
        ++i;
    }
    Button9 = button(this, "Button9", "Default", {12 + 3 * 104, 60, 96, 30});
    Button10 = button(this, "Button10", "Accept", {12 + 3 * 104, 104, 96, 30});
    Button10->setDefault(true);
    connect(Button9, &QPushButton::clicked, this, [this] { Button9Click(); });
    connect(Button10, &QPushButton::clicked, this, [this] { done(1); });
}

void ScreenColoursWindow::refreshFromState() {
    Colours& colours = st_.setup.settings.colours;
    for (const auto& c : kColourButtons)
        (this->*c.member)->setIcon(swatch(colourValue(colours, c.colour)));
}

void ScreenColoursWindow::FormActivate() {
    setWindowTitle(QString::fromStdString(st_.instruments.link().appTitle()) + " Screen Colours");
    refreshFromState();
}

void ScreenColoursWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

void ScreenColoursWindow::Button2Click() {
    chooseScreenColour(st_.setup, ScreenColour::Grid);
    refreshFromState();
}

void ScreenColoursWindow::Button3Click() {
    chooseScreenColour(st_.setup, ScreenColour::Border);
    refreshFromState();
}

void ScreenColoursWindow::Button7Click() {
    chooseScreenColour(st_.setup, ScreenColour::Achieved);
    refreshFromState();
}

void ScreenColoursWindow::Button8Click() {
    chooseScreenColour(st_.setup, ScreenColour::PreScan);
    refreshFromState();
}

void ScreenColoursWindow::Button4Click() {
    chooseScreenColour(st_.setup, ScreenColour::EutOk);
    refreshFromState();
}

void ScreenColoursWindow::Button5Click() {
    chooseScreenColour(st_.setup, ScreenColour::EutFail);
    refreshFromState();
}

void ScreenColoursWindow::Button6Click() {
    chooseScreenColour(st_.setup, ScreenColour::SetPoint);
    refreshFromState();
}

void ScreenColoursWindow::Button9Click() {
    revertToDefaultColours(st_.setup);
    refreshFromState();
}

} // namespace vx
