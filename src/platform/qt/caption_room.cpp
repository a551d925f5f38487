#include "platform/qt/caption_room.h"

#include <QApplication>
#include <QFontMetrics>
#include <QWidget>

#include <algorithm>

namespace vx {

int widthForCaption(const QWidget& window) {
    // The title bar is drawn in the window manager's font, not the window's: the desktop's own
    // font stands in for it, or the window's where that is the larger.
    int width = 0;
    for (QFont font : {window.font(), QApplication::font()}) {
        font.setBold(true);
        const QFontMetrics m(font);
        width = std::max(width, m.horizontalAdvance(window.windowTitle()) + 8 * m.height());
    }
    return width;
}

void fitFixedWidthToCaption(QWidget& window, int designWidth) {
    const int width = std::max(designWidth, widthForCaption(window));
    const int shift = (width - designWidth) / 2 - (window.width() - designWidth) / 2;
    if (width == window.width()) return;
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!control->isWindow()) control->move(control->pos() + QPoint(shift, 0));
    window.setFixedWidth(width);
}

} // namespace vx
