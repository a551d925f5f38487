// `veltrix3 prescan`: a pre-scan acquired from a setup file without a window and written as Save
// Pre-Scans does.
#include "app/commands.h"
#include "app/headless.h"
#include "app/headless_session.h"

#include "engine/lifecycle/lifecycle.h"
#include "engine/results/file_menu.h"
#include "engine/results/prescan_files.h"
#include "engine/run/prescan.h"

#include <QCommandLineParser>

namespace vx {

// Parses and runs the prescan command. parsePreScanOptions refuses every option group listed,
// reads the sweep options and requires --setup and --prescan. acquirePreScanHeadless then starts a
// HeadlessSweep, loads the setup, sweeps with startOrStopPreScan and writes the pre-scan file,
// refusing a Single Frequency setup before any sweep. The exit code tells apart a start or setup
// failure, an acquisition not kept, a file not written, and a run that ended or did not.
Result<> parsePreScanOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kWindowOptions, &kRunOutputOptions, &kJournalOption, &kReportOptions, &kArchiveOptions,
          &kRecordOptions, &kPlanNewOptions, &kPlanRunOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (Result<> sweep = parseSweepOptions(parser, out); !sweep) return sweep;
    // A command line that asks only about the program needs neither file.
    if (!out.asksOnlyAboutTheProgram() && (out.setupFile.empty() || out.preScanFile.empty()))
        return failure("prescan needs --setup FILE and --prescan FILE");
    return {};
}

int acquirePreScanHeadless(const CommandLine& cl, const CommandContext& context) {
    HeadlessSweep headless(cl, "prescan", context);
    // The pre-scan path is handed to startUp; any status it returns ends the command at once.
    if (std::optional<int> status = headless.startUp(cl.preScanFile, "pre-scan")) return *status;
    Station& st = headless.station();
    // An empty --setup skips the load; the parser lets that through only when the command asks
    // about the program alone.
    if (!cl.setupFile.empty() && !openSetupOnly(st.results, cl.setupFile))
        return headless.fail("cannot load setup file " + cl.setupFile, HeadlessCannotStart);
    if (isSingleFrequency(st.setup.mode()))
        return headless.fail("a pre-scan needs a Standard or Custom setup, not Single Frequency",
                             HeadlessCannotStart);
    if (std::optional<int> status = headless.sweep(startOrStopPreScan)) return *status;

    // An acquisition that was kept (not stopped) is saved as Save Pre-Scans does, also after a
    // fault, so that nothing measured is lost.
    const bool kept = st.setup.state().preScanActive && recordedPoints(st) > 0;
    // Saving is tried only for a kept acquisition with at least one point, so an empty or stopped
    // pre-scan never replaces an existing file.
    const bool saved = kept && savePreScanFile(st.results, cl.preScanFile);
    closeProgram(st.lifecycle);
    st.setObserver(nullptr);
    std::fprintf(context.out, "%s\n", st.run.values().endMessage.c_str());
    std::fflush(context.out);
    if (!kept)
        return headless.fail(
            "the pre-scan was not completed; nothing written to " + cl.preScanFile +
                (recordedPoints(st) > 0 ? whereThePointsAre(st, "--prescan FILE.PSC") : ""),
            HeadlessRunNotEnded);
    if (!saved)
        return headless.fail("pre-scan file not written: " + cl.preScanFile +
                                 whereThePointsAre(st, "--prescan FILE.PSC"),
                             HeadlessResultsNotSaved);
    // Even with the file saved, a run whose end code is not RunEndCode::Ended exits
    // HeadlessRunNotEnded, e.g. a fault after some points were recorded.
    return st.run.values().endCode == RunEndCode::Ended ? HeadlessEnded : HeadlessRunNotEnded;
}

} // namespace vx
