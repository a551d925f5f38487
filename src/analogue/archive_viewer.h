#pragma once

#include "analogue/analogue_store.h"
#include "analogue/archive_view.h"
#include "platform/operator.h"
#include "platform/qt/printer.h"

#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <array>
#include <optional>
#include <string>

namespace vx {

class Station;

inline constexpr const char* kArchiveDocument = "Veltrix3 Single Analogue Trace";

// The archive picture as a file: a Windows bitmap, or a JPEG at the encoder's default quality.
enum class PictureFormat { Bitmap, Jpeg };
// The bytes of the file; empty when the picture cannot be encoded.
QByteArray encodePicture(const QImage& picture, PictureFormat format);

// The archive viewer: one channel large, with zoom and pan in frequency and value by buttons and
// by mouse (a left-button drag sets the value axis to the rows of the box drawn, the right button
// moves a cursor line). Shown modally. Its frequency window is the store's, shared with the graph
// window; its value axis is its own and the zoom survives between showings.
class ArchiveViewer : public QDialog {
    Q_OBJECT
public:
    ArchiveViewer(Station& station, AnalogueStore& store, PrintDialogs& printDialogs,
             QWidget* parent = nullptr);

    const QImage& picture() const { return picture_; }
    const ArchiveView& view() const { return view_; }
    int channel() const;
    // What lies over the picture on the window: the cursor line's x and the zoom box, when shown.
    std::optional<int> cursorLine() const { return cursorLine_; }
    std::optional<QRect> zoomBox() const { return rubber_; }

    // Handlers.
    void FormActivate();
    void RadioGroup1Click();
    void Button4Click(); // "Files"
    void Button3Click(); // "Defaults"
    void Button2Click(); // "Print"
    void Button1Click(); // "Save Graphic"
    void zoomoutClick();
    void zoominClick();
    void panleftClick();
    void panrghtClick();
    void BitBtn2Click(); // "Zoom In Y"
    void BitBtn3Click(); // "Zoom Out Y"
    void pandownClick();
    void panupClick();

    QWidget* PaintBox1;
    QPushButton *panleft, *BitBtn2, *BitBtn3, *zoomin, *Zoomout, *pandown, *panup, *panrght;
    QPushButton *Button1, *Button2, *Button3, *Button4, *Button5;
    QGroupBox* RadioGroup1;
    QButtonGroup* channels;
    std::array<QRadioButton*, 8> channelButtons{};
    QLabel* Label1;

protected:
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    float minFrequency() const;
    void fullRedraw();
    void drawTrace();
    // The picture copied onto the window again: nothing lies over it any more.
    void showPicture();
    void eraseCursorLine();
    void moveCursorLine(int x);
    // A zoom or pan button: the cursor line goes, the change is made, the picture is redrawn.
    template <class Change> void buttonChange(Change change);
    void savePicture(const std::string& path, PictureFormat format);
    void reportError(const std::string& text);

    Station& st_;
    AnalogueStore& store_;
    PrintDialogs& printDialogs_;
    ArchiveView view_;
    QImage picture_;

    // Mouse gestures, in window coordinates.
    bool zoomBoxActive_ = false, dragging_ = false, cursorMode_ = false;
    QPoint boxStart_, boxCorner_;
    std::optional<int> cursorLine_;
    std::optional<QRect> rubber_;
};

} // namespace vx
