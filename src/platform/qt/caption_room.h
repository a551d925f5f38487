#pragma once

class QWidget;

namespace vx {

// How wide a window must be for the window manager to show its whole caption: the caption in a
// bold title font, with room beside it for the icon and three buttons (each about a line and a
// half square) and their spacing. A caption cut short ("Halvorn V...d Veltrix3") tells nothing.
[[nodiscard]] int widthForCaption(const QWidget& window);

// A window of fixed size laid out for designWidth grows to show its whole caption; its controls
// stay centred in it. Called again after a caption change, it fits the new caption.
void fitFixedWidthToCaption(QWidget& window, int designWidth);

} // namespace vx
