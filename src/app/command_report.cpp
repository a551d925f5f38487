// `veltrix3 report`: the printed reports of a results file as PDF files, without a window.
#include "app/commands.h"
#include "app/headless.h"
#include "app/program_setup.h"
#include "archive/file_archive.h"
#include "engine/lifecycle/offline_start.h"
#include "engine/results/file_menu.h"
#include "engine/setup/setup_actions.h"
#include "engine/station.h"
#include "platform/qt/cups_printer.h"
#include "platform/qt/image_printer.h"
#include "store/atomic_file.h"
#include "view/plot_view.h"
#include "view/report_printing.h"
#include "view/test_record_page.h"

#include <QCommandLineParser>
#include <QGuiApplication>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

namespace vx {

namespace {

// Produces a results file's plot and tabular reports as PDF files or on a print queue, or an
// archive record as its one-page Test record, without a window. parseReportOptions sorts the
// options into these two forms and refuses mixes of them. printReportsHeadless refuses outputs
// that would overwrite its inputs and builds an offline station. Then it either hands over to
// printArchiveRecord, or opens the results file and makes each report asked for. PDF reports go
// through writeReport, which draws into a PdfDocumentPrinter and saves the bytes atomically;
// printed ones go through printOnQueue, one CUPS job each. A failed report does not stop the next
// one; it only turns the status into ReportNotWritten.
int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 report: %s\n", text.c_str());
    return status;
}

// Prints one report into a PDF document (print gives the pages printed, 0 on failure) and saves
// it as every file the program saves; the reason it could not be written, or empty.
template <class Print>
std::string writeReport(const CommandLine& cl, const std::string& path, Print&& print, int& pages) {
    // Letter only when asked for; any other value gives A4.
    const QPageSize size(cl.pageSize == CommandLine::PageSize::Letter ? QPageSize::Letter
                                                                      : QPageSize::A4);
    PdfDocumentPrinter printer(size);
    pages = print(printer);
    // No pages means nothing is written, so a report that could not be drawn never replaces an
    // existing file.
    if (pages <= 0) return "the report could not be drawn";
    // The reason is empty when the atomic write succeeded, which the caller takes as success.
    return writeFileAtomically(path, std::string_view(printer.document().constData(),
                                                      size_t(printer.document().size())))
        .reason();
}

// Two paths name the same place when they are equal strings, when filesystem::equivalent says so,
// or when their weakly canonical forms match; an empty path never matches, so an unused report
// option never clashes.
bool sameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    if (a.empty() || b.empty()) return false;
    // The same place, whether or not a file is there yet (a database's -wal comes and goes).
    if (a == b || std::filesystem::equivalent(a, b, ec)) return true;
    std::error_code ecA, ecB;
    const std::filesystem::path placeA = std::filesystem::weakly_canonical(a, ecA);
    const std::filesystem::path placeB = std::filesystem::weakly_canonical(b, ecB);
    // Both resolutions must succeed and give a non-empty path, so a path with a ".." part still
    // matches the plain path to the same place, even if no file is there.
    return !ecA && !ecB && !placeA.empty() && placeA == placeB;
}

// An archive record as its one-page Test record.
int printArchiveRecord(const CommandLine& cl, FileArchive& archive, const CommandContext& context) {
    std::FILE* const err = context.err;
    if (Result<> opened = archive.openDatabase(); !opened)
        return fail(err, opened.reason(), ReportCannotRead);
    // Any kind of record is looked up here, not only plan runs.
    const Result<std::optional<ArchiveRecord>> found = archive.database().record(cl.recordId);
    if (!found) return fail(err, found.reason(), ReportCannotRead);
    if (!found.value())
        return fail(err,
                    "no record " + std::to_string(cl.recordId) + " in the test archive \"" +
                        archive.databasePath() + "\"",
                    ReportNoSuchRecord);
    const ArchiveRecord& record = *found.value();
    // The page written over the archive's own files would destroy what it describes.
    const std::string& database = archive.database().path();
    // The database's -wal, -shm and -journal companions are guarded too, whether or not they exist
    // at the moment, because sameFile also matches paths that are not there yet.
    const std::string wal = database + "-wal", shm = database + "-shm",
                      journal = database + "-journal";
    // The files the record names are guarded as well, so the PDF cannot replace the results,
    // setup, pre-scan or cell file it describes.
    for (const std::string* kept : {&database, &wal, &shm, &journal, &record.resultsFile,
                                    &record.setupFile, &record.preScanFile, &record.cellFile})
        if (sameFile(cl.recordPdfFile, *kept))
            return fail(err, "the Test record cannot be written over " + *kept, ReportCannotRead);
    const QPageSize size(cl.pageSize == CommandLine::PageSize::Letter ? QPageSize::Letter
                                                                      : QPageSize::A4);
    if (Result<> written = writeTestRecordPdf(record, cl.recordPdfFile, size); !written)
        return fail(err, "Test record not written: " + written.reason(), ReportNotWritten);
    std::fprintf(context.out, "Test record: %s, 1 page\n", cl.recordPdfFile.c_str());
    std::fflush(context.out);
    return ReportWritten;
}

