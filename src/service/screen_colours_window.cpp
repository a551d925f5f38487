/*
 * Builds the fixed-size screen colours dialog from one table of colour buttons, each tied through
 * member pointers to its window field and its choose method. Every action first changes the
 * colours held in the station's setup and then redraws every swatch through refreshFromState. The
 * title and swatches are also rebuilt each time the dialog is shown. Default restores the default
 * colours, and Accept closes the dialog with result 1.
 */
#include "service/screen_colours_window.h"
#include "engine/station.h"
#include "platform/qt/caption_room.h"
#include "platform/qt/object_names.h"

#include "engine/setup/screen_colours.h"

#include <QPainter>
#include <QPixmap>

namespace vx {

namespace {

// The width the layout is drawn for; showColours passes it again when fitting the width to the
// caption.
constexpr int kDesignWidth = 436;

// One table row: the caption, the colour it edits, the method its click runs and the window field
// that receives the created button.
struct ColourButton {
    const char* caption;
    ScreenColour colour;
    void (ScreenColoursWindow::*click)();
    QPushButton* ScreenColoursWindow::*member;
};

// The order places the buttons: the first four fill the top row, and the rest fill the lower row
// from the left.
const ColourButton kColourButtons[] = {
    {"Grid", ScreenColour::Grid, &ScreenColoursWindow::chooseGridColour,
     &ScreenColoursWindow::gridButton},
    {"Border", ScreenColour::Border, &ScreenColoursWindow::chooseBorderColour,
     &ScreenColoursWindow::borderButton},
    {"Achieved", ScreenColour::Achieved, &ScreenColoursWindow::chooseAchievedColour,
     &ScreenColoursWindow::achievedButton},
    {"Pre-Scan", ScreenColour::PreScan, &ScreenColoursWindow::choosePreScanColour,
     &ScreenColoursWindow::preScanButton},
    {"EUT OK", ScreenColour::EutOk, &ScreenColoursWindow::chooseEutOkColour,
     &ScreenColoursWindow::eutOkButton},
    {"EUT Fail", ScreenColour::EutFail, &ScreenColoursWindow::chooseEutFailColour,
     &ScreenColoursWindow::eutFailButton},
    {"Set Point", ScreenColour::SetPoint, &ScreenColoursWindow::chooseSetPointColour,
     &ScreenColoursWindow::setPointButton},
};

// Red comes from the lowest byte, green from the next and blue from the third; the top byte is
// ignored. For 0x0080FF00 this gives red 0x00, green 0xFF and blue 0x80.
QColor qColour(uint32_t value) {
    return QColor(int(value & 0xFF), int(value >> 8 & 0xFF), int(value >> 16 & 0xFF));
}

QIcon swatch(uint32_t value) {
    QPixmap pm(14, 14);
    pm.fill(qColour(value));
    QPainter p(&pm);
    p.setPen(Qt::black);
    // The rectangle is shrunk by one pixel at the right and bottom so the outline's far edges land
    // on pixel 13, inside the 14-pixel map.
    p.drawRect(pm.rect().adjusted(0, 0, -1, -1));
    return QIcon(pm);
}

QPushButton* button(QWidget* parent, const char* text, const QRect& g) {
    auto* b = new QPushButton(text, parent);
    b->setGeometry(g);
    // With auto-default off, Enter does not press whichever button has focus; Accept is made the
    // only default below.
    b->setAutoDefault(false);
    return b;
}

} // namespace

ScreenColoursWindow::ScreenColoursWindow(Station& station, QWidget* parent)
    : QDialog(parent), st_(station) {
    setObjectName("scrncol");
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    QFont f("Arial");
    f.setPixelSize(12); // 9 pt at 96 dots per inch
    setFont(f);
    setFixedSize(kDesignWidth, 143);

    // Two rows of colour buttons, the display's own above and the set point's with the actions.
    int i = 0;
    for (const auto& c : kColourButtons) {
        // For example, index 5 ("EUT Fail") gives row 1 and column 1, so x = 12 + 104 = 116 and y
        // = 16 + 44 = 60.
        const int row = i < 4 ? 0 : 1, col = i < 4 ? i : i - 4;
        QPushButton* b = button(this, c.caption, {12 + col * 104, 16 + row * 44, 96, 30});
        this->*c.member = b;
        // The method pointer is captured by value, so each lambda calls its own row's method after
        // the loop moves on.
        connect(b, &QPushButton::clicked, this, [this, click = c.click] { (this->*click)(); });
        ++i;
    }
    // Default fills column 3 of the second row at y 60, and Accept sits beneath it at y 104, the
    // third row within the 143-pixel height.
    defaultButton = button(this, "Default", {12 + 3 * 104, 60, 96, 30});
    acceptButton = button(this, "Accept", {12 + 3 * 104, 104, 96, 30});
    acceptButton->setDefault(true);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {gridButton, "Button2"},
        {borderButton, "Button3"},
        {achievedButton, "Button7"},
        {preScanButton, "Button8"},
        {eutOkButton, "Button4"},
        {eutFailButton, "Button5"},
        {setPointButton, "Button6"},
        {defaultButton, "Button9"},
        {acceptButton, "Button10"},
    });

    connect(defaultButton, &QPushButton::clicked, this, [this] { revertToDefaults(); });
    connect(acceptButton, &QPushButton::clicked, this, [this] { done(1); });
}

void ScreenColoursWindow::refreshFromState() {
    const Colours& colours = st_.setup.settings().colours;
    // The swatch is rebuilt from the setup's current value for every button, not just the one that
    // changed.
    for (const auto& c : kColourButtons)
        (this->*c.member)->setIcon(swatch(colourValue(colours, c.colour)));
}

void ScreenColoursWindow::showColours() {
    setWindowTitle(QString::fromStdString(st_.instruments.link().appTitle()) + " Screen Colours");
    // This runs after the title is set, so the width is fitted to the new caption.
    fitFixedWidthToCaption(*this, kDesignWidth);
    refreshFromState();
}

void ScreenColoursWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Rebuilding on every show picks up colour changes made while the window was hidden.
    showColours();
}

// Whatever the choice's outcome, the swatches are redrawn from the setup rather than from a value
// held here.
void ScreenColoursWindow::chooseGridColour() {
    chooseScreenColour(st_.setup, ScreenColour::Grid);
    refreshFromState();
}

void ScreenColoursWindow::chooseBorderColour() {
    chooseScreenColour(st_.setup, ScreenColour::Border);
    refreshFromState();
}

void ScreenColoursWindow::chooseAchievedColour() {
    chooseScreenColour(st_.setup, ScreenColour::Achieved);
    refreshFromState();
}

void ScreenColoursWindow::choosePreScanColour() {
    chooseScreenColour(st_.setup, ScreenColour::PreScan);
    refreshFromState();
}

void ScreenColoursWindow::chooseEutOkColour() {
    chooseScreenColour(st_.setup, ScreenColour::EutOk);
    refreshFromState();
}

void ScreenColoursWindow::chooseEutFailColour() {
    chooseScreenColour(st_.setup, ScreenColour::EutFail);
    refreshFromState();
}

void ScreenColoursWindow::chooseSetPointColour() {
    chooseScreenColour(st_.setup, ScreenColour::SetPoint);
    refreshFromState();
}

void ScreenColoursWindow::revertToDefaults() {
    revertToDefaultColours(st_.setup);
    refreshFromState();
}

} // namespace vx
