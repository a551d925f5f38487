// `veltrix3 recover`: the results of an interrupted run's journal as a results file, without a
// window.
#include "app/commands.h"
#include "app/headless.h"
#include "app/program_setup.h"
#include "engine/lifecycle/offline_start.h"
#include "engine/results/results.h"
#include "engine/results/run_archiving.h"
#include "engine/results/run_journal.h"
#include "engine/setup/setup.h"
#include "engine/station.h"
#include "platform/formats.h"
#include "store/atomic_file.h"
#include "store/prescan_file.h"
#include "store/results_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <filesystem>
#include <memory>
#include <string>

#include <unistd.h>

namespace vx {

namespace {

// Turns the journal of an interrupted run back into files. parseRecoverOptions checks the options.
// recoverJournalHeadless builds an offline station and finds the journal: the program's own, or
// the one given with --journal. It locks the journal when needed and reads it. Then it checks that
// the file is a journal, holds points of one run only, and is of the kind the given files suit.
// The recovered run is taken into the station's results and written, each file atomically, as a
// pre-scan file, a results file or both, and then archived. The program's own journal is removed
// only when every file was written and the read reported nothing left over.
int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 recover: %s\n", text.c_str());
    return status;
}

} // namespace

Result<> parseRecoverOptions(const QCommandLineParser& parser, CommandLine& out) {
    // Window, run, archive, record and plan options are refused outright; report options are
    // refused last, after the check for the needed files.
    for (const OptionGroup* group : {&kWindowOptions, &kRunAndPreScanOptions, &kArchiveOptions,
                                     &kRecordOptions, &kPlanNewOptions, &kPlanRunOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (Result<> refused = refuseUnitOptions(parser, "recover"); !refused) return refused;
    out.resultsFile = parser.value("results").toStdString();
    out.preScanFile = parser.value("prescan").toStdString();
    out.journalFile = parser.value("journal").toStdString();
    // A pre-scan file alone is accepted here, because whether the journal holds a pre-scan is
    // known only once it is read.
    if (!out.asksOnlyAboutTheProgram() && out.resultsFile.empty() && out.preScanFile.empty())
        return failure(
            "recover needs --results FILE (and --prescan FILE for a pre-scan's journal)");
    // Only after the files it needs: a recover without them is told that first.
    return refuseOptions(parser, kReportOptions);
}

int recoverJournalHeadless(const CommandLine& cl, const CommandContext& context) {
    std::FILE* const out = context.out;
    std::FILE* const err = context.err;
    std::unique_ptr<QCoreApplication> app;
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    // An application is made only if none exists, and a non-GUI one is enough since nothing is
    // drawn.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);

    ProgramSetup setup(ProgramSetup::withoutUnits(cl));
    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    std::string problem;
    const std::unique_ptr<Station> station = setup.makeStationWithoutUnits(op, err, problem);
    if (!station) return fail(err, problem, RecoverNothing);
    Station& st = *station;
    // The settings give the application data folder, the delimiter and the tolerances.
    startWithoutUnits(st.lifecycle);

    // Without --journal the program's own journal is used, and only that one is removed at the
    // end.
    const bool ownJournal = cl.journalFile.empty();
    const std::string path = ownJournal ? runJournalPath(st.results) : cl.journalFile;
    std::error_code ec;
    // An error from exists is reported the same way as an absent journal.
    if (!std::filesystem::exists(path, ec))
        return fail(err, "no journal of an interrupted run: " + path, RecoverNothing);
    // An output that is the journal itself is refused, since writing it would destroy what is
    // being read; equivalent gives false when the output does not exist yet.
    for (const std::string* file : {&cl.resultsFile, &cl.preScanFile})
        if (!file->empty() && std::filesystem::equivalent(path, *file, ec))
            return fail(err, "the journal " + path + " cannot be written over", RecoverNothing);
    // The program's own journal is held while it is read, written out and removed, so that no
    // run starting meanwhile keeps it aside or takes its place.
    RunJournalLock lock;
    // The own journal is always locked, while a --journal file is locked only when runJournalInUse
    // says some run holds it.
    if (ownJournal || runJournalInUse(path)) {
        const Result<RunJournalLock::Outcome> taken = lock.take(path);
        if (!taken) return fail(err, taken.reason(), RecoverNothing);
        // InUse means a live run holds the lock, so its journal is still being written.
        if (taken.value() == RunJournalLock::Outcome::InUse)
            return fail(err, path + " is the journal of a run still going on", RecoverNothing);
    }
    RunJournalContents contents;
    const Result<> read = readRunJournalFile(path, contents, st.setup.values());
    // A failed read does not stop here: its reason is kept, the checks below decide from the
    // contents whether anything can be written, and a reason that is still non-empty at the end
    // means only part was recovered.
    const std::string& error = read.reason();
    if (!contents.isJournal)
        return fail(err, path + " is not a run journal" + (error.empty() ? "" : ": " + error),
                    RecoverNothing);
    // Lines from another run make every point suspect, so nothing is written and the journal
    // stays.
    if (contents.foreignLine)
        return fail(err,
                    path + " holds lines another run wrote (" + error +
                        "); its points cannot be told apart, nothing written; it is kept",
                    RecoverNothing);
    if (contents.points == 0)
        return fail(err,
                    "no recorded point in " + path + (error.empty() ? "" : ": " + error) +
                        "; nothing written",
                    RecoverNothing);
    // The journal's head decides its kind: a pre-scan journal needs --prescan, and a run's journal
    // must not have it.
    const bool acquisition = contents.head.preScanAcquisition;
    if (acquisition && cl.preScanFile.empty())
        return fail(err,
                    path + " is the journal of a pre-scan acquisition: give --prescan FILE.PSC "
                           "to write its drives; nothing written, the journal is kept",
                    RecoverNothing);
    if (!acquisition && !cl.preScanFile.empty())
        return fail(err,
                    path + " is the journal of a run, not of a pre-scan acquisition: --prescan "
                           "does not apply; nothing written, the journal is kept",
                    RecoverNothing);
    // A run's journal needs --results; for a pre-scan, --results is optional and adds a results
    // file made from the same points.
    if (!acquisition && cl.resultsFile.empty())
        return fail(err, "recover needs --results FILE for the journal of a run", RecoverNothing);
    // A torn last line is only reported; the points before it are still recovered.
    if (contents.tornLastLine)
        std::fprintf(err,
                     "[Journal] The last line of %s was cut short when the program died; it "
                     "is left out\n",
                     path.c_str());

    // takeRecoveredRun fills st.results from the journal contents, and both writers below read
    // st.results.table().
    takeRecoveredRun(st.results, contents);
    TestIdentity identity = st.results.identity();
    // The run's own date: the file is written long after it, by another process.
    identity.dateTime = fmt::clockText(contents.head.startTime);
    // e.g. one point gives "1 point of the run started …", twelve give "12 points of the run
    // started …".
    const std::string counted = std::to_string(contents.points) +
                                (contents.points == 1 ? " point" : " points") +
                                " of the run started " + identity.dateTime;
    // A file whose text could not be made is not written at all.
    auto write = [](const std::string& file, const Result<>& made, const TextWriter& text) {
        return made ? writeFileAtomically(file, text.text()) : made;
    };
    // The pre-scan file is written first, so a failure there returns before any results file is
    // written, and the journal stays.
    if (acquisition) {
        TextWriter text;
        const Result<> made = writePreScanFile(
            text, st.results.table(), st.results.preScans(), st.setup.values(), st.setup.mode(),
            st.setup.settings().fileDelimiter, PreScanFrequencyForm::Fixed);
        if (Result<> written = write(cl.preScanFile, made, text); !written)
            return fail(err,
                        "pre-scan file not written: " + written.reason() + "; the journal is kept",
                        RecoverNotWritten);
        std::fprintf(out, "Recovered the pre-scan drives of %s: %s\n", counted.c_str(),
                     cl.preScanFile.c_str());
        std::fflush(out);
    }
    if (!cl.resultsFile.empty()) {
        TextWriter text;
        const Result<> made =
            writeResultsFile(text, st.results.table(), identity, st.setup.values(), st.setup.mode(),
                             st.setup.settings().fileDelimiter);
        if (Result<> written = write(cl.resultsFile, made, text); !written)
            return fail(err,
                        "results file not written: " + written.reason() + "; the journal is kept",
                        RecoverNotWritten);
        std::fprintf(out, "Recovered %s: %s\n", counted.c_str(), cl.resultsFile.c_str());
        std::fflush(out);
    }
    // Kept in the test archive as well, as every run is.
    if (const std::string archived = archiveRecoveredRun(st.results, contents); !archived.empty()) {
        std::fprintf(out, "Kept in the test archive: %s\n", archived.c_str());
        std::fflush(out);
    }
    // Anything the read reported keeps the journal and exits RecoverPartly, even though every
    // requested file was written.
    if (!error.empty())
        return fail(err, path + " holds more than was recovered (" + error + "); it is kept",
                    RecoverPartly);
    // Every file asked for is safe on disk; the window would otherwise offer the run again.
    if (ownJournal && ::unlink(path.c_str()) != 0)
        std::fprintf(err, "[Journal] %s could not be removed\n", path.c_str());
    // Returned also when the journal could not be removed; that failure is only reported on
    // stderr.
    return RecoverWritten;
}

} // namespace vx
