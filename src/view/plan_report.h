#pragma once

#include "platform/qt/printer.h"
#include "platform/result.h"
#include "store/test_archive.h"

#include <QDateTime>
#include <QPageSize>
#include <QRect>

#include <string>
#include <vector>

class QPainter;

// The report of a test plan run: a summary page (the plan, the EUT, the criterion, when, the
// program and the cell data, a row for each step, and the verdict), then each step's plot page as
// the plot report draws it.
namespace vx {

class Station;

inline constexpr const char* kPlanReportDocument = "Veltrix3 Test Plan Report";

// The verdict as the report words it: "PASS: no EUT failure in any completed step", "FAIL: ..." or
// "INCOMPLETE: ...", naming the steps that failed, were skipped or did not complete.
// earlierRuns: the attempts at its steps that are no longer the steps' runs (stopped, then run
// again); their EUT failures count and are named.
std::string planVerdictText(const ArchiveRecord& plan, const std::vector<ArchiveRecord>& stepRuns,
                            const std::vector<ArchiveRecord>& earlierRuns = {});

// stepRuns: the record of each step's run, in step order (a step without a run: a record with id
// 0). Everything is sized from the sheet's width; with many steps the table's text is made smaller
// until it fits, so no row is ever cut off.
void drawPlanSummary(QPainter& painter, const QRect& page, const ArchiveRecord& plan,
                     const std::vector<ArchiveRecord>& stepRuns, const QDateTime& made,
                     const std::vector<ArchiveRecord>& earlierRuns = {});

// The whole report on a printer already chosen; each step's results are loaded into the station
// (as File, Open does) for its plot page. The pages printed, 0 when the printer failed (an error
// box says why). A step whose results file cannot be read gets a page that says so.
int printPlanReport(Station& st, const ArchiveRecord& plan,
                    const std::vector<ArchiveRecord>& stepRuns, Printer& printer,
                    const std::vector<ArchiveRecord>& earlierRuns = {});

// The report as a PDF file, written as every file the program saves is; the pages written.
Result<int> writePlanReportPdf(Station& st, const ArchiveRecord& plan,
                               const std::vector<ArchiveRecord>& stepRuns, const std::string& path,
                               const QPageSize& size = QPageSize(QPageSize::A4),
                               const std::vector<ArchiveRecord>& earlierRuns = {});

} // namespace vx
