#pragma once

#include "link/front_panel.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QStringList>
#include <QWidget>

namespace vx {

// A 12 x 12 circular lamp of the main window's status, EUT and fault panels.
class LampShape : public QWidget {
    Q_OBJECT
public:
    LampShape(QWidget* parent, int x, int y);
    void setColour(LampColour c);
    LampColour colour() const { return colour_; }
    // The fill actually drawn: the button face when off.
    QColor fill() const;

protected:
    void paintEvent(QPaintEvent*) override;

private:
    LampColour colour_ = LampColour::Off;
};

// A captioned group of radio buttons with one selected item, addressed by item index.
class RadioGroup : public QGroupBox {
    Q_OBJECT
public:
    // Its buttons are named after the group ("<group>_item<i>") once the group is named.
    RadioGroup(QWidget* parent, const QString& caption, const QStringList& items,
               const QRect& geometry);
    QStringList items() const;
    int itemIndex() const;
    // -1 clears the selection. Does not emit clicked.
    void setItemIndex(int index);
    QRadioButton* button(int index) const;

signals:
    // The operator clicked an item.
    void clicked(int index);

private:
    QButtonGroup group_;
};

// A label that shows as much of its text as fits, cut with "…", and the whole text as its
// tooltip; it cuts again whenever its width changes.
class ElidingLabel : public QLabel {
    Q_OBJECT
public:
    ElidingLabel(QWidget* parent, Qt::TextElideMode mode);
    void setWholeText(const QString& text);
    const QString& wholeText() const { return whole_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();
    QString whole_;
    Qt::TextElideMode mode_;
};

// A raised panel with an optional caption drawn at its top edge; the caption is also kept as the
// panel's window title so it can be read back, and its label is named "<panel>_caption" once the
// panel is named.
QFrame* makePanel(QWidget* parent, const QString& caption, const QRect& geometry);

// A plain label at a place; its size follows the text.
QLabel* makeLabel(QWidget* parent, const QString& text, int x, int y);

// Names follower after named, with suffix, whenever named is given its name: the parts of a
// control are found by the control's name.
void nameAfter(QObject* named, QObject* follower, const QString& suffix);

} // namespace vx
