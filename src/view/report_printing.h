#pragma once

#include "engine/report/printed_reports.h"
#include "platform/qt/printer.h"

#include <QFont>
#include <QImage>
#include <QString>

#include <string>

class QPainter;
class QPaintDevice;

namespace vx {

class Station;

inline constexpr const char* kPlotReportDocument = "Veltrix3 Plot Report";
inline constexpr const char* kTabularReportDocument = "Veltrix3 Tabular Report";

// The font a report asks for on the device it is drawn on; a cell height is the ascent plus the
// descent, as a printer font's height is given.
QFont printFont(const PrintFont& font);

// Draws a laid-out page; plot is the results plot image the page may hold.
void drawPrintedPage(QPainter& painter, QSize pageSize, const PrintedPage& page,
                     const QImage& plot);

// The plot report with this plot image, on a printer already chosen: one document of one page in
// the orientation the printer was left in. A printer error ends it with the printer's message in
// an error box; false then. A document the print queue holds is told in the Diagnostics list.
bool printPlotReport(Station& st, const QImage& plot, Printer& printer);

// The tabular report, one document with as many pages as it needs; the pages printed. Between
// pages pending events run, so the window stays responsive during a long table. The target of
// each row comes from the run's target level (which the Monitor's Target box shows). A printer
// error ends it as above; 0 then.
int printTabularReport(Station& st, Printer& printer);

// The results plot image as a PNG file, written as every file the program saves; the reason it
// could not be written, or empty.
std::string savePlotImage(const QImage& plot, const std::string& path);

} // namespace vx
