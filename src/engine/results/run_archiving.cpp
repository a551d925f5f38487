/*
 * Turns a finished run, or one read back from a journal, into an archive record and its file
 * texts, and hands them to the test archive. archiveEndedRun gathers the facts from the results in
 * memory, and archiveRecoveredRun gathers them from a read journal. Both fill a RunFacts, which
 * describeRun turns into the record and the results, setup and pre-scan texts. keepRun then stores
 * them and reports any failure. The archive pointer set by keepRunsIn is shared by these
 * functions, and each returns early without it.
 */
#include "engine/results/run_archiving.h"

#include "engine/instruments/instruments.h"
#include "engine/results/prescan_files.h"
#include "engine/results/results.h"
#include "engine/results/results_writes.h"
#include "engine/results/run_journal.h"
#include "engine/setup/setup.h"
#include "engine/setup/setup_panels.h"
#include "link/unit_session.h"
#include "platform/formats.h"
#include "store/prescan_file.h"
#include "store/results_file.h"
#include "store/setup_block.h"
#include "store/text_file.h"

#include <optional>

namespace vx {

namespace {

// What identifies the units the run was made with, as the search found them.
void describeUnits(const Results& results, ArchiveRecord& record) {
    const UnitSession& link = results.instruments.link();
    const auto& grid = results.instruments.panel().deviceGrid;
    if (link.synthPresent()) {
        record.synthesiser =
            link.unitName() + (link.synthModel() == 3 ? " (KX300)" : " (KX200 family)");
        // The firmware text is column 4 of the device grid row for the synthesiser's instance; an
        // empty cell adds nothing.
        const std::string& firmware = grid[link.synthInstance() % grid.size()][4];
        if (!firmware.empty()) record.synthesiser += ", version " + firmware;
    } else {
        record.synthesiser = "absent";
    }
    if (link.orvidPresent()) {
        record.orvid = "present";
        const std::string& version = grid[link.orvidInstance() % grid.size()][4];
        if (!version.empty()) record.orvid += ", version " + version;
    } else {
        record.orvid = "absent";
    }
    record.virtualInstallation = results.sv.adapters.virtualInstallation();
}

// The setup's frequency range: a custom sweep's first and last rows, one frequency for a
// single-frequency test.
void describeRange(const TestSetup& setup, TestMode mode, ArchiveRecord& record) {
    if (isSingleFrequency(mode)) {
        record.startMhz = record.finishMhz = setup.currentFrequency;
    } else if (isCustom(mode)) {
        // Start is the first row, and finish is the last row with a positive frequency. So rows
        // 10, 20, 0, 30 give 10 to 30, with the zero row skipped.
        record.startMhz = setup.customPoints[0].frequency;
        record.finishMhz = record.startMhz;
        for (const FrequencyLevel& row : setup.customPoints)
            if (row.frequency > 0) record.finishMhz = row.frequency;
    } else {
        record.startMhz = setup.startFrequency;
        record.finishMhz = setup.finishFrequency;
    }
}

// What the run applied: the field level (a custom sweep's highest row), the dwell and the
// modulation.
void describeLevel(const TestSetup& setup, TestMode mode, ArchiveRecord& record) {
    if (isSingleFrequency(mode)) {
        record.levelVm = setup.singleLevel;
    } else if (isCustom(mode)) {
        // Only rows with a positive frequency count, and a row's level replaces levelVm only when
        // it is higher than the value the record already holds.
        for (const FrequencyLevel& row : setup.customPoints)
            if (row.frequency > 0 && row.level > record.levelVm) record.levelVm = row.level;
    } else {
        record.levelVm = setup.field;
    }
    // A single-frequency test records its automatic dwell rather than the sweep dwell.
    record.dwellS = isSingleFrequency(mode) ? setup.autoDwell : setup.dwell;
    const size_t modulation = size_t(setup.modulation);
    // A modulation index outside kModulationItems records an empty name instead of reading past
    // the list.
    record.modulation = modulation < kModulationItems.size() ? kModulationItems[modulation] : "";
}

std::string notesText(const TestIdentity& identity) {
    std::string text;
    // Blank notes are skipped so no empty lines appear: notes "A", "", "B" give "A", a newline,
    // then "B".
    for (size_t i = 0; i < 8; ++i) {
        if (identity.notes[i].empty()) continue;
        if (!text.empty()) text += '\n';
        text += identity.notes[i];
    }
    return text;
}

std::string withoutTrailingBlanks(std::string text) {
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
}

// The facts one run is archived from. table and preScans point into the results or into a
// journal's contents, are not owned, and must stay valid through describeRun.
struct RunFacts {
    double startTime = 0;
    double endTime = 0;
    const ResultsTable* table = nullptr;
    const PreScanTable* preScans = nullptr;
    TestIdentity identity;
    TestSetup setup;
    TestMode mode = TestMode::Standard;
    bool preScanAcquisition = false;
    bool preScanPartial = false; // ended short of its sweep: no pre-scan of its setup
    int endCode = 0;
    std::string endMessage;
    std::string source;
    PlanStepOfRun planStep;
};

// The files and the record of a run, as the run knows them; the archive adds the rest.
Result<RunToArchive> describeRun(const Results& results, const RunFacts& facts) {
    RunToArchive run;
    ArchiveRecord& r = run.record;
    run.startTime = facts.startTime;
    // The kind also decides whether EUT failures and a pre-scan file are recorded below.
    r.kind = facts.preScanAcquisition ? "prescan" : "run";
    r.started = utcIsoText(facts.startTime);
    r.ended = utcIsoText(facts.endTime);
    r.title = facts.identity.title;
    r.notes = notesText(facts.identity);
    r.mode = testModeName(facts.mode);
    describeRange(facts.setup, facts.mode, r);
    describeLevel(facts.setup, facts.mode, r);
    r.planId = facts.planStep.planId;
    r.planStep = facts.planStep.step;
    r.orientation = facts.planStep.orientation;
    const ResultsSummary summary = summariseResults(*facts.table);
    r.points = summary.points;
    // A pre-scan does not watch the EUT.
    if (!facts.preScanAcquisition) {
        r.eutFailures = summary.eutFailures;
        r.eutFailureBands = summary.eutFailureBands;
    }
    r.endCode = facts.endCode;
    r.endMessage = withoutTrailingBlanks(facts.endMessage);
    r.programVersion = kSoftwareVersion;
    const Settings& settings = results.setup.settings();
    r.cellSerial = settings.serialNumber;
    if (facts.source == "recovered") {
        // The journal does not say which units and cell data measured the run: the ones here now
        // may not be those.
        r.synthesiser = r.orvid = "not recorded (recovered from a journal)";
        r.virtualInstallation = results.sv.adapters.virtualInstallation();
    } else {
        describeUnits(results, r);
        // The cell file is named only for a run made now; a recovered record leaves it at its
        // default.
        r.cellFile = settings.cellFilePath;
    }
    r.source = facts.source;

    const char delimiter = settings.fileDelimiter;
    TestIdentity identity = facts.identity;
    // The results file is dated from the run's start, not from the time it is archived.
    identity.dateTime = fmt::clockText(facts.startTime);
    TextWriter resultsOut;
    // A failed write ends the description with its reason, so nothing is stored.
    if (Result<> written = writeResultsFile(resultsOut, *facts.table, identity, facts.setup,
                                            facts.mode, delimiter);
        !written)
        return Failure{written.reason()};
    run.resultsText = resultsOut.text();
    TextWriter setupOut;
    writeSetupBlock(setupOut, facts.setup, facts.mode);
    run.setupText = setupOut.text();
    // Only an acquisition carries a pre-scan file, written with frequencies in the scientific form
    // and with its partial flag.
    if (facts.preScanAcquisition) {
        TextWriter preScanOut;
        if (Result<> written =
                writePreScanFile(preScanOut, *facts.table, *facts.preScans, facts.setup, facts.mode,
                                 delimiter, PreScanFrequencyForm::Scientific);
            !written)
            return Failure{written.reason()};
        run.preScanText = preScanOut.text();
        run.preScanPartial = facts.preScanPartial;
    }
    return run;
}

// Keeps the run; the operator hears of the first failure, the Diagnostics list of every one.
Result<KeptRun> keepRun(Results& results, const RunFacts& facts) {
    TestArchive* archive = own(results).archive;
    // Without an archive the failure is returned untold, so nothing goes to the operator or to the
    // Diagnostics list.
    if (!archive) return Failure{"no test archive"};
    Result<RunToArchive> run = describeRun(results, facts);
    Result<KeptRun> kept =
        run ? archive->keep(run.value()) : Result<KeptRun>(Failure{run.reason()});
    std::string problem;
    // Two failures are told apart. Either nothing was kept, or the files were kept but the record
    // was not written, and in that second case kept still succeeds.
    if (!kept)
        problem = "The run was not kept in the test archive: " + kept.reason();
    else if (!kept.value().recordProblem.empty())
        problem = "The run's files were kept in \"" + kept.value().record.resultsFile +
                  "\", but it was not recorded in the test archive: " + kept.value().recordProblem;
    if (!problem.empty()) {
        results.sv.diag.append("Test archive: " + problem);
        // Only the first problem reaches the operator as a warning; once archiveProblemTold is
        // set, later ones go only to the Diagnostics list.
        if (!own(results).archiveProblemTold) {
            own(results).archiveProblemTold = true;
            results.sv.op.message(MessageKind::Warning, problem);
        }
    }
    return kept;
}

} // namespace

void keepRunsIn(Results& results, TestArchive* archive) {
    own(results).archive = archive;
}

// Fills the same installation fields that describeRun gives a run made now, for records written
// elsewhere.
void describeInstallation(const Results& results, ArchiveRecord& record) {
    describeUnits(results, record);
    record.cellSerial = results.setup.settings().serialNumber;
    record.cellFile = results.setup.settings().cellFilePath;
    record.programVersion = kSoftwareVersion;
}

TestArchive* runArchive(Results& results) {
    return own(results).archive;
}

void markRunsAsPlanStep(Results& results, const PlanStepOfRun& step) {
    // The step stays for every later run until another one is set; planId 0 means none.
    own(results).planStep = step;
}

void archiveEndedRun(Results& results, bool preScanAcquisition, int endCode,
                     const std::string& endMessage) {
    // Cleared before the archive check, so a second call for the same run does nothing, even when
    // no archive is set.
    if (!own(results).runToKeep) return;
    own(results).runToKeep = false;
    if (!own(results).archive) return;
    RunFacts facts;
    facts.startTime = own(results).journal.runStartTime;
    facts.endTime = results.sv.time.nowDateTime();
    // With no start time from the journal, the run is dated as starting when it ended.
    if (facts.startTime <= 0) facts.startTime = facts.endTime;
    facts.table = &own(results).table;
    facts.preScans = &own(results).preScans;
    facts.identity = own(results).identity;
    facts.setup = results.setup.values();
    facts.mode = results.setup.mode();
    facts.preScanAcquisition = preScanAcquisition;
    // An acquisition is partial unless acquisitionComplete says its sweep ended with every drive
    // recorded.
    facts.preScanPartial =
        preScanAcquisition && !acquisitionComplete(results, RunEndCode(uint8_t(endCode)));
    facts.endCode = endCode;
    facts.endMessage = endMessage;
    facts.source = "run";
    facts.planStep = own(results).planStep;
    const Result<KeptRun> kept = keepRun(results, facts);
    if (!kept) return;
    // The points are on disk: nothing a click does now can lose them.
    own(results).files.resultsArchived = kept.value().record.resultsFile;
    own(results).files.resultsArchivedRecord = kept.value().record.id;
    own(results).files.resultsUnsaved = false;
    // runKeptOnDisk removes the journal unless it is still recording, and the controls are then
    // refreshed for the saved state.
    runKeptOnDisk(results);
    results.view().controlsChanged();
}

std::string archiveRecoveredRun(Results& results, const RunJournalContents& contents,
                                int64_t* recordId) {
    // Nothing is kept without an archive, and neither is a journal without a point or one with
    // lines from another run.
    if (!own(results).archive || contents.points == 0 || contents.foreignLine) return {};
    RunFacts facts;
    facts.startTime = contents.head.startTime;
    facts.endTime = results.sv.time.nowDateTime();
    facts.table = &contents.table;
    facts.preScans = &contents.preScans;
    facts.identity.title = contents.head.title;
    facts.setup = contents.head.setup;
    facts.mode = contents.head.mode;
    facts.preScanAcquisition = contents.head.preScanAcquisition;
    // A recovered acquisition is always marked partial, whatever its end code.
    facts.preScanPartial = contents.head.preScanAcquisition;
    // A journal without an end line records kEndCodeNone and an interruption message; one with an
    // end line records its code and no message.
    facts.endCode = contents.ended ? int(contents.endCode) : kEndCodeNone;
    facts.endMessage = contents.ended ? "" : "Interrupted: the program stopped during the run";
    facts.source = "recovered";
    // A program stopped during a plan step: the run is that step's, and the plan run names it.
    std::optional<ArchiveRecord> plan;
    if (const Result<std::optional<ArchiveRecord>> open = own(results).archive->unfinishedPlan("");
        open && open.value()) {
        plan = open.value();
        // Each step still marked running names the run's step, and when several are running the
        // last one wins.
        for (const PlanStepRecord& step : plan->planSteps)
            if (step.status == "running") facts.planStep = {plan->id, step.step, step.orientation};
    }
    const Result<KeptRun> kept = keepRun(results, facts);
    // recordId is 0 when nothing was kept.
    if (recordId) *recordId = kept ? kept.value().record.id : 0;
    // The plan's step is linked to the record only when a record was written and a plan step was
    // found; a failed link goes only to the Diagnostics list.
    if (plan && kept && kept.value().record.id != 0 && facts.planStep.planId != 0) {
        plan->planSteps[size_t(facts.planStep.step - 1)].recordId = kept.value().record.id;
        if (Result<> linked = own(results).archive->updatePlan(*plan); !linked)
            results.sv.diag.append("Test archive: the recovered run is not linked to its plan "
                                   "run: " +
                                   linked.reason());
    }
    return kept ? kept.value().record.resultsFile : std::string();
}

} // namespace vx
