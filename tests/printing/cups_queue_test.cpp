// Printing on a real CUPS queue: the headless report command and the window's Printer Setup and
// Print, with the queue's own word on each job and the PDF file cups-pdf made of it. The server
// and its cups-pdf queue come from with_cups_pdf_queue.sh; without them every case is skipped.
#include "../app/window_fixture.h"
#include "app/main_window_widgets.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"

#include <QAction>
#include <QComboBox>
#include <QDialog>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QTimer>

#include <cups/cups.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>

#include <unistd.h>

namespace vx::testing {
namespace {

namespace fs = std::filesystem;

// An unset variable reads as an empty string, so callers can test with empty().
std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

struct Ran {
    int status;
    std::string out, err;
};

// The process gets 120000 ms (two minutes). Running out of time, or a crash, gives status -1, so
// only a normal exit reports the program's exit code.
Ran runProgram(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(120000)) return {-1, "", "did not finish: " + program.toStdString()};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            p.readAllStandardOutput().toStdString(), p.readAllStandardError().toStdString()};
}

// The attributes of one job as the server keeps them, each value as lpstat's long form writes it.
std::map<std::string, std::string> jobAttributes(const std::string& queue, int jobId) {
    std::map<std::string, std::string> found;
    char uri[HTTP_MAX_URI];
    httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", 0,
                     "/printers/%s", queue.c_str());
    ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
    ippAddInteger(request, IPP_TAG_OPERATION, IPP_TAG_INTEGER, "job-id", jobId);
    ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
                 "all");
    // cupsDoRequest frees the request itself, so only the response is deleted here. Without a
    // response the loop does not run and the map comes back empty.
    ipp_t* response = cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/");
    for (ipp_attribute_t* a = response ? ippFirstAttribute(response) : nullptr; a;
         a = ippNextAttribute(response)) {
        // Only named attributes in the job group are kept. ippAttributeString writes each value as
        // text into a 1024-byte buffer.
        if (!ippGetName(a) || ippGetGroupTag(a) != IPP_TAG_JOB) continue;
        char value[1024];
        ippAttributeString(a, value, sizeof value);
        found[ippGetName(a)] = value;
    }
    ippDelete(response);
    return found;
}

