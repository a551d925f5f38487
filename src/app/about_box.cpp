/*
 * Builds the about dialog at fixed positions: a raised panel holding a drawn picture, the product
 * and maker lines, and a sunken frame with the software and hardware version lines. Nothing comes
 * from the station until the dialog is shown. Each showing sets the caption from the link's
 * application title, fits the width to it, sets the software line, asks the synthesiser for its
 * version and then takes the hardware line from the front panel state.
 */
#include "app/about_box.h"
#include "engine/station.h"
#include "platform/qt/caption_room.h"
#include "platform/qt/object_names.h"

#include "engine/instruments/synth_answers.h"

#include <QPainter>

namespace vx {

namespace {

// The width the layout is designed for; the caption fitting is handed it too.
constexpr int kDesignWidth = 353;

// A small picture of a field probe in front of a radiating antenna, drawn rather than shipped.
QPixmap aboutPicture() {
    QPixmap pm(64, 64);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 128), 2));
    p.drawLine(10, 54, 10, 14);
    p.drawLine(4, 14, 16, 14);
    p.setPen(QPen(QColor(128, 0, 128), 2));
    // Four arcs of radius 10, 20, 30 and 40, each in a square centred on the mast's midpoint at
    // (10, 32); Qt counts angles in sixteenths of a degree, so each arc spans 90 degrees, from -45
    // to +45, opening towards the probe on the right.
    for (int r = 10; r <= 40; r += 10)
        p.drawArc(QRect(10 - r, 32 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    p.setBrush(QColor(0, 128, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(54, 32), 5, 5);
    return pm;
}

QLabel* aboutLabel(QWidget* parent, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    l->setGeometry(g);
    return l;
}

} // namespace

AboutBox::AboutBox(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("AboutBox");
    // No context help button in the title bar.
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(13); // 10 pt at 96 dots per inch
    setFont(f);
    setFixedSize(kDesignWidth, 348);

    aboutPanel = new QFrame(this);
    aboutPanel->setFrameShape(QFrame::Panel);
    aboutPanel->setFrameShadow(QFrame::Raised);
    aboutPanel->setGeometry(8, 8, 337, 290);

    // The picture label is exactly the 64 by 64 size of the drawn pixmap.
    pictureLabel = aboutLabel(aboutPanel, "", {12, 12, 64, 64});
    pictureLabel->setPixmap(aboutPicture());
    productNameLabel = aboutLabel(aboutPanel, "Halvorn Vuvezeriziv Ltd ", {92, 16, 236, 18});
    QFont bold = productNameLabel->font();
    bold.setBold(true);
    productNameLabel->setFont(bold);
    QLabel* titleLabel =
        aboutLabel(aboutPanel, "Veltrix3 RF Immunity Test System", {92, 38, 236, 18});
    QLabel* cellsLabel = aboutLabel(aboutPanel, "Radiated immunity test cells,", {92, 60, 236, 18});
    QLabel* unitsLabel =
        aboutLabel(aboutPanel, "synthesiser and amplifier routing units", {92, 78, 236, 18});
    QLabel* programLabel = aboutLabel(aboutPanel, "Control program for the PC", {12, 100, 300, 18});
    // The maker's lines: a made-up address, a telephone range kept for fiction, a reserved domain.
    QLabel* addressLabel =
        aboutLabel(aboutPanel, "Unit 4, Fieldside Works, Testbury", {12, 124, 313, 18});
    QLabel* telephoneLabel =
        aboutLabel(aboutPanel, "Tel 01632 960418   Fax 01632 960419", {12, 144, 313, 18});
    QLabel* emailLabel = aboutLabel(aboutPanel, "service@halvorn.example", {12, 164, 313, 18});

    auto* versionFrame = new QFrame(aboutPanel);
    versionFrame->setFrameShape(QFrame::Box);
    versionFrame->setFrameShadow(QFrame::Sunken);
    versionFrame->setGeometry(12, 200, 313, 76);
    // Both version lines read Version until showVersions fills them.
    softwareVersionLabel = aboutLabel(versionFrame, "Version", {10, 14, 293, 18});
    hardwareVersionLabel = aboutLabel(versionFrame, "Version", {10, 44, 293, 18});

    backButton = new QPushButton("Back", this);
    backButton->setGeometry(139, 310, 75, 28);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {aboutPanel, "Panel1"},
        {pictureLabel, "Image1"},
        {productNameLabel, "ProductName"},
        {titleLabel, "Label3"},
        {cellsLabel, "Label4"},
        {unitsLabel, "Label5"},
        {programLabel, "Label6"},
        {addressLabel, "Label7"},
        {telephoneLabel, "Label8"},
        {emailLabel, "Label10"},
        {versionFrame, "VersionFrame"},
        {softwareVersionLabel, "Version"},
        {hardwareVersionLabel, "Label9"},
        {backButton, "Button1"},
    });

    // Back closes the dialog with result 1.
    connect(backButton, &QPushButton::clicked, this, [this] { done(1); });
}

void AboutBox::refreshFromState() {
    const std::string& hw = st_.instruments.panel().aboutHardwareLabel;
    // An empty label in the panel state keeps the placeholder Version rather than leaving a blank
    // line.
    hardwareVersionLabel->setText(hw.empty() ? QString("Version") : QString::fromStdString(hw));
}

void AboutBox::showVersions() {
    // The caption is set before fitting, since fitFixedWidthToCaption is handed the dialog with
    // its new caption and the design width.
    setWindowTitle("About " + QString::fromStdString(st_.instruments.link().appTitle()));
    fitFixedWidthToCaption(*this, kDesignWidth);
    softwareVersionLabel->setText("Software Version 2.80g 8th April 2016");
    // The hardware line is read straight after the request, from whatever the panel state holds at
    // that moment.
    requestSynthVersion(st_.instruments);
    refreshFromState();
}

void AboutBox::showEvent(QShowEvent* event) {
    // The base class handles the event first; the versions are then refreshed on every showing,
    // not only the first.
    QDialog::showEvent(event);
    showVersions();
}

} // namespace vx