// The reports asked for, each as one job on the queue named or the default one; ReportWritten
// when the queue accepted every job.
int printOnQueue(const CommandLine& cl, Station& st, const CommandContext& context) {
    std::FILE* const err = context.err;
    // An empty --printer is refused while parsing, so an empty name here means the option was not
    // given.
    const QString queue =
        cl.printer.empty() ? cups::defaultQueue() : QString::fromStdString(cl.printer);
    if (queue.isEmpty())
        return fail(err, "nothing printed: there is no default print queue (--printer QUEUE)",
                    ReportNotWritten);
    // Paper asked for, else the paper the queue prints on when a job names none.
    QPageSize paper(cl.pageSize == CommandLine::PageSize::Letter ? QPageSize::Letter
                                                                 : QPageSize::A4);
    // The queue's default paper is used only without --page-size; if the queue reports none, the
    // A4 or Letter choice stays.
    if (!cl.pageSizeGiven)
        if (std::optional<QPageSize> own = cups::defaultPaper(queue)) paper = *own;
    int status = ReportWritten;
    // Each report gets its own CupsPrinter and job; a failure sets status, and the other report is
    // still tried.
    const auto print = [&](const char* what, auto&& draw) {
        CupsPrinter printer(queue, paper, false, cl.copies);
        const int pages = draw(printer);
        if (pages <= 0) {
            // The error names the queue.
            fail(err, std::string(what) + " not printed: " + printer.errorText().toStdString(),
                 ReportNotWritten);
            status = ReportNotWritten;
            return;
        }
        std::fprintf(context.out, "%s: printed on %s as job %d, %d page%s on %s\n", what,
                     queue.toUtf8().constData(), printer.jobId(), pages, pages == 1 ? "" : "s",
                     paper.key().toUtf8().constData());
        std::fflush(context.out);
        // A non-empty held notice goes to stderr after the success line, and the job still counts
        // as printed.
        if (!printer.heldNotice().isEmpty())
            std::fprintf(err, "veltrix3 report: %s\n", printer.heldNotice().toUtf8().constData());
    };
    using Reports = CommandLine::PrintedReports;
    if (cl.printReports == Reports::Plot || cl.printReports == Reports::Both)
        print("Plot report", [&](Printer& printer) {
            ResultsPlot plot;
            // The boolean becomes 1 or 0 pages, since a plot report is one page or fails.
            return printPlotReport(st, plot.redraw(st), printer) ? 1 : 0;
        });
    if (cl.printReports == Reports::Tabular || cl.printReports == Reports::Both)
        print("Tabular report", [&](Printer& printer) { return printTabularReport(st, printer); });
    return status;
}

} // namespace

