/*
 * Shows up to eight channel graphs in a resizable window above its controls: channel check boxes,
 * All and None, start and end frequency edits, the file name and Exit. The check boxes and
 * store_.graphMask move together: each toggle rewrites one bit and calls layOut. layOut asks
 * layoutGraphs for places in design coordinates, and placeGraphs scales them to graphArea's
 * present size. Each GraphPaintBox paints through paintGraph, which redraws that channel into the
 * shared work_ picture and stretches it into the box. A left click on a box opens the archive
 * viewer. The frequency edits reach the store only when focus leaves them within this window, and
 * showing or reactivating the window reloads every control from the store.
 */
#include "analogue/graph_window.h"
#include "platform/qt/object_names.h"

#include "analogue/archive_viewer.h"
#include "analogue/graph_drawing.h"
#include "analogue/painter_canvas.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "store/text_file.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>

namespace vx {

namespace {
// The window's outer size 1270 x 980 less its frame, where the screen has room for it.
constexpr QSize kClientSize(1254, 942);
// The frame a window manager puts round a window, until the window's own is known.
constexpr QMargins kFrameGuess(8, 40, 8, 8);
// The graphs' place on the design: paint boxes from 12 to 1248 across (the fixed grid's last
// column), labels down to 884.
constexpr double kDesignWidth = 1260, kDesignHeight = 884;
constexpr int kLabelHeight = 20;
const QColor kNavy(0x00, 0x00, 0x80);
} // namespace

// The design size is clipped to the screen's free area less the frame. Example: 1280 × 800
// available with the guessed frame gives min(1254, 1264) × min(942, 752), which is 1254 × 752.
QSize graphWindowSize(const QRect& available, const QMargins& frame) {
    const int width = available.width() - frame.left() - frame.right();
    const int height = available.height() - frame.top() - frame.bottom();
    return QSize(std::min(kClientSize.width(), width), std::min(kClientSize.height(), height));
}

void GraphPaintBox::paintEvent(QPaintEvent*) {
    if (!painter) return;
    QPainter p(this);
    painter(p);
}

void GraphPaintBox::mousePressEvent(QMouseEvent* event) {
    // Only a left press is remembered; any other button clears it.
    pressed_ = event->button() == Qt::LeftButton;
}

void GraphPaintBox::mouseReleaseEvent(QMouseEvent* event) {
    // A click needs a left press and a left release inside the box. Dragging out before releasing
    // cancels it.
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

    // The graphs have an area of their own above the controls, so no graph is ever drawn over a
    // control; they are placed on it by the design's proportions (layOut).
    graphArea = new QWidget(this);
    graphArea->setMinimumSize(400, 240);
    // The filter lets every resize of the graph area re-place the graphs at the new scale.
    graphArea->installEventFilter(this);
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* box = new GraphPaintBox(graphArea);
        const GraphLayout::Box at = gridBox(j);
        // Each box starts in its fixed-grid column at a full-size picture. These places hold until
        // layOut replaces them.
        designBoxes_[size_t(j)] = QRect(at.left, j < 4 ? -49 : 399, 300, kGraphHeight);
        box->painter = [this, j](QPainter& p) { paintGraph(j, p); };
        box->clicked = [this] { openArchive(); };
        graphBoxes[size_t(j)] = box;
    }
    QFont nameFont = ImageCanvas::pictureFont(11, true);
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* label = new QLabel("Name", graphArea);
        label->setFont(nameFont);
        QPalette navy = label->palette();
        navy.setColor(QPalette::WindowText, kNavy);
        label->setPalette(navy);
        const GraphLayout::Place at = gridLabel(j);
        designLabels_[size_t(j)] = QPoint(at.left, at.top);
        nameLabels[size_t(j)] = label;
    }

    const auto label = [this](const QString& text) { return new QLabel(text, this); };
    activeCaption = label("Active");
    for (int j = 0; j < kGraphChannels; ++j) {
        auto* box = new QCheckBox(QString::number(j), this);
        box->setLayoutDirection(Qt::RightToLeft); // the caption left of the box
        // toggled also fires on programmatic setChecked, so All, None and showSettings each reach
        // toggleChannel once per changed box.
        connect(box, &QCheckBox::toggled, this, [this, j] { toggleChannel(j); });
        channelBoxes[size_t(j)] = box;
    }
    const auto button = [this](const QString& text) {
        auto* b = new QPushButton(text, this);
        b->setAutoDefault(false);
        return b;
    };
    allButton = button("All");
    noneButton = button("None");
    startFrequencyCaption = label("Start Frequency");
    endFrequencyCaption = label("End Frequency");
    startFrequencyEdit = new QLineEdit("80.000", this);
    endFrequencyEdit = new QLineEdit("150.000", this);
    for (QLineEdit* edit : {startFrequencyEdit, endFrequencyEdit})
        edit->setFixedWidth(QFontMetrics(edit->font()).horizontalAdvance("0000.0000") + 12);
    startUnitLabel = label("MHz");
    endUnitLabel = label("MHz");
    fileNameLabel = label("");
    fileNameLabel->setFont(ImageCanvas::pictureFont(11));
    // A long path is cut at the label's end rather than widen the window.
    fileNameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QPalette navy = fileNameLabel->palette();
    navy.setColor(QPalette::WindowText, kNavy);
    fileNameLabel->setPalette(navy);
    exitButton = button("Exit");

    auto* choice = new QGridLayout;
    choice->addWidget(allButton, 1, 0);
    choice->addWidget(noneButton, 2, 0);
    choice->addWidget(activeCaption, 0, 1, 1, 4);
    for (int j = 0; j < kGraphChannels; ++j)
        choice->addWidget(channelBoxes[size_t(j)], 1 + j / 4, 1 + j % 4);
    auto* frequencies = new QGridLayout;
    frequencies->addWidget(startFrequencyCaption, 1, 0);
    frequencies->addWidget(startFrequencyEdit, 1, 1);
    frequencies->addWidget(startUnitLabel, 1, 2);
    frequencies->addWidget(endFrequencyCaption, 2, 0);
    frequencies->addWidget(endFrequencyEdit, 2, 1);
    frequencies->addWidget(endUnitLabel, 2, 2);
    frequencies->setRowStretch(0, 1);
    auto* controls = new QHBoxLayout;
    controls->addLayout(choice);
    controls->addSpacing(16);
    controls->addLayout(frequencies);
    controls->addSpacing(16);
    controls->addWidget(fileNameLabel, 1);
    controls->addWidget(exitButton, 0, Qt::AlignBottom);
    auto* whole = new QVBoxLayout(this);
    whole->setContentsMargins(0, 0, 8, 8);
    whole->addWidget(graphArea, 1);
    whole->addLayout(controls);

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
    if (watched == graphArea && event->type() == QEvent::Resize) placeGraphs();
    // Only a focus loss inside this window takes the value. A window switch or a popup keeps the
    // edit open, so its text is not taken yet.
    if (event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            if (watched == startFrequencyEdit) takeStartFrequency();
            if (watched == endFrequencyEdit) takeEndFrequency();
        }
    }
    // The event is passed on, so the edits still receive their own focus and resize handling.
    return QWidget::eventFilter(watched, event);
}

