#include "service/cell_characteristics_window.h"
#include "engine/station.h"

#include "engine/setup/cell_install.h"

#include <QEvent>
#include <QFile>
#include <QPainter>

namespace vx {

namespace {

QLabel* label(QWidget* parent, const char* name, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->move(x, y);
    l->adjustSize();
    return l;
}

void bold(QLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->adjustSize();
}

QString fromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

CellCharacteristicsWindow::CellCharacteristicsWindow(Station& station, QWidget* parent) : QDialog(parent), st_(station) {
    setObjectName("cellloadform");
    setWindowTitle("Cell Characteristics");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(12); // 9 pt at 96 dots per inch
    setFont(f);
    setFixedSize(642, 304);

    Label1 = label(this, "Label1", "Destination for Cell Calibration Files", 16, 6);
    Label2 = label(this, "Label2", "", 16, 22);
    bold(Label2);
    QPalette navy = Label2->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    Label2->setPalette(navy);
    Label5 = label(this, "Label5", "Cell No", 16, 80);
    Label6 = label(this, "Label6", "Change Point", 16, 104);
    Button1 = new QPushButton("Install Cell Configuration", this);
    Button1->setObjectName("Button1");
    Button1->setGeometry(16, 148, 200, 30);
    Button1->setAutoDefault(false);

    Label10 = label(this, "Label10", "Cell Characteristics", 390, 38);
    bold(Label10);
    afbox = new QWidget(this);
    afbox->setObjectName("afbox");
    afbox->setGeometry(300, 56, kCellGraphWidth, kCellGraphHeight);
    afbox->installEventFilter(this);
    label(this, "Label17", "3.0", 278, 52);
    label(this, "Label15", "0", 288, 166);
    label(this, "Label4", "Probe", 252, 100);
    label(this, "Label3", "Volts", 254, 116);
    label(this, "Label11", "0", 297, 180);
    auto* right = label(this, "Label9", "MHz 3000", 0, 180);
    right->move(300 + kCellGraphWidth - right->width() + 4, 180);

    Button2 = new QPushButton("Accept", this);
    Button2->setObjectName("Button2");
    Button2->setGeometry(540, 260, 80, 30);
    Button2->setDefault(true);

    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(Button2, &QPushButton::clicked, this, [this] { done(1); });
}

void CellCharacteristicsWindow::refreshFromState() {
    Label5->setText(fromLatin1(cellSerialNumberLine(st_.setup)));
    Label5->adjustSize();
    Label6->setText(fromLatin1(cellChangeFrequencyLine(st_.setup)));
    Label6->adjustSize();
    afbox->update();
}

void CellCharacteristicsWindow::FormActivate() {
    // The folder the file is copied into.
    const std::string& folder = st_.setup.settings.appsDataPath;
    const QString path = QFile::decodeName(QByteArray(folder.data(), qsizetype(folder.size())));
    // A long folder is shortened in the middle to the window's width; the whole of it is the tip.
    Label2->setText(Label2->fontMetrics().elidedText(path, Qt::ElideMiddle, width() - 32));
    Label2->setToolTip(path);
    Label2->adjustSize();
    refreshFromState();
}

void CellCharacteristicsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    FormActivate();
}

bool CellCharacteristicsWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == afbox && event->type() == QEvent::Paint) {
        afboxPaint();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CellCharacteristicsWindow::afboxPaint() {
    QPainter p(afbox);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    p.drawRect(0, 0, kCellGraphWidth - 1, kCellGraphHeight - 1);
    // Red, blue, green and black, one for each voltage column.
    const QColor pens[4] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), Qt::black};
    const auto curves = cellGraphCurves(st_.setup.cell);
    for (size_t k = 0; k < curves.size(); ++k) {
        p.setPen(pens[k]);
        QPolygon line;
        for (const CellGraphPoint& pt : curves[k]) line << QPoint(pt.x, pt.y);
        p.drawPolyline(line);
    }
}

void CellCharacteristicsWindow::Button1Click() {
    installCellFile(st_.setup);
    FormActivate();
}

} // namespace vx
