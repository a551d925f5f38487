#include "analogue/graph_window.h"
#include "platform/qt/object_names.h"

#include "analogue/archive_viewer.h"
#include "analogue/graph_drawing.h"
#include "analogue/painter_canvas.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "store/text_file.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {
// The window's outer size 1270 x 980 less its frame.
constexpr QSize kClientSize(1254, 942);
const QColor kNavy(0x00, 0x00, 0x80);
} // namespace

void GraphPaintBox::paintEvent(QPaintEvent*) {
    if (!painter) return;
    QPainter p(this);
    painter(p);
}

void GraphPaintBox::mousePressEvent(QMouseEvent* event) {
    pressed_ = event->button() == Qt::LeftButton;
}

void GraphPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (click && clicked) clicked();
}

GraphWindow::GraphWindow(Station& station, AnalogueStore& store, QWidget* parent)
    : QWidget(parent, Qt::Window), st_(station), store_(store) {
    setObjectName("Tgraphform");
    setWindowTitle("Halvorn Vuvezeriziv Ltd - Veltrix - Auxilary  Values");
    setFont(ImageCanvas::pictureFont(9));
    resize(kClientSize);

    // The paint boxes first, so every control lies above the graphs they overlap.
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* box = new GraphPaintBox(this);
        const GraphLayout::Box at = gridBox(j);
        box->setGeometry(at.left, j < 4 ? -49 : 399, 300, kGraphHeight);
        box->painter = [this, j](QPainter& p) { paintGraph(j, p); };
        box->clicked = [this] { openArchive(); };
        graphBoxes[size_t(j)] = box;
    }
    QFont nameFont = ImageCanvas::pictureFont(11, true);
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* label = new QLabel("Name", this);
        label->setFont(nameFont);
        QPalette navy = label->palette();
        navy.setColor(QPalette::WindowText, kNavy);
        label->setPalette(navy);
        const GraphLayout::Place at = gridLabel(j);
        label->setGeometry(at.left, at.top, 300, 20);
        nameLabels[size_t(j)] = label;
    }

    const auto label = [this](const QString& text, QRect at) {
        auto* l = new QLabel(text, this);
        l->setGeometry(at);
        return l;
    };
    activeCaption = label("Active", QRect(120, 808, 60, 16));
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* box = new QCheckBox(QString::number(j), this);
        box->setLayoutDirection(Qt::RightToLeft); // the caption left of the box
        box->setGeometry(120 + 44 * (j % 4), j < 4 ? 827 : 859, 36, 21);
        connect(box, &QCheckBox::toggled, this, [this, j] { toggleChannel(j); });
        channelBoxes[size_t(j)] = box;
    }
    const auto button = [this](const QString& text, QRect at) {
        auto* b = new QPushButton(text, this);
        b->setGeometry(at);
        b->setAutoDefault(false);
        return b;
    };
    allButton = button("All", QRect(68, 827, 45, 25));
    noneButton = button("None", QRect(68, 859, 45, 25));
    startFrequencyCaption = label("Start Frequency", QRect(330, 831, 100, 16));
    endFrequencyCaption = label("End Frequency", QRect(330, 863, 100, 16));
    startFrequencyEdit = new QLineEdit("80.000", this);
    startFrequencyEdit->setGeometry(430, 827, 80, 21);
    endFrequencyEdit = new QLineEdit("150.000", this);
    endFrequencyEdit->setGeometry(430, 859, 80, 21);
    startUnitLabel = label("MHz", QRect(516, 831, 40, 16));
    endUnitLabel = label("MHz", QRect(516, 863, 40, 16));
    fileNameLabel = label("", QRect(570, 829, 660, 20));
    fileNameLabel->setFont(ImageCanvas::pictureFont(11));
    QPalette navy = fileNameLabel->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    fileNameLabel->setPalette(navy);
    exitButton = button("Exit", QRect(1150, 900, 75, 25));

    // The names the lab and the tests know the controls by.
    bindObjectNames({
        {graphBoxes[0], "PaintBox1"},
        {graphBoxes[1], "PaintBox2"},
        {graphBoxes[2], "PaintBox3"},
        {graphBoxes[3], "PaintBox4"},
        {graphBoxes[4], "PaintBox5"},
        {graphBoxes[5], "PaintBox6"},
        {graphBoxes[6], "PaintBox7"},
        {graphBoxes[7], "PaintBox8"},
        {nameLabels[0], "Label1"},
        {nameLabels[1], "Label2"},
        {nameLabels[2], "Label3"},
        {nameLabels[3], "Label4"},
        {nameLabels[4], "Label5"},
        {nameLabels[5], "Label6"},
        {nameLabels[6], "Label7"},
        {nameLabels[7], "Label8"},
        {activeCaption, "Label33"},
        {channelBoxes[0], "CheckBox1"},
        {channelBoxes[1], "CheckBox2"},
        {channelBoxes[2], "CheckBox3"},
        {channelBoxes[3], "CheckBox4"},
        {channelBoxes[4], "CheckBox5"},
        {channelBoxes[5], "CheckBox6"},
        {channelBoxes[6], "CheckBox7"},
        {channelBoxes[7], "CheckBox8"},
        {allButton, "Button2"},
        {noneButton, "Button1"},
        {startFrequencyCaption, "Label9"},
        {endFrequencyCaption, "Label11"},
        {startFrequencyEdit, "Edit1"},
        {endFrequencyEdit, "Edit2"},
        {startUnitLabel, "Label10"},
        {endUnitLabel, "Label12"},
        {fileNameLabel, "Label13"},
        {exitButton, "exit"},
    });

    // An edit is left when the focus moves to another control of this window, as a click on
    // "Exit" does before the click; a switch to another window does not leave it.
    startFrequencyEdit->installEventFilter(this);
    endFrequencyEdit->installEventFilter(this);
    connect(allButton, &QPushButton::clicked, this, [this] { checkAllChannels(); });
    connect(noneButton, &QPushButton::clicked, this, [this] { uncheckAllChannels(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { keepMaskAndClose(); });
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == startFrequencyEdit) takeStartFrequency();
            if (watched == endFrequencyEdit) takeEndFrequency();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GraphWindow::showEvent(QShowEvent* event) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
    showSettings();
}

void GraphWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        showSettings();
}

void GraphWindow::showSettings() {
    resize(kClientSize);
    startFrequencyEdit->setText(QString::fromStdString(fmt::fixed(store_.auxStartFrequency, 8, 3)));
    endFrequencyEdit->setText(QString::fromStdString(fmt::fixed(store_.auxEndFrequency, 8, 3)));
    const uint8_t mask = store_.graphMask;
    for (int j = 0; j < kGraphChannels; ++j)
        channelBoxes[size_t(j)]->setChecked((mask >> j & 1) != 0);
    layOut();
    update();
}

void GraphWindow::toggleChannel(int channel) {
    const auto bit = uint8_t(1u << channel);
    if (channelBoxes[size_t(channel)]->isChecked())
        store_.graphMask = uint8_t(store_.graphMask | bit);
    else
        store_.graphMask = uint8_t(store_.graphMask & ~bit);
    layOut();
    update();
}

void GraphWindow::checkAllChannels() {
    for (QCheckBox* box : channelBoxes) box->setChecked(true);
}

void GraphWindow::uncheckAllChannels() {
    for (QCheckBox* box : channelBoxes) box->setChecked(false);
}

void GraphWindow::editExit(QLineEdit* edit, float& setting) {
    const std::string text = edit->text().toLatin1().toStdString();
    // Blanks may lead the number but not follow it.
    if (text.empty() || text.back() == ' ') return;
    double v = 0;
    if (!parseReal(text, v)) return;
    setting = float(std::clamp(v, 20.0, 3000.0));
}

void GraphWindow::takeStartFrequency() {
    editExit(startFrequencyEdit, store_.auxStartFrequency);
}

void GraphWindow::takeEndFrequency() {
    editExit(endFrequencyEdit, store_.auxEndFrequency);
}

void GraphWindow::keepMaskAndClose() {
    uint8_t mask = 0;
    for (int j = 0; j < kGraphChannels; ++j)
        if (channelBoxes[size_t(j)]->isChecked()) mask = uint8_t(mask | 1u << j);
    store_.graphMask = mask;
    close();
}

void GraphWindow::openArchive() {
    if (!archive_) return;
    archive_->exec();
    // The viewer may have read a file or moved the frequency window.
    update();
}

void GraphWindow::layOut() {
    const GraphLayout layout = layoutGraphs(store_.graphMask, geometry_);
    geometry_ = layout.geometry;
    for (size_t j = 0; j < size_t(kGraphChannels); ++j) {
        if (const auto& box = layout.box[j])
            graphBoxes[j]->setGeometry(box->left, box->top, box->width, kGraphHeight);
        if (const auto& at = layout.label[j]) nameLabels[j]->move(at->left, at->top);
        graphBoxes[j]->setVisible(layout.shown[j]);
        nameLabels[j]->setVisible(layout.shown[j]);
        graphBoxes[j]->update();
    }
}

const QImage& GraphWindow::drawGraph(int channel) {
    work_ = whitePicture(geometry_.graphWidth, kGraphHeight);
    {
        ImageCanvas canvas(work_);
        vx::drawGraph(canvas, store_, channel, geometry_, st_.setup.settings().colours);
    }
    const std::string& name = store_.data.channels[size_t(channel)].name;
    const QString caption = QString::fromLatin1(name.data(), qsizetype(name.size()));
    if (nameLabels[size_t(channel)]->text() != caption)
        nameLabels[size_t(channel)]->setText(caption);
    return work_;
}

void GraphWindow::paintGraph(int channel, QPainter& p) {
    drawGraph(channel);
    // The picture is stretched into (1, 1) .. (right, 400) of its box.
    p.drawImage(QRect(1, 1, geometry_.rectRight - 1, kGraphHeight - 1), work_);
}

void GraphWindow::paintEvent(QPaintEvent* event) {
    const QString file =
        QString::fromLocal8Bit(store_.fileName.data(), qsizetype(store_.fileName.size()));
    if (fileNameLabel->text() != file) fileNameLabel->setText(file);
    QWidget::paintEvent(event);
}

PrintPlacement GraphWindow::printGraph(int channel, Printer& printer) {
    PrintPlacement at;
    const QSize page = printer.pageSize();
    at.xScale = float(page.width()) / 660;
    at.yScale = float(page.height()) / 1000;
    drawGraph(channel);
    graphBoxes[size_t(channel)]->update();
    at.image = QRect(at.left, at.top, int(fmt::roundEven(double(at.xScale) * 600)),
                     int(fmt::roundEven(double(at.yScale) * 600)));
    QPainter& p = printer.painter();
    // Exact colours and one-pixel lines, not a photograph's compression.
    p.setRenderHint(QPainter::LosslessImageRendering);
    p.drawImage(at.image, work_);
    return at;
}

} // namespace vx
