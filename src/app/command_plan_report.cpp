// `veltrix3 plan report`: a plan run's report (its summary page, then each step's plot page) as
// a PDF file, from the test archive, without a window.
#include "app/commands.h"
#include "app/headless.h"
#include "app/program_setup.h"
#include "archive/file_archive.h"
#include "engine/lifecycle/offline_start.h"
#include "engine/plan/plan_run.h"
#include "engine/results/file_menu.h"
#include "engine/setup/setup_actions.h"
#include "engine/station.h"
#include "platform/paths.h"
#include "view/plan_report.h"

#include <QGuiApplication>

#include <filesystem>
#include <memory>

namespace vx {

namespace {

// Writes a finished plan run's report as a PDF file without a window. If no application exists
// yet, a GUI application is made; then a station is built with no units and started offline, and
// the archive's database is opened to look the record up by id. The record must be of kind "plan".
// The PDF path must not lie in the test archive, nor be a file beside the archive folder whose
// name begins with the database's name. The step runs come from planRunRuns and go, with the page
// size, to writePlanReportPdf. Each failure prints one line through fail and returns its status
// code.
int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 plan report: %s\n", text.c_str());
    return status;
}

// The archive's database and its companions live beside the archive's folder.
bool isArchiveDatabase(const std::string& appData, const std::string& path) {
    namespace fs = std::filesystem;
    // Both paths go through weakly_canonical, which resolves only the part that exists, so a PDF
    // path not written yet still compares by its resolved folder.
    std::error_code ec;
    const fs::path target = fs::weakly_canonical(path, ec);
    const fs::path data = fs::weakly_canonical(appData, ec);
    // The target must sit directly in the data folder with a file name beginning with
    // kArchiveDatabaseName; rfind from position 0 is a prefix test, so the database's companion
    // files with a suffix match as well.
    return !ec && target.parent_path() == data &&
           target.filename().string().rfind(kArchiveDatabaseName, 0) == 0;
}

} // namespace

int reportPlanHeadless(const CommandLine& cl, const CommandContext& context) {
    std::FILE* const err = context.err;
    std::unique_ptr<QGuiApplication> app;
    // QGuiApplication keeps the argc reference and the argv pointers, so they are static and
    // outlive the application object.
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    // An application made by the caller is reused; otherwise app owns one that is destroyed when
    // this function returns.
    if (!QCoreApplication::instance()) {
        // The pages' text needs fonts, which need a GUI application; offscreen needs no display.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }
    ProgramSetup setup(ProgramSetup::withoutUnits(cl));
    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    std::string problem;
    const std::unique_ptr<Station> station = setup.makeStationWithoutUnits(op, err, problem);
    if (!station) return fail(err, problem, PlanBadArguments);
    Station& st = *station;
    // The station is started offline before the archive is touched; no unit is opened.
    startWithoutUnits(st.lifecycle);

    FileArchive& archive = *setup.archive();
    if (Result<> opened = archive.openDatabase(); !opened)
        return fail(err, opened.reason(), PlanNotWritten);
    const Result<std::optional<ArchiveRecord>> found = archive.recordById(cl.recordId);
    if (!found) return fail(err, found.reason(), PlanNotWritten);
    // A missing record and a record of another kind both count as bad arguments, while a database
    // failure above gives PlanNotWritten.
    if (!found.value() || found.value()->kind != "plan")
        return fail(err,
                    "no plan run has the record " + std::to_string(cl.recordId) +
                        " in the test archive \"" + archive.databasePath() + "\"",
                    PlanBadArguments);
    const ArchiveRecord& plan = *found.value();
    // inTestArchive guards paths within the archive, and isArchiveDatabase guards the database and
    // its companions beside the archive folder.
    if (inTestArchive(st.results, cl.recordPdfFile) ||
        isArchiveDatabase(archive.folder(), cl.recordPdfFile))
        return fail(err, "the report cannot be written into the test archive: " + cl.recordPdfFile,
                    PlanBadArguments);
    const Result<PlanRunRuns> runs = planRunRuns(archive, plan);
    if (!runs) return fail(err, runs.reason(), PlanNotWritten);
    const QPageSize size(cl.pageSize == CommandLine::PageSize::Letter ? QPageSize::Letter
                                                                      : QPageSize::A4);
    // The Result holds the number of pages written; the earlier runs are passed along with the
    // step runs.
    const Result<int> pages = writePlanReportPdf(st, plan, runs.value().stepRuns, cl.recordPdfFile,
                                                 size, runs.value().earlierRuns);
    if (!pages) return fail(err, "report not written: " + pages.reason(), PlanNotWritten);
    // The plural s is dropped only for exactly one page, e.g. "1 page" but "7 pages".
    std::fprintf(context.out, "Plan report: %s, %d page%s, verdict %s\n", cl.recordPdfFile.c_str(),
                 pages.value(), pages.value() == 1 ? "" : "s", plan.verdict.c_str());
    std::fflush(context.out);
    return PlanDone;
}

} // namespace vx
