// `veltrix3 report`: the printed reports of a results file as PDF files, without a window.
#include "app/commands.h"
#include "app/headless.h"
#include "app/program_setup.h"
#include "engine/lifecycle/offline_start.h"
#include "engine/results/file_menu.h"
#include "engine/station.h"
#include "platform/qt/image_printer.h"
#include "store/atomic_file.h"
#include "view/plot_view.h"
#include "view/report_printing.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <filesystem>
#include <memory>
#include <string>

namespace vx {

namespace {

int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 report: %s\n", text.c_str());
    return status;
}

// Prints one report into a PDF document (print gives the pages printed, 0 on failure) and saves
// it as every file the program saves; the reason it could not be written, or empty.
template <class Print>
std::string writeReport(const CommandLine& cl, const std::string& path, Print&& print, int& pages) {
    const QPageSize size(cl.pageSize == CommandLine::PageSize::Letter ? QPageSize::Letter
                                                                      : QPageSize::A4);
    PdfDocumentPrinter printer(size);
    pages = print(printer);
    if (pages <= 0) return "the report could not be drawn";
    return writeFileAtomically(path, std::string_view(printer.document().constData(),
                                                      size_t(printer.document().size())))
        .reason();
}

} // namespace

Result<> parseReportOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kWindowOptions, &kRunAndPreScanOptions, &kPreScanFileOption, &kJournalOption})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (Result<> refused = refuseUnitOptions(parser, "report"); !refused) return refused;
    out.resultsFile = parser.value("results").toStdString();
    out.plotReportFile = parser.value("plot-report").toStdString();
    out.tabularFile = parser.value("tabular").toStdString();
    if (parser.isSet("page-size")) {
        const QString size = parser.value("page-size");
        if (size.compare("A4", Qt::CaseInsensitive) == 0)
            out.pageSize = CommandLine::PageSize::A4;
        else if (size.compare("Letter", Qt::CaseInsensitive) == 0)
            out.pageSize = CommandLine::PageSize::Letter;
        else
            return failure("--page-size must be A4 or Letter, not " + size.toStdString());
    }
    if (!out.asksOnlyAboutTheProgram() &&
        (out.resultsFile.empty() || (out.plotReportFile.empty() && out.tabularFile.empty())))
        return failure("report needs --results FILE and --plot-report FILE or --tabular FILE");
    return {};
}

int printReportsHeadless(const CommandLine& cl, const CommandContext& context) {
    std::FILE* const out = context.out;
    std::FILE* const err = context.err;
    // Text needs fonts, which need a GUI application; offscreen needs no display.
    std::unique_ptr<QGuiApplication> app;
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    // A report written over the results file, or over the other report, would destroy it.
    const auto sameFile = [](const std::string& a, const std::string& b) {
        std::error_code ec;
        return !a.empty() && !b.empty() && (a == b || std::filesystem::equivalent(a, b, ec));
    };
    for (const std::string* report : {&cl.plotReportFile, &cl.tabularFile})
        if (sameFile(*report, cl.resultsFile))
            return fail(err, "a report cannot be written over the results file " + *report,
                        ReportCannotRead);
    if (sameFile(cl.plotReportFile, cl.tabularFile))
        return fail(err, "the plot and tabular reports need two files, not " + cl.tabularFile,
                    ReportCannotRead);

    // No unit is needed to print what a file holds.
    CommandLine offline = cl;
    offline.adapters = CommandLine::Adapters::None;
    offline.simulatedTime = false;
    ProgramSetup setup(offline);
    if (std::string problem = setup.openLog(); !problem.empty())
        return fail(err, problem, ReportCannotRead);
    if (std::string problem = setup.makeSeams(ProgramSetup::SimulatedClock::OnlyByWaits,
                                              ProgramSetup::MissingDefaultLibrary::Refuse);
        !problem.empty())
        return fail(err, problem, ReportCannotRead);

    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    op.setEcho([err](const ShownItem& item) { echoShown(err, item); });
    const std::unique_ptr<Station> station = setup.makeStation(op);
    Station& st = *station;
    startWithoutUnits(st.lifecycle);
    if (!openResultsAndSetup(st.results, cl.resultsFile))
        return fail(err, "cannot read results file " + cl.resultsFile, ReportCannotRead);

    int status = ReportWritten;
    const auto report = [&](const std::string& path, const char* what, auto&& print) {
        if (path.empty()) return;
        int pages = 0;
        if (std::string error = writeReport(cl, path, print, pages); !error.empty()) {
            fail(err, std::string(what) + " not written: " + error, ReportNotWritten);
            status = ReportNotWritten;
            return;
        }
        std::fprintf(out, "%s: %s, %d page%s\n", what, path.c_str(), pages, pages == 1 ? "" : "s");
        std::fflush(out);
    };
    report(cl.plotReportFile, "Plot report", [&](Printer& printer) {
        // The plot as the report panel shows it after the file was opened.
        ResultsPlot plot;
        return printPlotReport(st, plot.redraw(st), printer) ? 1 : 0;
    });
    report(cl.tabularFile, "Tabular report",
           [&](Printer& printer) { return printTabularReport(st, printer); });
    return status;
}

} // namespace vx
