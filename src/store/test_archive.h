#pragma once

#include "platform/result.h"
#include "store/results_summary.h"
#include "store/test_setup.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The test archive as the core sees it: at the end of every run and pre-scan acquisition the core
// hands over what the run measured, as the files it would save, with what names the test; the
// archive keeps the files under the application data folder and records them. The archive itself
// (a database) lives above the core; the core only ever sees this interface.
namespace vx {

// How long a completed sweep took, for learning how long runs take on the installation.
struct RunTiming {
    uint32_t points = 0;
    uint32_t dwellS = 0;
    double seconds = 0; // from its start to its end
};

// One step of a plan run as the archive records it.
struct PlanStepRecord {
    int step = 0; // from 1
    std::string orientation;
    std::string setup;      // the setup file as the plan names it, or "inline"
    double levelVm = 0;     // the plan's level for the step; 0 for the setup's own
    std::string modulation; // the plan's modulation for the step; empty for the setup's own
    // "not run", "running", "completed", "not completed" (stopped, a fault, invalid conditions),
    // "skipped" (by the operator).
    std::string status = "not run";
    int64_t recordId = 0; // the step's run record, 0 for none
};

// The step of a plan run a run is: its record links to the plan run's record.
struct PlanStepOfRun {
    int64_t planId = 0; // 0: the run is no plan step
    int step = 0;
    std::string orientation;
};

// One test as the archive records it. The field names are those of the database's columns and of
// the JSON the archive commands print.
struct ArchiveRecord {
    int64_t id = 0;
    std::string kind;    // "run" or "prescan"
    std::string started; // ISO 8601, UTC: "2026-12-14T02:04:09Z"
    std::string ended;
    std::string title;
    std::string notes; // the notes that are not empty, one per line
    std::string mode;  // the test mode's name
    double startMhz = 0;
    double finishMhz = 0;
    uint32_t points = 0;
    uint32_t eutFailures = 0;
    std::vector<FrequencyBand> eutFailureBands;
    int endCode = 0;
    std::string endMessage;
    std::string programVersion;
    std::string operatorName; // the login name
    std::string host;
    bool virtualInstallation = false;
    std::string synthesiser; // model and firmware as identified, or "absent"
    std::string orvid;       // "absent", or "present" and its version
    std::string cellSerial;
    std::string cellFile;
    std::string cellSha256; // empty when the cell file could not be read
    std::string setupFile;
    std::string setupSha256;
    std::string resultsFile;
    std::string resultsSha256;
    std::string preScanFile; // an acquisition's pre-scan file, else empty
    std::string preScanSha256;
    std::string source; // "run", "recovered" or "imported"

    // What the run applied: the field level set point (a sweep's, or the single frequency's
    // level), the dwell and the modulation's name. A plan run leaves them 0 and empty.
    double levelVm = 0;
    uint32_t dwellS = 0;
    std::string modulation;
    // The plan run this run was a step of (its record's id, 0 for none), the step's number from
    // 1, and the EUT's orientation in that step.
    int64_t planId = 0;
    int planStep = 0;
    std::string orientation;

    // A plan run's own fields (kind "plan"): the plan file kept is setupFile, with its digest;
    // title, notes, range, points and EUT failures sum up its steps.
    std::string eut;
    std::string criterion;
    std::string verdict;  // "pass", "fail", "incomplete"; empty while the plan runs
    std::string planFile; // the plan file the plan run was read from (its steps' setups are
                          // named from its folder)
    std::vector<PlanStepRecord> planSteps;
};

// The verdict of a plan run from its steps' records, every attempt at a step included: "fail"
// when a step found the EUT failing
// (whether or not it completed: a failure seen is never passed over), "pass" when every step
// completed without one, else "incomplete".
std::string planVerdict(const std::vector<PlanStepRecord>& steps,
                        const std::vector<ArchiveRecord>& stepRuns);

// The folder of the application data folder the kept files go under.
constexpr const char* kArchiveFolderName = "archive";

// The end code of a record whose run never said how it ended (interrupted, or an imported file):
// none, null in the JSON.
constexpr int kEndCodeNone = -1;

// What the core hands over at a run's end: the record as far as the run knows it (the archive adds
// the files' places and digests, the cell file's digest, the login and the host), and the bytes of
// the files to keep.
struct RunToArchive {
    ArchiveRecord record;
    double startTime = 0; // days since 30 December 1899, local time: the files' names carry it
    std::string resultsText;
    std::string setupText;
    std::string preScanText; // empty unless the run acquired a pre-scan
    // The acquisition ended short of its sweep: its drives are kept, but under a name that says
    // they are no pre-scan of the setup.
    bool preScanPartial = false;
};

// Where a run was kept.
struct KeptRun {
    ArchiveRecord record; // as recorded; id 0 when the record could not be written
    // Why the record could not be written, the files being kept all the same; empty when it was.
    std::string recordProblem;
};

// "Standard", "Single Frequency", "Custom", or "Pre-Scanned " and one of those.
std::string testModeName(TestMode mode);

// A date-time in days since 30 December 1899, local time, as ISO 8601 in UTC:
// "2026-12-14T02:04:09Z"; empty for a time the system cannot convert.
std::string utcIsoText(double localDays);

class TestArchive {
public:
    virtual ~TestArchive() = default;
    // Keeps the run's files and records them. Fails only when the files could not be kept; a
    // record that could not be written is the KeptRun's recordProblem.
    virtual Result<KeptRun> keep(const RunToArchive& run) = 0;

    // Plan runs. beginPlan keeps the plan file's text beside the runs and records the plan run;
    // the record returned carries its id and the plan file's place and digest. updatePlan writes
    // the plan run's progress (its steps, sums, end and verdict) again.
    virtual Result<ArchiveRecord> beginPlan(const ArchiveRecord& plan,
                                            const std::string& planText) = 0;
    virtual Result<> updatePlan(const ArchiveRecord& plan) = 0;
    // A record by its id; none when no record has it.
    virtual Result<std::optional<ArchiveRecord>> recordById(int64_t id) = 0;
    // Every run made as a step of the plan run, each attempt at a step included.
    virtual Result<std::vector<ArchiveRecord>> runsOfPlan(int64_t planId) = 0;
    // The newest plan run of the plan file with this digest that did not end; none when there
    // is none. An empty digest: the newest plan run left with a step "running" (the program
    // stopped during that step).
    virtual Result<std::optional<ArchiveRecord>> unfinishedPlan(const std::string& planSha256) = 0;
    // The latest completed sweeps (standard or custom, ended normally, measured here, not
    // recovered or imported), newest first, at most count, all made on an installation of the
    // newest one's kind (virtual or real).
    virtual Result<std::vector<RunTiming>> recentRunTimings(int count) = 0;
    // The SHA-256 of bytes in lower-case hex, as the records' digests are.
    virtual std::string sha256(const std::string& bytes) const = 0;
};

} // namespace vx