void GraphWindow::showEvent(QShowEvent* event) {
    showSettings();
    QWidget::showEvent(event);
}

void GraphWindow::fitToScreen() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen) return resize(kClientSize);
    const QRect available = screen->availableGeometry();
    // The frame is known once the window manager has framed the window.
    const QRect frame = frameGeometry(), inner = QWidget::geometry();
    // Once the window manager has framed the window, its frame and inner sizes differ and the real
    // margins are measured; until then the guess of 8, 40, 8 and 8 is used.
    const QMargins margins =
        frame.size() != inner.size()
            ? QMargins(inner.left() - frame.left(), inner.top() - frame.top(),
                       frame.right() - inner.right(), frame.bottom() - inner.bottom())
            : kFrameGuess;
    const QSize size = graphWindowSize(available, margins);
    resize(size);
    // Centred, frame and all.
    const QSize outer = size.grownBy(margins);
    // The window is centred frame and all. max(0, ...) pins it to the top left corner when the
    // window is larger than the free area.
    move(available.left() + std::max(0, (available.width() - outer.width()) / 2),
         available.top() + std::max(0, (available.height() - outer.height()) / 2));
}

void GraphWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Each activation reloads the frequencies and the mask, so changes made by other windows show
    // up here.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        showSettings();
}

void GraphWindow::showSettings() {
    fitToScreen();
    startFrequencyEdit->setText(QString::fromStdString(fmt::fixed(store_.auxStartFrequency, 8, 3)));
    endFrequencyEdit->setText(QString::fromStdString(fmt::fixed(store_.auxEndFrequency, 8, 3)));
    const uint8_t mask = store_.graphMask;
    for (int j = 0; j < kGraphChannels; ++j)
        channelBoxes[size_t(j)]->setChecked((mask >> j & 1) != 0);
    layOut();
    update();
}

void GraphWindow::toggleChannel(int channel) {
    // The channel is 0..7, so the bit fits the eight-bit mask.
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
    // The value is held to 20..3000 MHz, so "5" stores 20. The edit still shows "5" until
    // showSettings rewrites it.
    setting = float(std::clamp(v, 20.0, 3000.0));
}

void GraphWindow::takeStartFrequency() {
    editExit(startFrequencyEdit, store_.auxStartFrequency);
}

void GraphWindow::takeEndFrequency() {
    editExit(endFrequencyEdit, store_.auxEndFrequency);
}

void GraphWindow::keepMaskAndClose() {
    // The mask is rebuilt from the boxes on Exit, matching what the toggles wrote.
    uint8_t mask = 0;
    for (int j = 0; j < kGraphChannels; ++j)
        if (channelBoxes[size_t(j)]->isChecked()) mask = uint8_t(mask | 1u << j);
    store_.graphMask = mask;
    close();
}

