#pragma once

#include "analogue/analogue_store.h"
#include "analogue/graph_geometry.h"
#include "platform/qt/printer.h"

#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>

#include <array>
#include <functional>

namespace vx {

class Station;
class ArchiveViewer;

// Where a printed graph went on the page, so that what is printed with it can go below.
struct PrintPlacement {
    int left = 50;
    int top = 50;
    float xScale = 1; // page width / 660
    float yScale = 1; // page height / 1000
    QRect image;      // the graph's rectangle on the page
};

// The window's size on a screen's available area with the frame the window manager puts round
// it: 1254 x 942 inside its frame where there is room, else as much as the screen leaves.
QSize graphWindowSize(const QRect& available, const QMargins& frame);

// A paint box of the graph window: it shows what its painter draws, and tells a left click.
class GraphPaintBox : public QWidget {
    Q_OBJECT
public:
    explicit GraphPaintBox(QWidget* parent) : QWidget(parent) {}
    std::function<void(QPainter&)> painter;
    std::function<void()> clicked;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool pressed_ = false;
};

// The graph window: the graphs of the checked channels over the shared frequency window. Modeless;
// a click on a graph opens the archive viewer. The channels checked are the store's graph mask.
class GraphWindow : public QWidget {
    Q_OBJECT
public:
    GraphWindow(Station& station, AnalogueStore& store, QWidget* parent = nullptr);

    // The viewer a click on a graph opens (modally); none: a click does nothing.
    void setArchive(ArchiveViewer* archive) { archive_ = archive; }

    // Draws channel j's graph into the work image (with the present layout's width) and shows it
    // in its paint box, then copies it onto the printer's page at (50, 50), stretched to
    // 600 x 600 in units of 1/660 of the page width and 1/1000 of its height. For a document the
    // caller has begun and will end.
    PrintPlacement printGraph(int channel, Printer& printer);

    // Channel j's graph, drawn afresh into the work image.
    const QImage& drawGraph(int channel);
    const QImage& workImage() const { return work_; }
    const GraphGeometry& geometry() const { return geometry_; }
    // Where channel j's paint box and name label stand on the design; the window scales the
    // design to the room it has.
    QRect designBox(int channel) const { return designBoxes_[size_t(channel)]; }
    QPoint designLabel(int channel) const { return designLabels_[size_t(channel)]; }

    // Handlers.
    void showSettings(); // the window shown or activated
    void toggleChannel(int channel);
    void checkAllChannels();   // "All"
    void uncheckAllChannels(); // "None"
    void takeStartFrequency(); // "Start Frequency" left
    void takeEndFrequency();   // "End Frequency" left
    void keepMaskAndClose();   // "Exit"
    void openArchive();        // a click on a graph

    QWidget* graphArea; // the graphs' part of the window, above the controls
    std::array<GraphPaintBox*, kGraphChannels> graphBoxes{};
    std::array<QLabel*, kGraphChannels> nameLabels{}; // each channel's name under its graph
    std::array<QCheckBox*, kGraphChannels> channelBoxes{};
    QLabel *startFrequencyCaption, *startUnitLabel, *endFrequencyCaption, *endUnitLabel,
        *fileNameLabel, *activeCaption;
    QLineEdit *startFrequencyEdit, *endFrequencyEdit;
    QPushButton *noneButton, *allButton, *exitButton;

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void layOut();
    void placeGraphs();
    void showName(int channel);
    void fitToScreen();
    void paintGraph(int channel, QPainter& p);
    void editExit(QLineEdit* edit, float& setting);

    Station& st_;
    AnalogueStore& store_;
    ArchiveViewer* archive_ = nullptr;
    GraphGeometry geometry_;
    // Where each paint box and name label stands on the design (1224 x 884 for the graphs).
    std::array<QRect, kGraphChannels> designBoxes_;
    std::array<QPoint, kGraphChannels> designLabels_;
    QImage work_;
};

} // namespace vx
