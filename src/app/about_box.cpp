#include "app/about_box.h"
#include "engine/station.h"

#include "engine/instruments/synth_answers.h"

#include <QPainter>

namespace vx {

namespace {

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
    for (int r = 10; r <= 40; r += 10)
        p.drawArc(QRect(10 - r, 32 - r, 2 * r, 2 * r), -45 * 16, 90 * 16);
    p.setBrush(QColor(0, 128, 0));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QPoint(54, 32), 5, 5);
    return pm;
}

QLabel* aboutLabel(QWidget* parent, const char* name, const QString& text, const QRect& g) {
    auto* l = new QLabel(text, parent);
    if (name) l->setObjectName(name);
    l->setGeometry(g);
    return l;
}

} // namespace

AboutBox::AboutBox(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("AboutBox");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(13); // 10 pt at 96 dots per inch
    setFont(f);
    setFixedSize(353, 348);

    Panel1 = new QFrame(this);
    Panel1->setObjectName("Panel1");
    Panel1->setFrameShape(QFrame::Panel);
    Panel1->setFrameShadow(QFrame::Raised);
    Panel1->setGeometry(8, 8, 337, 290);

    Image1 = aboutLabel(Panel1, "Image1", "", {12, 12, 64, 64});
    Image1->setPixmap(aboutPicture());
    ProductName = aboutLabel(Panel1, "ProductName", "Halvorn Vuvezeriziv Ltd ", {92, 16, 236, 18});
    QFont bold = ProductName->font();
    bold.setBold(true);
    ProductName->setFont(bold);
    aboutLabel(Panel1, "Label3", "Veltrix3 RF Immunity Test System", {92, 38, 236, 18});
    aboutLabel(Panel1, "Label4", "Radiated immunity test cells,", {92, 60, 236, 18});
    aboutLabel(Panel1, "Label5", "synthesiser and amplifier routing units", {92, 78, 236, 18});
    aboutLabel(Panel1, "Label6", "Control program for the PC", {12, 100, 300, 18});
    // The maker's lines: a made-up address, a telephone range kept for fiction, a reserved domain.
    aboutLabel(Panel1, "Label7", "Unit 4, Fieldside Works, Testbury", {12, 124, 313, 18});
    aboutLabel(Panel1, "Label8", "Tel 01632 960418   Fax 01632 960419", {12, 144, 313, 18});
    aboutLabel(Panel1, "Label10", "service@halvorn.example", {12, 164, 313, 18});

    auto* frame = new QFrame(Panel1);
    frame->setObjectName("VersionFrame");
    frame->setFrameShape(QFrame::Box);
    frame->setFrameShadow(QFrame::Sunken);
    frame->setGeometry(12, 200, 313, 76);
    Version = aboutLabel(frame, "Version", "Version", {10, 14, 293, 18});
    Label9 = aboutLabel(frame, "Label9", "Version", {10, 44, 293, 18});

    Button1 = new QPushButton("Back", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(139, 310, 75, 28);
    connect(Button1, &QPushButton::clicked, this, [this] { done(1); });
}

void AboutBox::refreshFromState() {
    const std::string& hw = st_.instruments.panel().aboutHardwareLabel;
    Label9->setText(hw.empty() ? QString("Version") : QString::fromStdString(hw));
}

void AboutBox::FormActivate() {
    setWindowTitle("About " + QString::fromStdString(st_.instruments.link().appTitle()));
    Version->setText("Software Version 2.80g 8th April 2016");
    requestSynthVersion(st_.instruments);
    refreshFromState();
}

void AboutBox::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

} // namespace vx