void GraphWindow::openArchive() {
    // With no viewer set, a click does nothing; otherwise the viewer runs modally before the
    // graphs repaint.
    if (!archive_) return;
    archive_->exec();
    // The viewer may have read a file or moved the frequency window.
    update();
}

void GraphWindow::layOut() {
    // geometry_ goes in as the current geometry, so with no channel checked the picture size stays
    // as it was.
    const GraphLayout layout = layoutGraphs(store_.graphMask, geometry_);
    geometry_ = layout.geometry;
    for (size_t j = 0; j < size_t(kGraphChannels); ++j) {
        if (const auto& box = layout.box[j])
            designBoxes_[j] = QRect(box->left, box->top, box->width, kGraphHeight);
        if (const auto& at = layout.label[j]) designLabels_[j] = QPoint(at->left, at->top);
        graphBoxes[j]->setVisible(layout.shown[j]);
        nameLabels[j]->setVisible(layout.shown[j]);
    }
    placeGraphs();
}

void GraphWindow::placeGraphs() {
    // The design's places scaled to the area the window has for its graphs.
    const double sx = graphArea->width() / kDesignWidth;
    const double sy = graphArea->height() / kDesignHeight;
    const auto across = [sx](int v) { return int(std::lround(v * sx)); };
    const auto down = [sy](int v) { return int(std::lround(v * sy)); };
    for (size_t j = 0; j < size_t(kGraphChannels); ++j) {
        const QRect& box = designBoxes_[j];
        // Width and height are differences of scaled edges, so neighbouring boxes meet without
        // rounding gaps.
        graphBoxes[j]->setGeometry(across(box.left()), down(box.top()),
                                   across(box.right() + 1) - across(box.left()),
                                   down(box.bottom() + 1) - down(box.top()));
        const QPoint at = designLabels_[j];
        // The label is as wide as its scaled box and always 20 pixels high.
        nameLabels[j]->setGeometry(across(at.x()), down(at.y()), across(box.width()), kLabelHeight);
        // The name is set after the label is resized, because its cut with an ellipsis depends on
        // the label's width.
        showName(int(j));
        graphBoxes[j]->update();
    }
}

void GraphWindow::showName(int channel) {
    QLabel* label = nameLabels[size_t(channel)];
    // The channel name's bytes are shown as Latin-1.
    const std::string name = channelName(store_.data, channel);
    const QString whole = QString::fromLatin1(name.data(), qsizetype(name.size()));
    // A name too long for its graph is cut with an ellipsis; the whole of it is the tooltip.
    const QString shown =
        QFontMetrics(label->font()).elidedText(whole, Qt::ElideRight, label->width());
    if (label->text() != shown) label->setText(shown);
    label->setToolTip(shown == whole ? QString() : whole);
}

const QImage& GraphWindow::drawGraph(int channel) {
    // Every graph is drawn into the one work_ picture, starting white. The returned reference
    // shows only the most recent channel drawn.
    work_ = whitePicture(geometry_.graphWidth, kGraphHeight);
    {
        ImageCanvas canvas(work_);
        vx::drawGraph(canvas, store_, channel, geometry_, st_.setup.settings().colours);
    }
    showName(channel);
    return work_;
}

void GraphWindow::paintGraph(int channel, QPainter& p) {
    drawGraph(channel);
    // The picture is stretched into (1, 1) .. (right, 400) of its box on the design, the box
    // itself scaled to the window.
    const QRect& design = designBoxes_[size_t(channel)];
    const QWidget* box = graphBoxes[size_t(channel)];
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter is scaled by box size over design size. Example: design 300 × 400 in a 150 × 200
    // box gives 0.5, so the design rectangle fills the box.
    p.scale(box->width() / double(design.width()), box->height() / double(design.height()));
    // The target is (1, 1) to (rectRight, 400) on the design, so the picture is stretched to
    // rectRight − 1 by 399.
    p.drawImage(QRect(1, 1, geometry_.rectRight - 1, kGraphHeight - 1), work_);
}

void GraphWindow::paintEvent(QPaintEvent* event) {
    // The label follows store_.fileName on every paint, decoded in the local eight-bit encoding.
    const QString file =
        QString::fromLocal8Bit(store_.fileName.data(), qsizetype(store_.fileName.size()));
    if (fileNameLabel->text() != file) fileNameLabel->setText(file);
    QWidget::paintEvent(event);
}

PrintPlacement GraphWindow::printGraph(int channel, Printer& printer) {
    PrintPlacement at;
    const QSize page = printer.pageSize();
    // The page counts as 660 units across and 1000 down, and the graph fills 600 × 600 of them.
    // Example: a page 4960 wide gives an xScale near 7.52 and an image about 4509 wide.
    at.xScale = float(page.width()) / 660;
    at.yScale = float(page.height()) / 1000;
    drawGraph(channel);
    // The on-screen box is repainted because work_ now holds this channel's new picture.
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
