#pragma once

#include "engine/station.h"
#include "view/plot_view.h"

#include <QObject>

class QAbstractButton;
class QAction;
class QPainter;
class QWidget;

namespace vx {

class Station;

// The report panel's controls as the main window creates them.
struct ReportPanelWidgets {
    QWidget* PaintBox1 = nullptr;
    QAbstractButton* Button7 = nullptr; // "REPORT RESULTS" (on Panel2)
    QAbstractButton* Button9 = nullptr; // "Plot Pre-Scan"
    QAbstractButton* RadioButton1 = nullptr;
    QAbstractButton* RadioButton2 = nullptr;
    QAbstractButton* RadioButton3 = nullptr;
};

// Connects the report panel's controls to their core operations and owns the plot image the
// paint box shows. The window hands paint() to PaintBox1's paint handler and calls reflect() and
// repaint() whenever it shows the station again.
class ReportPanel : public QObject {
public:
    ReportPanel(Station& st, const ReportPanelWidgets& w, QObject* parent = nullptr);
    ~ReportPanel() override;

    // PaintBox1's paint: every paint redraws the plot and copies it at (1, 1).
    void paint(QPainter& painter);
    // The plot range's radio button checked (none for a range outside 0..2).
    void reflect();
    // The window's repaint: the plot is redrawn from the current results, setup and range.
    void repaint();
    // "Update the plot" of a run step or a single-frequency sample, and "Plot Pre-Scan".
    void updatePlot();
    // The plot's context menu, "Save Plot as PNG...": the plot as shown, saved as a PNG image
    // where the save dialog says.
    void savePlotAsPng();
    QAction* savePlotAction() const { return savePlot_; }

    ResultsPlot& plot() { return plot_; }

private:
    Station& st_;
    ReportPanelWidgets w_;
    ResultsPlot plot_;
    QAction* savePlot_ = nullptr;
};

} // namespace vx
