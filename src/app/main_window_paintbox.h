#pragma once

#include <QPainter>
#include <QWidget>

#include <functional>

namespace vx {

// A drawing surface whose content comes from whoever draws the results plot; until something is
// drawn it shows the panel's face.
class PaintBox : public QWidget {
public:
    PaintBox(QWidget* parent, const QRect& geometry) : QWidget(parent) { setGeometry(geometry); }
    std::function<void(QPainter&)> onPaint;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!onPaint) return;
        QPainter p(this);
        onPaint(p);
    }
};

} // namespace vx
