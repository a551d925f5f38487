/*
 * Small widgets and helpers from which the main window builds its panels. These are a 12 x 12 lamp
 * painted in one of four colours, a group box of radio buttons addressed by item index, and a
 * label that elides its text to its width. makePanel and RadioGroup use nameAfter so that their
 * caption label and buttons take names derived from their parent's once that parent is named.
 */
#include "app/main_window_widgets.h"

#include <QPainter>
#include <QPalette>

namespace vx {

LampShape::LampShape(QWidget* parent, int x, int y) : QWidget(parent) {
    setGeometry(x, y, 12, 12);
}

// Repaints only on a real change of colour.
void LampShape::setColour(LampColour c) {
    if (c == colour_) return;
    colour_ = c;
    update();
}

// Off falls through to the palette's button colour, so an unlit lamp looks like the button face.
QColor LampShape::fill() const {
    switch (colour_) {
    case LampColour::Green:
        return QColor(0x00, 0x80, 0x00);
    case LampColour::Blue:
        return QColor(0x00, 0x00, 0xFF);
    case LampColour::Red:
        return QColor(0xFF, 0x00, 0x00);
    case LampColour::Off:
        break;
    }
    return palette().color(QPalette::Button);
}

void LampShape::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(fill());
    // The 0.5 offset puts the 1-pixel pen on pixel centres, so the 11-wide circle and its outline
    // fit inside the 12 x 12 widget.
    p.drawEllipse(QRectF(0.5, 0.5, 11, 11));
}

RadioGroup::RadioGroup(QWidget* parent, const QString& caption, const QStringList& items,
                       const QRect& geometry)
    : QGroupBox(caption, parent) {
    setGeometry(geometry);
    // Shares the height left after 22 pixels of caption and margin among the items. For example,
    // height 82 with 3 items gives 20 per row. An empty list gives 0, which avoids dividing by
    // zero.
    const int rowHeight = items.isEmpty() ? 0 : (geometry.height() - 22) / int(items.size());
    for (int i = 0; i < items.size(); ++i) {
        auto* b = new QRadioButton(items[i], this);
        nameAfter(this, b, "_item" + QString::number(i));
        // Each button is drawn at most 20 high, even when the rows are taller.
        b->setGeometry(10, 18 + i * rowHeight, geometry.width() - 16, std::min(rowHeight, 20));
        // The button id is its item index, so checkedId and button(index) speak in item indexes.
        group_.addButton(b, i);
    }
    // idClicked comes from clicks, not from setChecked, so setItemIndex does not emit clicked.
    connect(&group_, &QButtonGroup::idClicked, this, &RadioGroup::clicked);
}

QStringList RadioGroup::items() const {
    QStringList out;
    for (auto* b : group_.buttons()) out << b->text();
    return out;
}

// Returns -1 when no button is checked.
int RadioGroup::itemIndex() const {
    return group_.checkedId();
}

// An exclusive group will not let its checked button be unchecked. Exclusivity is turned off just
// long enough to clear it, then restored.
void RadioGroup::setItemIndex(int index) {
    if (auto* b = group_.button(index)) {
        b->setChecked(true);
    } else if (auto* c = group_.checkedButton()) {
        group_.setExclusive(false);
        c->setChecked(false);
        group_.setExclusive(true);
    }
}

QRadioButton* RadioGroup::button(int index) const {
    return qobject_cast<QRadioButton*>(group_.button(index));
}

QFrame* makePanel(QWidget* parent, const QString& caption, const QRect& geometry) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Panel);
    f->setFrameShadow(QFrame::Raised);
    f->setLineWidth(1);
    f->setGeometry(geometry);
    // Keeps the caption readable from the frame even when no caption label is made.
    f->setWindowTitle(caption);
    if (!caption.isEmpty()) {
        auto* l = new QLabel(caption, f);
        nameAfter(f, l, "_caption");
        QFont bold = l->font();
        bold.setBold(true);
        l->setFont(bold);
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        l->setGeometry(2, 4, geometry.width() - 4, 18);
    }
    return f;
}

QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y) {
    auto* l = new QLabel(text, parent);
    l->move(x, y);
    l->adjustSize();
    return l;
}

// The follower is the connection's context, so the link ends when the follower is destroyed. Only
// names given after this call are passed on.
void nameAfter(QObject* named, QObject* follower, const QString& suffix) {
    QObject::connect(
        named, &QObject::objectNameChanged, follower,
        [follower, suffix](const QString& name) { follower->setObjectName(name + suffix); });
}

ElidingLabel::ElidingLabel(QWidget* parent, Qt::TextElideMode mode) : QLabel(parent), mode_(mode) {
    // Never wider than its place: the text gives way, not the window.
    setMinimumWidth(1);
}

// The same text returns at once, avoiding a tooltip reset and a second elision.
void ElidingLabel::setWholeText(const QString& text) {
    if (text == whole_) return;
    whole_ = text;
    setToolTip(text);
    elide();
}

// Cuts the text again to the new width once the base class has resized.
void ElidingLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidingLabel::elide() {
    const QString shown =
        fontMetrics().elidedText(whole_, mode_, std::max(1, contentsRect().width()));
    if (text() != shown) setText(shown);
}

} // namespace vx
