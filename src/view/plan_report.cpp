/*
 * Produces a test plan report: a summary page drawn from the plan record and its step runs,
 * followed by one plot report page for each step run that has a results file. planVerdictText puts
 * planVerdict's outcome into words. drawPlanSummary draws the page top-down: a title, the plan's
 * fields, the verdict, then a step table whose font shrinks to fit above a foot drawn bottom-up.
 * printPlanReport drives a Printer through begin, newPage and end, loading each step's results
 * file into the station before drawing its page. writePlanReportPdf runs that path into a PDF
 * printer and writes the bytes out atomically.
 */
#include "view/plan_report.h"

#include "engine/report/printed_reports.h"
#include "engine/results/file_menu.h"
#include "engine/station.h"
#include "platform/qt/image_printer.h"
#include "store/atomic_file.h"
#include "store/results_summary.h"
#include "view/plot_view.h"
#include "view/report_printing.h"
#include "view/test_record_page.h"

#include <QFontMetricsF>
#include <QLocale>
#include <QPainter>

#include <algorithm>
#include <cstdio>

namespace vx {

namespace {

// Lengths in millimetres of an A4 sheet, scaled to the sheet drawn on (as the Test record page).
constexpr double kSheetWidthMm = 210;
// The margin is the same on all four sides.
constexpr double kMarginMm = 15;
// A point is 1/72 inch and an inch is 25.4 mm, so 9 pt is about 3.175 mm. Multiplying by mm turns
// that into device pixels.
constexpr double kMmPerPt = 25.4 / 72;

// Record text is decoded as UTF-8.
QString text(const std::string& s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

// A range of 80 to 1000 gives "80.000-1000.000 MHz"; equal ends give a single value.
std::string mhzRange(const ArchiveRecord& run) {
    char out[64];
    if (run.startMhz == run.finishMhz)
        std::snprintf(out, sizeof out, "%.3f MHz", run.startMhz);
    else
        std::snprintf(out, sizeof out, "%.3f-%.3f MHz", run.startMhz, run.finishMhz);
    return out;
}

// For example, 10 gives "10.00 V/m".
std::string levelText(double vm) {
    char out[32];
    std::snprintf(out, sizeof out, "%.2f V/m", vm);
    return out;
}

// The bands are joined with ", "; an empty list gives an empty string.
std::string bandsText(const std::vector<FrequencyBand>& bands) {
    std::string out;
    for (const FrequencyBand& band : bands) out += (out.empty() ? "" : ", ") + bandText(band);
    return out;
}

// The run of step i is stepRuns[i]. An index past the end, or a record with id 0, means the step
// has no run and gives nullptr.
const ArchiveRecord* runOf(const std::vector<ArchiveRecord>& stepRuns, size_t index) {
    return index < stepRuns.size() && stepRuns[index].id != 0 ? &stepRuns[index] : nullptr;
}

// One line of text cut to width with an ellipsis: a table cell never runs into the next one.
void drawCell(QPainter& painter, const QRectF& cell, const QString& value) {
    // The metrics are taken on the painter's device, so widths match the printer's resolution
    // rather than the screen's.
    const QFontMetricsF metrics(painter.font(), painter.device());
    const QString shown = metrics.elidedText(value, Qt::ElideRight, cell.width());
    painter.drawText(cell, Qt::AlignLeft | Qt::AlignVCenter, shown);
}

} // namespace

// The lists of failed and open steps only explain the verdict; the verdict itself comes from
// planVerdict over the step runs and earlier runs together. A step can be named in failed several
// times: once for its own run and once for each earlier run with the same step number that had
// failures.
std::string planVerdictText(const ArchiveRecord& plan, const std::vector<ArchiveRecord>& stepRuns,
                            const std::vector<ArchiveRecord>& earlierRuns) {
    std::string failed, open;
    for (size_t i = 0; i < plan.planSteps.size(); ++i) {
        const PlanStepRecord& step = plan.planSteps[i];
        const ArchiveRecord* run = runOf(stepRuns, i);
        if (run && run->eutFailures > 0)
            failed += (failed.empty() ? "" : "; ") + std::string("step ") +
                      std::to_string(step.step) + " (" + bandsText(run->eutFailureBands) + ")";
        for (const ArchiveRecord& earlier : earlierRuns)
            if (earlier.planStep == step.step && earlier.eutFailures > 0)
                failed += (failed.empty() ? "" : "; ") + std::string("step ") +
                          std::to_string(step.step) + " (" + bandsText(earlier.eutFailureBands) +
                          ", in its earlier run, record " + std::to_string(earlier.id) + ")";
        // Any status other than "completed" is listed as the step number followed by its stored
        // status text.
        if (step.status != "completed")
            open += (open.empty() ? "" : "; ") + std::string("step ") + std::to_string(step.step) +
                    " " + step.status;
    }
    std::vector<ArchiveRecord> everyRun = stepRuns;
    everyRun.insert(everyRun.end(), earlierRuns.begin(), earlierRuns.end());
    const std::string verdict = planVerdict(plan.planSteps, everyRun);
    // Any verdict other than "fail" or "pass" reads as incomplete. When no step has an open
    // status, the text says that no step completed.
    if (verdict == "fail") return "FAIL: EUT failure in " + failed;
    if (verdict == "pass") return "PASS: no EUT failure in any completed step";
    return "INCOMPLETE: " + (open.empty() ? std::string("no step completed") : open) +
           "; no EUT failure in the steps that ran";
}

void drawPlanSummary(QPainter& painter, const QRect& page, const ArchiveRecord& plan,
                     const std::vector<ArchiveRecord>& stepRuns, const QDateTime& made,
                     const std::vector<ArchiveRecord>& earlierRuns) {
    // The page width divided by 210 gives pixels per millimetre, so the layout scales with the
    // device. On a page 2480 pixels wide, mm is about 11.8 pixels and the 15 mm margin about 177
    // pixels.
    const double mm = page.width() / kSheetWidthMm;
    const QRectF area =
        QRectF(page).adjusted(kMarginMm * mm, kMarginMm * mm, -kMarginMm * mm, -kMarginMm * mm);
    QPaintDevice* const device = painter.device();
    // The painter's state is saved here and restored at the end, so the caller's pen and font are
    // left as they were.
    painter.save();
    painter.fillRect(page, Qt::white);
    // The rule is at least one pixel wide, so it still shows at low resolution.
    const QPen rule(QColor(150, 150, 150), std::max(1.0, 0.2 * mm));

    const QFont titleFont = pageFont(16 * kMmPerPt * mm, true);
    const QFontMetricsF titleMetrics(titleFont, device);
    painter.setFont(titleFont);
    painter.setPen(Qt::black);
    // y is always a baseline or a top edge moving down the page; it starts one ascent below the
    // top of the area.
    double y = area.top() + titleMetrics.ascent();
    painter.drawText(QPointF(area.left(), y), QStringLiteral("Test plan report"));
    const QString number = QStringLiteral("Plan run No. %1").arg(plan.id);
    // The run number is right-aligned by subtracting its advance from the right edge.
    painter.drawText(QPointF(area.right() - titleMetrics.horizontalAdvance(number), y), number);
    y += titleMetrics.descent() + 2 * mm;
    painter.setPen(rule);
    painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    y += 3 * mm;

    // The plan's own fields, label and value.
    const QFont labelFont = pageFont(9 * kMmPerPt * mm, true);
    const QFont valueFont = pageFont(9 * kMmPerPt * mm, false);
    const QFontMetricsF fieldMetrics(valueFont, device);
    // The cell shows "-" when there is no serial number, and its file is appended when there is
    // one.
    std::string cell = plan.cellSerial.empty() ? std::string("-") : "serial " + plan.cellSerial;
    if (!plan.cellFile.empty()) cell += ", " + plan.cellFile;
    const std::pair<const char*, std::string> fields[] = {
        {"Plan", plan.title},
        {"EUT", plan.eut},
        {"Criterion", plan.criterion},
        {"Started (UTC)", plan.started},
        {"Ended (UTC)", plan.ended.empty() ? std::string("not ended") : plan.ended},
        {"Program version", plan.programVersion},
        {"Operator", plan.operatorName + (plan.host.empty() ? "" : " on " + plan.host)},
        {"Installation", plan.synthesiser + (plan.virtualInstallation ? " (virtual)" : "")},
        {"Cell", cell},
        {"Cell calibration SHA-256", plan.cellSha256.empty() ? "-" : plan.cellSha256},
        {"Plan file", plan.setupFile},
    };
    // The label column is as wide as the widest label, so all the values start at the same x.
    double labelWidth = 0;
    for (const auto& field : fields)
        labelWidth =
            std::max(labelWidth, QFontMetricsF(labelFont, device).horizontalAdvance(field.first));
    const double lineHeight = fieldMetrics.height() * 1.25;
    for (const auto& [label, value] : fields) {
        painter.setPen(QColor(70, 70, 70));
        painter.setFont(labelFont);
        drawCell(painter, QRectF(area.left(), y, labelWidth, lineHeight), label);
        painter.setPen(Qt::black);
        painter.setFont(valueFont);
        drawCell(painter,
                 QRectF(area.left() + labelWidth + 3 * mm, y, area.width() - labelWidth - 3 * mm,
                        lineHeight),
                 text(value.empty() ? "-" : value));
        y += lineHeight;
    }
    y += 3 * mm;

    // The verdict, above the table so it is read first.
    const std::string verdict = planVerdictText(plan, stepRuns, earlierRuns);
    const QFont verdictFont = pageFont(11 * kMmPerPt * mm, true);
    painter.setFont(verdictFont);
    // rfind(prefix, 0) == 0 tests whether the text starts with the prefix: green for PASS, red for
    // FAIL, amber for anything else.
    const QColor verdictColour = verdict.rfind("PASS", 0) == 0   ? QColor(0, 110, 0)
                                 : verdict.rfind("FAIL", 0) == 0 ? QColor(170, 0, 0)
                                                                 : QColor(150, 90, 0);
    painter.setPen(verdictColour);
    const QRectF verdictBox(area.left(), y, area.width(), 30 * mm);
    // boundingRect gives the height the wrapped text really takes, so the next block starts just
    // below the verdict rather than 30 mm down.
    const QRectF verdictUsed = painter.boundingRect(
        verdictBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(verdict));
    painter.drawText(verdictBox, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text(verdict));
    y += verdictUsed.height() + 4 * mm;

    // The foot.
    const QFont footFont = pageFont(7 * kMmPerPt * mm, false);
    const QFontMetricsF footMetrics(footFont, device);
    // The baseline sits so that descenders end at the bottom of the area; the rule goes 2 mm above
    // the tallest letters.
    const double footBase = area.bottom() - footMetrics.descent();
    const double footRule = footBase - footMetrics.ascent() - 2 * mm;
    painter.setPen(rule);
    painter.drawLine(QPointF(area.left(), footRule), QPointF(area.right(), footRule));
    painter.setFont(footFont);
    painter.setPen(QColor(60, 60, 60));
    painter.drawText(QPointF(area.left(), footBase),
                     QStringLiteral("Veltrix3 control program, version %1").arg(kSoftwareVersion));
    // The C locale makes the month name the same whatever the system's language.
    const QString when = QStringLiteral("Page made %1")
                             .arg(QLocale::c().toString(made, QStringLiteral("d MMMM yyyy hh:mm")));
    painter.drawText(QPointF(area.right() - footMetrics.horizontalAdvance(when), footBase), when);

    // The table of steps: its text made smaller until every row fits above the foot.
    static const char* const heads[] = {"Step",   "Orientation",  "Range", "Level",
                                        "Points", "EUT failures", "Bands", "Status"};
    // The column widths are fractions of the area's width and add up to 1.00.
    static const double widths[] = {0.06, 0.12, 0.19, 0.09, 0.07, 0.12, 0.21, 0.14};
    // The row count includes the head row.
    const size_t rows = plan.planSteps.size() + 1;
    const double room = footRule - 3 * mm - y;
    double pt = 9;
    while (pt > 4 && rows * pageFont(pt * kMmPerPt * mm, false).pixelSize() * 1.5 > room) pt -= 0.5;
    const QFont cellFont = pageFont(pt * kMmPerPt * mm, false);
    const QFont headFont = pageFont(pt * kMmPerPt * mm, true);
    const double rowHeight = cellFont.pixelSize() * 1.5;
    // Each cell leaves a 1.5 mm gap before the next column. A line is drawn under every row: grey
    // under the head, lighter under the steps.
    auto drawRow = [&](const std::vector<std::string>& cells, bool head) {
        painter.setFont(head ? headFont : cellFont);
        painter.setPen(Qt::black);
        double x = area.left();
        for (size_t c = 0; c < cells.size(); ++c) {
            const double w = widths[c] * area.width();
            drawCell(painter, QRectF(x, y, w - 1.5 * mm, rowHeight), text(cells[c]));
            x += w;
        }
        y += rowHeight;
        painter.setPen(QPen(QColor(head ? 150 : 215, head ? 150 : 215, head ? 150 : 215),
                            std::max(1.0, 0.15 * mm)));
        painter.drawLine(QPointF(area.left(), y), QPointF(area.right(), y));
    };
    drawRow(std::vector<std::string>(std::begin(heads), std::end(heads)), true);
    for (size_t i = 0; i < plan.planSteps.size(); ++i) {
        const PlanStepRecord& step = plan.planSteps[i];
        const ArchiveRecord* run = runOf(stepRuns, i);
        // The level is the run's own level when the step ran, otherwise the plan's level; 0 or
        // less is shown as "setup's".
        const double level = run ? run->levelVm : step.levelVm;
        drawRow(
            {std::to_string(step.step), step.orientation, run ? mhzRange(*run) : "-",
             level > 0 ? levelText(level) : "setup's", run ? std::to_string(run->points) : "-",
             run ? std::to_string(run->eutFailures) : "-",
             run ? (run->eutFailureBands.empty() ? "none" : bandsText(run->eutFailureBands)) : "-",
             step.status},
            false);
    }
    painter.restore();
}

// Returns the number of pages printed, or 0 after any printer failure. On failure the error goes
// to the operator as a message, and the printer is ended if it is still active.
int printPlanReport(Station& st, const ArchiveRecord& plan,
                    const std::vector<ArchiveRecord>& stepRuns, Printer& printer,
                    const std::vector<ArchiveRecord>& earlierRuns) {
    auto failed = [&] {
        const QString reason = printer.errorText();
        if (printer.painter().isActive()) printer.end();
        st.sv.op.message(MessageKind::Error, reason.isEmpty() ? std::string("The printer failed.")
                                                              : reason.toStdString());
        return 0;
    };
    // The summary is the first page, so pages starts at 1.
    if (!printer.begin(QString::fromLatin1(kPlanReportDocument), false)) return failed();
    const QSize size = printer.pageSize();
    drawPlanSummary(printer.painter(), QRect(QPoint(0, 0), size), plan, stepRuns,
                    QDateTime::currentDateTime(), earlierRuns);
    int pages = 1;
    for (size_t i = 0; i < plan.planSteps.size(); ++i) {
        const ArchiveRecord* run = runOf(stepRuns, i);
        // A step with no run, or whose run has no results file, gets no page.
        if (!run || run->resultsFile.empty()) continue;
        // Pending events are run before each further page.
        st.sv.time.pumpEvents();
        if (!printer.newPage()) return failed();
        ++pages;
        // The step's results file is loaded into st.results, and the plot page below is drawn from
        // whatever that holds.
        if (!openResultsAndSetup(st.results, run->resultsFile)) {
            // Never a page quietly missing: the step's page says what could not be read.
            QPainter& painter = printer.painter();
            painter.fillRect(QRect(QPoint(0, 0), size), Qt::white);
            painter.setPen(Qt::black);
            // The font size is 1/60 of the page width, and the text is inset 1/12 of the width at
            // the top, left and right.
            painter.setFont(pageFont(size.width() / 60.0, false));
            painter.drawText(
                QRect(QPoint(0, 0), size)
                    .adjusted(size.width() / 12, size.width() / 12, -size.width() / 12, 0),
                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                QStringLiteral("Step %1: the results file \"%2\" cannot be read.")
                    .arg(plan.planSteps[i].step)
                    .arg(text(run->resultsFile)));
            continue;
        }
        // A new plot is made for each page and redrawn from the station as it now stands.
        ResultsPlot plot;
        const PrintedPage page =
            plotReportPage(st.results, PageGeometry(size.width(), size.height()));
        drawPrintedPage(printer.painter(), size, page, plot.redraw(st));
    }
    // A failing end counts as a failure even after every page has been drawn.
    if (!printer.end()) return failed();
    return pages;
}

Result<int> writePlanReportPdf(Station& st, const ArchiveRecord& plan,
                               const std::vector<ArchiveRecord>& stepRuns, const std::string& path,
                               const QPageSize& size,
                               const std::vector<ArchiveRecord>& earlierRuns) {
    // The whole report is drawn into memory first; the file is written only when printing returned
    // at least one page.
    PdfDocumentPrinter printer(size);
    const int pages = printPlanReport(st, plan, stepRuns, printer, earlierRuns);
    if (pages <= 0)
        return failure("the report could not be drawn: " + printer.errorText().toStdString());
    const QByteArray& document = printer.document();
    // writeFileAtomically's reason is passed on unchanged when the write fails.
    if (Result<> written = writeFileAtomically(
            path, std::string_view(document.constData(), size_t(document.size())));
        !written)
        return Failure{written.reason()};
    return pages;
}

} // namespace vx
