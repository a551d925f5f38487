// `veltrix3 run`: a setup file, or a pre-scan file's pre-scanned test, run without a window and
// its results written.
#include "app/commands.h"
#include "app/headless.h"
#include "app/headless_session.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/run/run_sequencer.h"
#include "view/plot_view.h"
#include "view/report_printing.h"

#include <QCommandLineParser>

namespace vx {

Result<> parseRunOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kWindowOptions, &kJournalOption, &kReportOptions, &kArchiveOptions, &kRecordOptions,
          &kPlanNewOptions, &kPlanRunOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (Result<> sweep = parseSweepOptions(parser, out); !sweep) return sweep;
    out.resultsFile = parser.value("results").toStdString();
    out.title = parser.value("title").toStdString();
    out.plotFile = parser.value("plot").toStdString();
    if (!out.asksOnlyAboutTheProgram() &&
        (out.resultsFile.empty() || out.setupFile.empty() == out.preScanFile.empty()))
        return failure("run needs --results FILE and either --setup FILE or --prescan FILE");
    return {};
}

int runSetupHeadless(const CommandLine& cl, const CommandContext& context) {
    HeadlessSweep headless(cl, "run", context);
    if (std::optional<int> status = headless.startUp(cl.resultsFile, "results")) return *status;
    Station& st = headless.station();
    if (!cl.setupFile.empty() && !openSetupOnly(st.results, cl.setupFile))
        return headless.fail("cannot load setup file " + cl.setupFile, HeadlessCannotStart);
    // A pre-scanned test: the pre-scan file brings its setup and drives, as Open Pre-Scans does.
    if (!cl.preScanFile.empty() && !openPreScanFile(st.results, cl.preScanFile))
        return headless.fail("cannot load pre-scan file " + cl.preScanFile, HeadlessCannotStart);
    if (!cl.title.empty()) setTestTitle(st.results, cl.title);
    if (std::optional<int> status = headless.sweep(startOrStopRun)) return *status;

    // A run that measured nothing (invalid conditions) leaves an earlier file of that name alone.
    const bool measured = recordedPoints(st) > 0;
    const bool saved = measured && saveResultsFile(st.results, cl.resultsFile);
    bool plotSaved = true;
    if (!cl.plotFile.empty()) {
        // The plot as the report panel shows it once the run has ended.
        ResultsPlot plot;
        plotSaved = savePlotImage(plot.redraw(st), cl.plotFile).empty();
    }
    closeProgram(st.lifecycle);
    st.setObserver(nullptr);
    const std::string& end = st.run.values().endMessage;
    std::fprintf(context.out, "%s\n", end.c_str());
    std::fflush(context.out);
    if (!measured)
        return headless.fail("no point was measured; results file not written: " + cl.resultsFile,
                             HeadlessRunNotEnded);
    if (!saved)
        return headless.fail("results file not written: " + cl.resultsFile +
                                 whereThePointsAre(st, "--results FILE.RF"),
                             HeadlessResultsNotSaved);
    if (!plotSaved)
        return headless.fail("plot image not written: " + cl.plotFile, HeadlessPlotNotSaved);
    return st.run.values().endCode == RunEndCode::Ended ? HeadlessEnded : HeadlessRunNotEnded;
}

} // namespace vx