Result<> parseReportOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kWindowOptions, &kRunAndPreScanOptions, &kPreScanFileOption, &kJournalOption,
          &kArchiveOptions, &kPlanNewOptions, &kPlanRunOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (Result<> refused = refuseUnitOptions(parser, "report"); !refused) return refused;
    // Without --record the id stays 0, which printReportsHeadless reads as not asking for an
    // archive record.
    if (parser.isSet("record")) {
        const Result<int64_t> id = parseRecordId(parser.value("record").toStdString());
        if (!id) return Failure{"--record: " + id.reason()};
        out.recordId = id.value();
    }
    out.recordPdfFile = parser.value("pdf").toStdString();
    out.resultsFile = parser.value("results").toStdString();
    out.plotReportFile = parser.value("plot-report").toStdString();
    out.tabularFile = parser.value("tabular").toStdString();
    if (parser.isSet("page-size")) {
        const QString size = parser.value("page-size");
        // Case is ignored, so "a4" or "LETTER" are accepted.
        if (size.compare("A4", Qt::CaseInsensitive) == 0)
            out.pageSize = CommandLine::PageSize::A4;
        else if (size.compare("Letter", Qt::CaseInsensitive) == 0)
            out.pageSize = CommandLine::PageSize::Letter;
        else
            return failure("--page-size must be A4 or Letter, not " + size.toStdString());
        out.pageSizeGiven = true;
    }
    if (parser.isSet("print")) {
        const QString which = parser.value("print");
        // Unlike --page-size, these values are compared exactly, so "Plot" is refused.
        if (which == "plot")
            out.printReports = CommandLine::PrintedReports::Plot;
        else if (which == "tabular")
            out.printReports = CommandLine::PrintedReports::Tabular;
        else if (which == "both")
            out.printReports = CommandLine::PrintedReports::Both;
        else
            return failure("--print must be plot, tabular or both, not " + which.toStdString());
    }
    if (parser.isSet("printer")) {
        out.printer = parser.value("printer").toStdString();
        if (out.printer.empty()) return failure("--printer needs a print queue's name");
    }
    if (parser.isSet("copies")) {
        bool number = false;
        const int copies = parser.value("copies").toInt(&number);
        // toInt's flag rejects text such as "2x", and the range keeps the count from 1 to 999.
        if (!number || copies < 1 || copies > 999)
            return failure("--copies must be a whole number from 1 to 999, not " +
                           parser.value("copies").toStdString());
        out.copies = copies;
    }
    const bool printing = out.printReports != CommandLine::PrintedReports::None;
    // Checked after --print is read, so --printer or --copies given without --print is refused.
    if (!printing && (parser.isSet("printer") || parser.isSet("copies")))
        return failure("--printer and --copies go with --print");
    // Either --record or --pdf selects the record form, so --pdf alone later fails the check for a
    // record id.
    const bool record = parser.isSet("record") || parser.isSet("pdf");
    if (record &&
        (parser.isSet("results") || parser.isSet("plot-report") || parser.isSet("tabular")))
        return failure("--record prints an archive record, not a results file: --results, "
                       "--plot-report and --tabular do not go with it");
    if (record && printing)
        return failure("--record writes the Test record as a PDF file: --print does not go "
                       "with it");
    // Asking only about the program skips the checks for required files, but the mixes above are
    // still refused.
    if (out.asksOnlyAboutTheProgram()) return {};
    if (record && (out.recordId == 0 || out.recordPdfFile.empty()))
        return failure("report needs --record ID and --pdf FILE to print an archive record");
    // e.g. --results r.RF --print both is enough, while --results alone is refused.
    if (!record && (out.resultsFile.empty() ||
                    (out.plotReportFile.empty() && out.tabularFile.empty() && !printing)))
        return failure("report needs --results FILE and --plot-report FILE, --tabular FILE or "
                       "--print plot|tabular|both");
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
        // A QT_QPA_PLATFORM already set is left as it is, so another platform can still be chosen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    }

    // A report written over the results file, or over the other report, would destroy it.
    for (const std::string* report : {&cl.plotReportFile, &cl.tabularFile})
        if (sameFile(*report, cl.resultsFile))
            return fail(err, "a report cannot be written over the results file " + *report,
                        ReportCannotRead);
    if (sameFile(cl.plotReportFile, cl.tabularFile))
        return fail(err, "the plot and tabular reports need two files, not " + cl.tabularFile,
                    ReportCannotRead);

    // No unit is needed to print what a file holds.
    ProgramSetup setup(ProgramSetup::withoutUnits(cl));
    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    std::string problem;
    const std::unique_ptr<Station> station = setup.makeStationWithoutUnits(op, err, problem);
    if (!station) return fail(err, problem, ReportCannotRead);
    Station& st = *station;
    // A record id selects the record form, and the results file is then never opened.
    if (cl.recordId != 0) {
        // Only the settings: they say where the archive is; the cell plays no part.
        readSettingsOrRecover(st.setup);
        // The station here only supplies the settings; startWithoutUnits is not called on this
        // path.
        return printArchiveRecord(cl, *setup.archive(), context);
    }
    startWithoutUnits(st.lifecycle);
    if (!openResultsAndSetup(st.results, cl.resultsFile))
        return fail(err, "cannot read results file " + cl.resultsFile, ReportCannotRead);

    int status = ReportWritten;
    // report returns at once for an empty path, so only the reports given a --plot-report or
    // --tabular file are written.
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
    // Printing runs after the PDF files, and a failure there only lowers the status: e.g. both
    // PDFs written but a job refused gives ReportNotWritten.
    if (cl.printReports != CommandLine::PrintedReports::None &&
        printOnQueue(cl, st, context) != ReportWritten)
        status = ReportNotWritten;
    return status;
}

} // namespace vx
