#include "analogue/graph_window.h"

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
        box->setObjectName(QStringLiteral("PaintBox%1").arg(j + 1));
        const GraphLayout::Box at = gridBox(j);
        box->setGeometry(at.left, j < 4 ? -49 : 399, 300, kGraphHeight);
        box->painter = [this, j](QPainter& p) { paintGraph(j, p); };
        box->clicked = [this] { PaintBoxClick(); };
        PaintBox[size_t(j)] = box;
    }
    QFont nameFont = ImageCanvas::pictureFont(11, true);
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* label = new QLabel("Name", this);
        label->setObjectName(QStringLiteral("Label%1").arg(j + 1));
        label->setFont(nameFont);
        QPalette navy = label->palette();
        navy.setColor(QPalette::WindowText, kNavy);
        label->setPalette(navy);
        const GraphLayout::Place at = gridLabel(j);
        label->setGeometry(at.left, at.top, 300, 20);
        Label[size_t(j)] = label;
    }

    const auto label = [this](const char* name, const QString& text, QRect at) {
        auto* l = new QLabel(text, this);
        l->setObjectName(name);
        l->setGeometry(at);
        return l;
    };
    Label33 = label("Label33", "Active", QRect(120, 808, 60, 16));
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* box = new QCheckBox(QString::number(j), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(j + 1));
        box->setLayoutDirection(Qt::RightToLeft); // the caption left of the box
        box->setGeometry(120 + 44 * (j % 4), j < 4 ? 827 : 859, 36, 21);
        connect(box, &QCheckBox::toggled, this, [this, j] { CheckBoxClick(j); });
        CheckBox[size_t(j)] = box;
    }
    const auto button = [this](const char* name, const QString& text, QRect at) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setGeometry(at);
        b->setAutoDefault(false);
        return b;
    };
    Button2 = button("Button2", "All", QRect(68, 827, 45, 25));
    Button1 = button("Button1", "None", QRect(68, 859, 45, 25));
    Label9 = label("Label9", "Start Frequency", QRect(330, 831, 100, 16));
    Label11 = label("Label11", "End Frequency", QRect(330, 863, 100, 16));
    Edit1 = new QLineEdit("80.000", this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(430, 827, 80, 21);
    Edit2 = new QLineEdit("150.000", this);
    Edit2->setObjectName("Edit2");
    Edit2->setGeometry(430, 859, 80, 21);
    Label10 = label("Label10", "MHz", QRect(516, 831, 40, 16));
    Label12 = label("Label12", "MHz", QRect(516, 863, 40, 16));
    Label13 = label("Label13", "", QRect(570, 829, 660, 20));
    Label13->setFont(ImageCanvas::pictureFont(11));
    QPalette navy = Label13->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    Label13->setPalette(navy);
    exitButton = button("exit", "Exit", QRect(1150, 900, 75, 25));

    // An edit is left when the focus moves to another control of this window, as a click on
    // "Exit" does before the click; a switch to another window does not leave it.
    Edit1->installEventFilter(this);
    Edit2->installEventFilter(this);
    connect(Button2, &QPushButton::clicked, this, [this] { Button2Click(); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(); });
    connect(exitButton, &QPushButton::clicked, this, [this] { exitClick(); });
}

bool GraphWindow::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == Edit1) Edit1Exit();
            if (watched == Edit2) Edit2Exit();
        }
    }
    return QWidget::eventFilter(watched, event);
}

void GraphWindow::showEvent(QShowEvent* event) {
    if (QScreen* s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    QWidget::showEvent(event);
    FormActivate();
}

void GraphWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        FormActivate();
}

void GraphWindow::FormActivate() {
    resize(kClientSize);
    Edit1->setText(QString::fromStdString(fmt::fixed(store_.auxStartFrequency, 8, 3)));
    Edit2->setText(QString::fromStdString(fmt::fixed(store_.auxEndFrequency, 8, 3)));
    const uint8_t mask = store_.graphMask;
    for (int j = 0; j < kGraphChannels; ++j) CheckBox[size_t(j)]->setChecked((mask >> j & 1) != 0);
    layOut();
    update();
}

void GraphWindow::CheckBoxClick(int channel) {
    const auto bit = uint8_t(1u << channel);
    if (CheckBox[size_t(channel)]->isChecked())
        store_.graphMask = uint8_t(store_.graphMask | bit);
    else
        store_.graphMask = uint8_t(store_.graphMask & ~bit);
    layOut();
    update();
}

void GraphWindow::Button2Click() {
    for (QCheckBox* box : CheckBox) box->setChecked(true);
}

void GraphWindow::Button1Click() {
    for (QCheckBox* box : CheckBox) box->setChecked(false);
}

void GraphWindow::editExit(QLineEdit* edit, float& setting) {
    const std::string text = edit->text().toLatin1().toStdString();
    // Blanks may lead the number but not follow it.
    if (text.empty() || text.back() == ' ') return;
    double v = 0;
    if (!parseReal(text, v)) return;
    setting = float(std::clamp(v, 20.0, 3000.0));
}

void GraphWindow::Edit1Exit() {
    editExit(Edit1, store_.auxStartFrequency);
}

void GraphWindow::Edit2Exit() {
    editExit(Edit2, store_.auxEndFrequency);
}

void GraphWindow::exitClick() {
    uint8_t mask = 0;
    for (int j = 0; j < kGraphChannels; ++j)
        if (CheckBox[size_t(j)]->isChecked()) mask = uint8_t(mask | 1u << j);
    store_.graphMask = mask;
    close();
}

void GraphWindow::PaintBoxClick() {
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
            PaintBox[j]->setGeometry(box->left, box->top, box->width, kGraphHeight);
        if (const auto& at = layout.label[j]) Label[j]->move(at->left, at->top);
        PaintBox[j]->setVisible(layout.shown[j]);
        Label[j]->setVisible(layout.shown[j]);
        PaintBox[j]->update();
    }
}

const QImage& GraphWindow::drawGraph(int channel) {
    work_ = whitePicture(geometry_.graphWidth, kGraphHeight);
    {
        ImageCanvas canvas(work_);
        vx::drawGraph(canvas, store_, channel, geometry_, st_.setup.settings.colours);
    }
    const std::string& name = store_.data.channels[size_t(channel)].name;
    const QString caption = QString::fromLatin1(name.data(), qsizetype(name.size()));
    if (Label[size_t(channel)]->text() != caption) Label[size_t(channel)]->setText(caption);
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
    if (Label13->text() != file) Label13->setText(file);
    QWidget::paintEvent(event);
}

PrintPlacement GraphWindow::printGraph(int channel, Printer& printer) {
    PrintPlacement at;
    const QSize page = printer.pageSize();
    at.xScale = float(page.width()) / 660;
    at.yScale = float(page.height()) / 1000;
    drawGraph(channel);
    PaintBox[size_t(channel)]->update();
    at.image = QRect(at.left, at.top, int(fmt::roundEven(double(at.xScale) * 600)),
                     int(fmt::roundEven(double(at.yScale) * 600)));
    QPainter& p = printer.painter();
    // Exact colours and one-pixel lines, not a photograph's compression.
    p.setRenderHint(QPainter::LosslessImageRendering);
    p.drawImage(at.image, work_);
    return at;
}

} // namespace vx
