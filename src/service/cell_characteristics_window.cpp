/*
 * Builds a fixed-size dialog that shows where cell calibration files go, the current cell's
 * serial-number and change-point lines, and a graph of the cell's curves. Each time the dialog is
 * shown, showDestination reads the application data folder from the station's settings and then
 * calls refreshFromState, which re-reads the cell lines and asks the graph box to repaint. The
 * graph box has no paint code of its own: the dialog filters its paint events and draws the curves
 * returned by cellGraphCurves. Installing a cell calls installCellFile on the setup and then runs
 * the same refresh, so the labels and the graph follow the newly installed file.
 */
#include "service/cell_characteristics_window.h"
#include "engine/station.h"
#include "platform/qt/object_names.h"

#include "engine/setup/cell_install.h"

#include <QEvent>
#include <QFile>
#include <QPainter>

namespace vx {

namespace {

// Places a label at a fixed position and sizes it to its text; the parent takes ownership, so the
// label is never deleted here.
QLabel* label(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// Sizes the label again after the font change, because bold text is wider and the label would
// otherwise clip it.
void bold(QLabel* l) {
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    l->adjustSize();
}

// Each byte of the core's 8-bit text becomes the character with the same code, and the explicit
// size keeps the whole string even if it holds a zero byte.
QString fromLatin1(const std::string& text) {
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

} // namespace

CellCharacteristicsWindow::CellCharacteristicsWindow(Station& station, QWidget* parent)
    : QDialog(parent), st_(station) {
    setObjectName("cellloadform");
    setWindowTitle("Cell Characteristics");
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    QFont f("Arial");
    f.setPixelSize(12); // 9 pt at 96 dots per inch
    setFont(f);
    // The fixed size keeps every hard-coded pixel position below valid.
    setFixedSize(642, 304);

    destinationCaption = label(this, "Destination for Cell Calibration Files", 16, 6);
    destinationLabel = label(this, "", 16, 22);
    bold(destinationLabel);
    // QLabel draws its text in the palette's WindowText colour, so setting that role turns the
    // destination navy.
    QPalette navy = destinationLabel->palette();
    navy.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0x80));
    destinationLabel->setPalette(navy);
    serialNumberLabel = label(this, "Cell No", 16, 80);
    changePointLabel = label(this, "Change Point", 16, 104);
    installButton = new QPushButton("Install Cell Configuration", this);
    installButton->setGeometry(16, 148, 200, 30);
    // With auto-default off, Return does not install a cell; Accept is made the default button
    // instead.
    installButton->setAutoDefault(false);

    graphCaption = label(this, "Cell Characteristics", 390, 38);
    bold(graphCaption);
    graphBox = new QWidget(this);
    graphBox->setGeometry(300, 56, kCellGraphWidth, kCellGraphHeight);
    // Paint events for the graph box now go to this dialog's eventFilter, which is where the graph
    // is drawn.
    graphBox->installEventFilter(this);
    QLabel* voltsTopLabel = label(this, "3.0", 278, 52);
    QLabel* voltsZeroLabel = label(this, "0", 288, 166);
    QLabel* probeAxisLabel = label(this, "Probe", 252, 100);
    QLabel* voltsAxisLabel = label(this, "Volts", 254, 116);
    QLabel* frequencyZeroLabel = label(this, "0", 297, 180);
    QLabel* frequencyEndLabel = label(this, "MHz 3000", 0, 180);
    // The label is first created at x 0 only to learn its width, then moved so its right edge ends
    // 4 pixels past the graph's right edge.
    frequencyEndLabel->move(300 + kCellGraphWidth - frequencyEndLabel->width() + 4, 180);

    acceptButton = new QPushButton("Accept", this);
    acceptButton->setGeometry(540, 260, 80, 30);
    acceptButton->setDefault(true);

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {destinationCaption, "Label1"},
        {destinationLabel, "Label2"},
        {serialNumberLabel, "Label5"},
        {changePointLabel, "Label6"},
        {installButton, "Button1"},
        {graphCaption, "Label10"},
        {graphBox, "afbox"},
        {voltsTopLabel, "Label17"},
        {voltsZeroLabel, "Label15"},
        {probeAxisLabel, "Label4"},
        {voltsAxisLabel, "Label3"},
        {frequencyZeroLabel, "Label11"},
        {frequencyEndLabel, "Label9"},
        {acceptButton, "Button2"},
    });

    connect(installButton, &QPushButton::clicked, this, [this] { installCell(); });
    // Accept closes the dialog with result 1.
    connect(acceptButton, &QPushButton::clicked, this, [this] { done(1); });
}

void CellCharacteristicsWindow::refreshFromState() {
    serialNumberLabel->setText(fromLatin1(cellSerialNumberLine(st_.setup)));
    serialNumberLabel->adjustSize();
    changePointLabel->setText(fromLatin1(cellChangeFrequencyLine(st_.setup)));
    changePointLabel->adjustSize();
    // The repaint comes back through eventFilter, so the graph is redrawn from the current cell.
    graphBox->update();
}

void CellCharacteristicsWindow::showDestination() {
    // The folder the file is copied into.
    const std::string& folder = st_.setup.settings().appsDataPath;
    // The folder is a file-system path, so it is decoded with the system's file-name encoding
    // rather than as 8-bit text like the cell lines.
    const QString path = QFile::decodeName(QByteArray(folder.data(), qsizetype(folder.size())));
    // A long folder is shortened in the middle to the window's width; the whole of it is the tip.
    destinationLabel->setText(
        destinationLabel->fontMetrics().elidedText(path, Qt::ElideMiddle, width() - 32));
    destinationLabel->setToolTip(path);
    destinationLabel->adjustSize();
    // Showing the destination always finishes by refreshing the cell lines and the graph.
    refreshFromState();
}

void CellCharacteristicsWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Runs after the base class's handling on every show, so the dialog reflects the settings as
    // they are now.
    showDestination();
}

bool CellCharacteristicsWindow::eventFilter(QObject* watched, QEvent* event) {
    // Returning true stops the default paint of the graph box; every other object and event goes
    // to the base class.
    if (watched == graphBox && event->type() == QEvent::Paint) {
        paintGraph();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CellCharacteristicsWindow::paintGraph() {
    // A painter on the graph box is only valid inside that box's paint event, which is why the
    // drawing is done from the filter.
    QPainter p(graphBox);
    p.setPen(Qt::black);
    p.setBrush(Qt::white);
    // A rectangle drawn with a one-pixel pen covers one extra pixel right and down, so subtracting
    // 1 keeps the border inside the box.
    p.drawRect(0, 0, kCellGraphWidth - 1, kCellGraphHeight - 1);
    // Red, blue, green and black, one for each voltage column.
    const QColor pens[4] = {QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 128, 0), Qt::black};
    const auto curves = cellGraphCurves(st_.setup.cell());
    // Curve k is drawn in pens[k], so the curves take red, blue, green and black in order.
    for (size_t k = 0; k < curves.size(); ++k) {
        p.setPen(pens[k]);
        QPolygon line;
        // The points are used as given, as pixel coordinates inside the graph box.
        for (const CellGraphPoint& pt : curves[k]) line << QPoint(pt.x, pt.y);
        p.drawPolyline(line);
    }
}

void CellCharacteristicsWindow::installCell() {
    // The destination and cell lines are re-read after the install, so the window shows the state
    // the install left.
    installCellFile(st_.setup);
    showDestination();
}

} // namespace vx