// Returns the highest job id on the queue across jobs in every state, or 0 when there are none.
// Comparing the values before and after printing finds the job a print made.
int newestJob(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

// The zeros and empty string remain when pdfinfo is missing or prints nothing that matches.
struct PdfFacts {
    int pages = 0;
    std::string pageSize; // as pdfinfo gives it: "612 x 792 pts (letter)"
};

class CupsQueue : public ::testing::Test {
protected:
    // These fields are read from the environment when the fixture is constructed, before SetUp
    // checks them.
    std::string queue = environment("VX_CUPS_QUEUE");
    fs::path pdfOut = environment("VX_CUPS_PDF_OUT");
    fs::path dir;

    void SetUp() override {
        // All three values are needed; missing any one skips the test rather than failing it.
        if (environment("CUPS_SERVER").empty() || queue.empty() || pdfOut.empty())
            GTEST_SKIP() << "no CUPS server with a cups-pdf queue: run through "
                            "tests/printing/with_cups_pdf_queue.sh (ctest does)";
        // The folder name holds the test name and the process id, so parallel runs do not share a
        // folder. Any leftover from an earlier run is removed first.
        dir = fs::path(::testing::TempDir()) /
              ("cups_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
               std::to_string(getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
        std::ofstream ini(dir / "Veltrix.INI", std::ios::binary);
        // The settings file uses CRLF endings and points appsdatapath at this folder, where the
        // cell file was just copied.
        ini << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
    }
    void TearDown() override {
        std::error_code ec;
        if (!dir.empty()) fs::remove_all(dir, ec);
    }

    // 255 results from 80 MHz, the last a fault: seven pages of the tabular report on A4 or
    // Letter.
    static void fill255Results(Station& st) {
        own(st.setup).mode = TestMode::Standard;
        own(st.setup).values.startFrequency = 80;
        own(st.setup).values.finishFrequency = 1000;
        own(st.setup).values.field = 3;
        own(st.results).identity.title = "EUT radio RX-7";
        own(st.lifecycle).window.clock.text = "7 March 2024 09:05";
        float f = 80;
        // Frequencies start at 80 and grow by 1% per entry, so entry 255 is 80 × 1.01^254, about
        // 1000. Only that last entry has 0 as its third field, the fault.
        for (uint32_t i = 1; i <= 255; ++i, f *= 1.01f)
            own(st.results).table.entries[i] = {f, 3.0, i == 255 ? uint8_t(0) : uint8_t(1)};
        own(st.results).table.resultNumber = 255;
    }

    std::string results255() {
        // A simulated station with a scripted operator and no adapters exists here only to write
        // the results file. The call returns the file's path.
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        fill255Results(st);
        const std::string path = (dir / "emc255.RF").string();
        EXPECT_TRUE(saveResultsFile(st.results, path));
        return path;
    }

    Ran report(const QStringList& args) {
        QStringList all{"report", "--settings",
                        QString::fromStdString((dir / "Veltrix.INI").string())};
        // The settings option comes first, then each test's own arguments, all passed to the
        // report subcommand.
        return runProgram(VELTRIX_BINARY_DIR "/veltrix3", all + args);
    }

    // The file cups-pdf wrote for the job, once the job has completed.
    fs::path printedFile(int jobId) {
        // The file counts only when its name ends in "job_<id>.pdf" and the server calls the job
        // completed. The check is retried 300 times at 100 ms, about 30 seconds.
        const std::string ending = "job_" + std::to_string(jobId) + ".pdf";
        for (int tries = 0; tries < 300; ++tries) {
            std::error_code ec;
            for (const auto& entry : fs::directory_iterator(pdfOut, ec)) {
                const std::string name = entry.path().filename().string();
                if (name.size() >= ending.size() &&
                    name.compare(name.size() - ending.size(), ending.size(), ending) == 0 &&
                    jobAttributes(queue, jobId)["job-state"] == "completed")
                    return entry.path();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // After a timeout the test fails with the job's current state, and the empty path makes
        // pdfInfo report zero pages.
        ADD_FAILURE() << "cups-pdf wrote no file for job " << jobId << "; job-state "
                      << jobAttributes(queue, jobId)["job-state"];
        return {};
    }

    static PdfFacts pdfInfo(const fs::path& pdf) {
        const QString program = QStandardPaths::findExecutable("pdfinfo");
        if (program.isEmpty()) {
            ADD_FAILURE() << "pdfinfo is missing: install poppler-utils (scripts/deps.sh does)";
            return {};
        }
        const Ran ran = runProgram(program, {QString::fromStdString(pdf.string())});
        PdfFacts facts;
        for (const QString& line : QString::fromStdString(ran.out).split('\n')) {
            // The prefixes "Pages:" and "Page size:" are 6 and 10 characters long, so mid skips
            // exactly the label.
            if (line.startsWith("Pages:")) facts.pages = line.mid(6).trimmed().toInt();
            if (line.startsWith("Page size:"))
                facts.pageSize = line.mid(10).trimmed().toStdString();
        }
        return facts;
    }

    static int jobOf(const std::string& out) {
        const size_t at = out.find(" as job ");
        // " as job " is 8 characters, so atoi reads the digits after it: "... as job 17" gives 17.
        // Without the phrase the result is 0.
        return at == std::string::npos ? 0 : std::atoi(out.c_str() + at + 8);
    }

    static void runCups(const char* program, const std::string& queue) {
        // A nonzero exit from the queue-control program fails the test and names the program.
        ASSERT_EQ(runProgram(program, {QString::fromStdString(queue)}).status, 0) << program;
    }
};

TEST_F(CupsQueue, TheTabularReportOf255ResultsPrintsSevenPagesOnThePaperAskedFor) {
    const std::string results = results255();
    struct Case {
        QStringList paper;
        const char* printedOn;
        const char* pdfSize;
    };
    // No --page-size: the queue's own paper (the cups-pdf queue's is A4).
    for (const Case& c : {Case{{"--page-size", "Letter"}, "Letter", "612 x 792 pts (letter)"},
                          Case{{"--page-size", "A4"}, "A4", "595 x 842 pts (A4)"},
                          Case{{}, "A4", "595 x 842 pts (A4)"}}) {
        // The case with no paper arguments leaves the choice to the queue, whose paper is A4.
        const Ran ran = report(QStringList{"--results", QString::fromStdString(results), "--print",
                                           "tabular", "--printer", QString::fromStdString(queue)} +
                               c.paper);
        ASSERT_EQ(ran.status, 0) << ran.err;
        EXPECT_NE(ran.out.find("Tabular report: printed on " + queue), std::string::npos)
            << ran.out;
        EXPECT_NE(ran.out.find(std::string("7 pages on ") + c.printedOn), std::string::npos)
            << ran.out;
        const int job = jobOf(ran.out);
        ASSERT_GT(job, 0) << ran.out;
        // pdfinfo reports sizes in points at 72 per inch, so Letter is 8.5 × 72 = 612 by 11 × 72 =
        // 792.
        const PdfFacts printed = pdfInfo(printedFile(job));
        EXPECT_EQ(printed.pages, 7) << c.printedOn;
        EXPECT_EQ(printed.pageSize, c.pdfSize);
    }
}

TEST_F(CupsQueue, BothReportsGoToTheDefaultQueueWithTheCopiesAsked) {
    const Ran ran = report(
        {"--results", QString::fromStdString(results255()), "--print", "both", "--copies", "2"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    const int plotJob = jobOf(ran.out);
    ASSERT_GT(plotJob, 0) << ran.out;
    EXPECT_NE(ran.out.find("Plot report: printed on " + queue + " as job "), std::string::npos);
    EXPECT_NE(ran.out.find("Tabular report: printed on " + queue + " as job "), std::string::npos);
    EXPECT_EQ(jobAttributes(queue, plotJob)["copies"], "2");
}

TEST_F(CupsQueue, AMissingQueueExits4NamingIt) {
    const Ran ran = report({"--results", QString::fromStdString(results255()), "--print", "tabular",
                            "--printer", "no-such-queue"});
    EXPECT_EQ(ran.status, 4);
    EXPECT_NE(ran.err.find("veltrix3 report: Tabular report not printed: Cannot print on "
                           "no-such-queue: there is no such print queue"),
              std::string::npos)
        << ran.err;
}

TEST_F(CupsQueue, AQueueNotAcceptingJobsExits4AndAStoppedOneHoldsTheJobAndSaysSo) {
    const std::string results = results255();
    // The queue is set to accept jobs again straight after the run, before any expectation, so a
    // failing check cannot leave it refusing jobs for later tests.
    runCups("cupsreject", queue);
    const Ran refused = report({"--results", QString::fromStdString(results), "--print", "plot"});
    runCups("cupsaccept", queue);
    EXPECT_EQ(refused.status, 4);
    EXPECT_NE(refused.err.find("Cannot print on " + queue + ": "), std::string::npos)
        << refused.err;

    // A disabled queue still takes the job but holds it, so the run exits 0 and only notes on
    // stderr that the job is waiting.
    runCups("cupsdisable", queue);
    const Ran held = report({"--results", QString::fromStdString(results), "--print", "plot"});
    runCups("cupsenable", queue);
    EXPECT_EQ(held.status, 0) << held.err;
    EXPECT_NE(held.err.find("Print job " + std::to_string(jobOf(held.out)) + " on " + queue +
                            " is waiting: the queue is stopped"),
              std::string::npos)
        << held.err;
}

// The window's Printer Setup and Print with Qt's own dialogs, answered as an operator would.
class CupsWindow : public CupsQueue {
protected:
    void SetUp() override {
        CupsQueue::SetUp();
        // A skip in the base SetUp only returns from that call, so it is checked here before any
        // window is built.
        if (IsSkipped()) return;
        // The Qt application has to exist before the window's widgets are created.
        qtApp();
        window = std::make_unique<Windowed>();
        fill255Results(window->station);
    }
    void TearDown() override {
        // The window is destroyed before the base TearDown removes the folder it may still use.
        window.reset();
        CupsQueue::TearDown();
    }

    // The window's fixture, its parts in reach of these tests.
    struct Windowed : WindowTest {
        // Test::TestBody is pure virtual, so it gets an empty body to make the fixture
        // constructible as a plain object. The using declarations then expose its protected
        // members to these tests.
        void TestBody() override {}
        using WindowTest::diag;
        using WindowTest::op;
        using WindowTest::screen;
        using WindowTest::station;
    };
    std::unique_ptr<Windowed> window;

    // Triggers a menu entry and, once its dialog is up, answers it.
    void answer(const char* entry, const std::function<void(QDialog&)>& answerDialog) {
        // trigger blocks while the dialog runs its modal loop, and the 20 ms poll runs inside that
        // loop. The poll answers only the first dialog it finds, and answered stays false if the
        // entry opened no dialog.
        bool answered = false;
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (!dialog || answered) return;
            answered = true;
            answerDialog(*dialog);
        });
        poll.start();
        window->screen->findChild<QAction*>(entry)->trigger();
        poll.stop();
        EXPECT_TRUE(answered) << entry;
    }
};

TEST_F(CupsWindow, PrinterSetupLetterLandscapeReachesTheJobAndIsShownAgain) {
    answer("PrinterSetup1", [](QDialog& setup) {
        auto* sizes = setup.findChild<QComboBox*>("pageSizeCombo");
        auto* landscape = setup.findChild<QRadioButton*>("landscape");
        ASSERT_TRUE(sizes && landscape);
        // Any entry whose text ends in "Letter" is accepted.
        const int letter = sizes->findText("Letter", Qt::MatchEndsWith);
        if (letter < 0) {
            QStringList offered;
            for (int i = 0; i < sizes->count(); ++i) offered << sizes->itemText(i);
            // The dialog is rejected before FAIL so that trigger returns. FAIL only leaves the
            // lambda.
            setup.reject();
            FAIL() << "no Letter among " << offered.join(", ").toStdString();
        }
        sizes->setCurrentIndex(letter);
        landscape->setChecked(true);
        setup.accept();
    });
    // The newest job id before and after the print shows whether a new job reached the queue.
    const int before = newestJob(queue);
    answer("Results1", [](QDialog& print) { print.accept(); });
    const int job = newestJob(queue);
    ASSERT_GT(job, before) << "no job reached the queue";

    std::map<std::string, std::string> attributes = jobAttributes(queue, job);
    std::string listed;
    for (const auto& [name, value] : attributes) listed += name + "=" + value + "\n";
    std::cout << "job " << job << " on " << queue << ":\n" << listed;
    // Letter paper reaches the server as the media keyword na_letter_8.5x11in.
    EXPECT_EQ(attributes["media"], "na_letter_8.5x11in") << listed;
    EXPECT_EQ(attributes["orientation-requested"], "landscape") << listed;
    EXPECT_EQ(attributes["document-name-supplied"], "Veltrix3 Tabular Report") << listed;
    // The queue prints the landscape pages turned on Letter sheets.
    const PdfFacts printed = pdfInfo(printedFile(job));
    EXPECT_EQ(printed.pageSize, "612 x 792 pts (letter)");
    EXPECT_EQ(printed.pages, 7);

    // Printer Setup shows what was chosen, and the settings keep it for the next start.
    answer("PrinterSetup1", [](QDialog& setup) {
        auto* sizes = setup.findChild<QComboBox*>("pageSizeCombo");
        auto* landscape = setup.findChild<QRadioButton*>("landscape");
        ASSERT_TRUE(sizes && landscape);
        // The second opening of Printer Setup has to show Letter and landscape already selected.
        EXPECT_TRUE(sizes->currentText().endsWith("Letter")) << sizes->currentText().toStdString();
        EXPECT_TRUE(landscape->isChecked());
        setup.reject();
    });
    // The same choices are kept in the settings along with the queue's name.
    const Settings& kept = window->station.setup.settings();
    EXPECT_EQ(kept.printer, queue);
    EXPECT_EQ(kept.paper, "Letter");
    EXPECT_TRUE(kept.paperLandscape);
}

TEST_F(CupsWindow, ThePrintDialogOffersWholeReportsOnly) {
    answer("Results1", [](QDialog& print) {
        // Showing the options, or picking the queue again, sets them up again: they stay off.
        for (QPushButton* button : print.findChildren<QPushButton*>())
            if (button->text().contains("Options")) button->click();
        if (auto* printers = print.findChild<QComboBox*>("printers")) {
            // Moving to the last printer and back to the first re-applies that printer's set-up,
            // which must not re-enable the page range controls.
            printers->setCurrentIndex(printers->count() - 1);
            printers->setCurrentIndex(0);
        }
        // Pending events are processed so the dialog's reactions to the clicks and selections take
        // effect before the controls are checked.
        QCoreApplication::processEvents();
        for (const char* name :
             {"pageSetCombo", "pagesRadioButton", "pagesLineEdit", "printRange", "from", "to"}) {
            auto* control = print.findChild<QWidget*>(name);
            EXPECT_TRUE(control) << name;
            if (control) {
                EXPECT_FALSE(control->isEnabled()) << name;
            }
        }
        print.reject();
    });
}

TEST_F(CupsWindow, AQueueGoneWhileThePrintDialogIsOpenShowsThePrinterError) {
    const std::string gone = queue + "-gone";
    // lpadmin -p makes a second queue, named with "-gone", on the cups-pdf backend; -E enables it
    // and -P gives its PPD file.
    ASSERT_EQ(runProgram("lpadmin", {"-p", QString::fromStdString(gone), "-E", "-v",
                                     "cups-pdf:/" + QString::fromStdString(queue), "-P",
                                     "/usr/share/ppd/cups-pdf/CUPS-PDF_opt.ppd"})
                  .status,
              0);
    answer("Results1", [&](QDialog& print) {
        auto* printers = print.findChild<QComboBox*>("printers");
        ASSERT_TRUE(printers);
        const int at = printers->findText(QString::fromStdString(gone));
        ASSERT_GE(at, 0);
        printers->setCurrentIndex(at);
        // The queue is deleted while it is selected in the open dialog, so accepting tries to
        // print on a queue that no longer exists.
        ASSERT_EQ(runProgram("lpadmin", {"-x", QString::fromStdString(gone)}).status, 0);
        print.accept();
    });
    // The operator's last message carries the printer error for the deleted queue.
    ASSERT_FALSE(window->op.texts().empty());
    EXPECT_EQ(window->op.texts().back(),
              "Cannot print on " + gone + ": there is no such print queue");
}

TEST_F(CupsWindow, AJobHeldByAStoppedQueueIsToldInDiagnosticsAndTheStatusBar) {
    // The queue is enabled again straight after the print, before any expectation, so a failure
    // cannot leave it stopped.
    runCups("cupsdisable", queue);
    answer("Results1", [](QDialog& print) { print.accept(); });
    runCups("cupsenable", queue);
    const std::string told =
        "Print job " + std::to_string(newestJob(queue)) + " on " + queue + " is waiting";
    const auto& lines = window->diag.lines();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [&](const std::string& l) { return l.rfind(told, 0) == 0; }));
    auto* status = window->screen->findChild<ElidingLabel*>("PrintJobStatus");
    ASSERT_TRUE(status);
    EXPECT_TRUE(status->wholeText().startsWith(QString::fromStdString(told)))
        << status->wholeText().toStdString();
    // The status label has to be showing, not only holding the text.
    EXPECT_FALSE(status->isHidden());
}

} // namespace
} // namespace vx::testing
