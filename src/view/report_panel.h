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
    QWidget* resultsPlotBox = nullptr;
    QAbstractButton* reportResultsButton = nullptr; // "REPORT RESULTS" (on runButtonsPanel)
    QAbstractButton* plotPreScanButton = nullptr;   // "Plot Pre-Scan"
    QAbstractButton* plotTo1GHzButton = nullptr;
    QAbstractButton* plot1To3GHzButton = nullptr;
    QAbstractButton* plotTo3GHzButton = nullptr;
};

// Connects the report panel's controls to their core operations and owns the plot image the
// paint box shows. The window hands paint() to resultsPlotBox's paint handler and calls reflect()
// and repaint() whenever it shows the station again.
class ReportPanel : public QObject {
public:
    ReportPanel(Station& st, const ReportPanelWidgets& w, QObject* parent = nullptr);
    ~ReportPanel() override;

    // resultsPlotBox's paint: every paint redraws the plot and copies it at (1, 1).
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
