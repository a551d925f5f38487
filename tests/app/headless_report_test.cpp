// `veltrix3 report`: a results file's reports written as PDF files without a window.
#include "app/command_line.h"
#include "app/headless.h"
#include "engine/lifecycle/lifecycle_writes.h"
#include "engine/results/file_menu.h"
#include "engine/results/results_writes.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/sim_time.h"

#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

// Runs a PDF tool and returns its standard output. A missing tool is a test failure and gives an
// empty string, so the searches that follow fail too. The wait is capped at 30 seconds.
std::string pdfTool(const char* program, const std::vector<std::string>& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program << " is missing: install poppler-utils (scripts/deps.sh does)";
        return {};
    }
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    QProcess p;
    p.start(program, list);
    p.waitForFinished(30000);
    return p.readAllStandardOutput().toStdString();
}

// A settings file naming the virtual installation's cell, and a results file of 100 results as
// File, Save As wrote it.
class HeadlessReport : public ::testing::Test {
protected:
    // Per-test folder holding the settings file, the cell file, the results file and the reports.
    fs::path dir;

    void SetUp() override {
        // The folder is named after the test so tests never share files. It is emptied first in
        // case an earlier run left files there.
        dir = fs::path(::testing::TempDir()) /
              ("report_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        // The settings give serial number 1 and this folder as the data path. The cell file is
        // copied under the name cell0001.csv, the name the program looks for with that serial
        // number.
        fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
        std::ofstream ini(dir / "Veltrix.INI", std::ios::binary);
        ini << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
        ini.close();

        // The results file is written by the same engine code the window uses. It comes from a
        // station built in-process with simulated time and no adapters.
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        own(st.setup).mode = TestMode::Standard;
        own(st.setup).values.startFrequency = 80;
        own(st.setup).values.finishFrequency = 1000;
        own(st.setup).values.field = 3;
        own(st.results).identity.title = "EUT radio RX-7";
        own(st.results).identity.notes[0] = "Cell A, horizontal polarisation";
        own(st.lifecycle).window.clock.text = "7 March 2024 09:05";
        // 100 results start at 80 MHz, each 1% above the last, so the 100th is near 214 MHz. The
        // first has level 3.05, so its line differs from the rest.
        float f = 80;
        for (uint32_t i = 1; i <= 100; ++i, f *= 1.01f)
            own(st.results).table.entries[i] = {f, i == 1 ? 3.05 : 3.0, 1};
        own(st.results).table.resultNumber = 100;
        // On failure the first operator text says why.
        ASSERT_TRUE(saveResultsFile(st.results, (dir / "emc.RF").string())) << op.texts().at(0);
    }

    struct Outcome {
        int status;
        std::string out, err;
    };

    // Runs the report command in-process, parsed as the program would parse it, with --settings
    // pointing at this folder's file. A command line that does not parse is a failure and returns
    // status -1.
    Outcome report(std::vector<std::string> args) {
        QStringList list{"veltrix3", "report", "--settings",
                         QString::fromStdString((dir / "Veltrix.INI").string())};
        for (const auto& a : args) list << QString::fromStdString(a);
        const Result<CommandLine> parsed = parseCommandLine(list);
        if (!parsed) {
            ADD_FAILURE() << parsed.reason();
            return {-1, "", ""};
        }
        // Output and errors go to temporary files so both can be read back as text after the run.
        std::FILE* out = std::tmpfile();
        std::FILE* err = std::tmpfile();
        // A braced list evaluates its elements left to right, so both files are read only after
        // runCommandLine has returned.
        Outcome o{runCommandLine(parsed.value(), {out, err}), read(out), read(err)};
        std::fclose(out);
        std::fclose(err);
        return o;
    }

    static std::string read(std::FILE* f) {
        // Rewinding is needed because after the run the position is at the end of what was
        // written.
        std::rewind(f);
        std::string s;
        char buf[4096];
        while (size_t n = std::fread(buf, 1, sizeof buf, f)) s.append(buf, n);
        return s;
    }

    std::string path(const char* name) const { return (dir / name).string(); }
};

TEST_F(HeadlessReport, WritesBothReportsAsPdfFiles) {
    const auto o = report({"--results", path("emc.RF"), "--plot-report", path("plot.pdf"),
                           "--tabular", path("table.pdf")});
    ASSERT_EQ(o.status, ReportWritten) << o.err;
    // With 100 results the plot fits one page and the table takes three.
    EXPECT_EQ(o.out, "Plot report: " + path("plot.pdf") +
                         ", 1 page\nTabular report: " + path("table.pdf") + ", 3 pages\n");

    const std::string plotInfo = pdfTool("pdfinfo", {path("plot.pdf")});
    EXPECT_NE(plotInfo.find("Pages:           1"), std::string::npos) << plotInfo;
    // Without --page-size the pages are A4.
    EXPECT_NE(plotInfo.find("(A4)"), std::string::npos) << plotInfo;
    EXPECT_NE(pdfTool("pdfinfo", {path("table.pdf")}).find("Pages:           3"),
              std::string::npos);

    // The file's own date, title and notes.
    const std::string plot = pdfTool("pdftotext", {"-layout", path("plot.pdf"), "-"});
    for (const char* want : {"HALVORN SYNTHESISER Veltrix3", "TEST : EUT radio RX-7",
                             "7 March 2024 09:05", "Cell A, horizontal polarisation"})
        EXPECT_NE(plot.find(want), std::string::npos) << want << "\n" << plot;
    // Only page 3, the last, is extracted. It must carry the saved clock text and the last result
    // number, 100.
    const std::string table =
        pdfTool("pdftotext", {"-layout", "-f", "3", "-l", "3", path("table.pdf"), "-"});
    EXPECT_NE(table.find("7 March 2024 09:05"), std::string::npos) << table;
    EXPECT_NE(table.find("100"), std::string::npos) << table;
}

TEST_F(HeadlessReport, LetterPages) {
    const auto o = report(
        {"--results", path("emc.RF"), "--tabular", path("table.pdf"), "--page-size", "Letter"});
    ASSERT_EQ(o.status, ReportWritten) << o.err;
    const std::string info = pdfTool("pdfinfo", {path("table.pdf")});
    // Letter is 612 by 792 points.
    EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
}

TEST_F(HeadlessReport, AnUnreadableResultsFileWritesNothing) {
    // A missing results file fails before any report is opened. The error names both the file
    // problem and the command, and no PDF appears.
    const auto o = report({"--results", path("missing.RF"), "--tabular", path("table.pdf")});
    EXPECT_EQ(o.status, ReportCannotRead);
    EXPECT_NE(o.err.find("[Error] Cannot open file"), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("veltrix3 report: cannot read results file"), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(dir / "table.pdf"));

    // A file holding only the first two header lines is unreadable too.
    std::ofstream(dir / "bad.RF", std::ios::binary) << "Software Version\r\n2.80g\r\n";
    EXPECT_EQ(report({"--results", path("bad.RF"), "--tabular", path("table.pdf")}).status,
              ReportCannotRead);
    EXPECT_FALSE(fs::exists(dir / "table.pdf"));
}

TEST_F(HeadlessReport, AnUnwritableReportExits4AndTheOtherIsStillWritten) {
    // The plot's folder does not exist. The tabular report is still written, so one failed report
    // does not stop the other.
    const auto o = report({"--results", path("emc.RF"), "--plot-report", path("no/such/plot.pdf"),
                           "--tabular", path("table.pdf")});
    EXPECT_EQ(o.status, ReportNotWritten);
    EXPECT_NE(o.err.find("veltrix3 report: Plot report not written: "), std::string::npos) << o.err;
    EXPECT_TRUE(fs::exists(dir / "table.pdf"));
    // An earlier report of that name stays whole when a new one cannot replace it.
    fs::create_directories(dir / "ro");
    std::ofstream(dir / "ro" / "table.pdf") << "earlier";
    // Read and search only: no file in ro can be created or replaced.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    // Root ignores permission bits, so the check is made only as another user.
    if (::geteuid() != 0) {
        EXPECT_EQ(report({"--results", path("emc.RF"), "--tabular", path("ro/table.pdf")}).status,
                  ReportNotWritten);
        std::ifstream in(dir / "ro" / "table.pdf");
        std::string kept;
        in >> kept;
        EXPECT_EQ(kept, "earlier");
    }
    // Write permission is given back so the folder can be removed later.
    fs::permissions(dir / "ro", fs::perms::owner_all);
}

TEST_F(HeadlessReport, NoReportIsWrittenOverTheResultsFileOrTheOtherReport) {
    const std::string before = [&] {
        std::ifstream in(dir / "emc.RF", std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    // dir/./emc.RF names the results file by another spelling. The refusal must see through it and
    // leave the file byte for byte as it was.
    auto o = report({"--results", path("emc.RF"), "--tabular", (dir / "." / "emc.RF").string()});
    EXPECT_EQ(o.status, ReportCannotRead);
    EXPECT_NE(o.err.find("cannot be written over the results file"), std::string::npos) << o.err;
    std::ifstream in(dir / "emc.RF", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), before);

    o = report(
        {"--results", path("emc.RF"), "--plot-report", path("r.pdf"), "--tabular", path("r.pdf")});
    EXPECT_EQ(o.status, ReportCannotRead);
    EXPECT_FALSE(fs::exists(dir / "r.pdf"));
}

TEST(HeadlessReportCommandLine, ReportNeedsItsFilesAndItsOptionsNeedReport) {
    // Each command line here must fail to parse. The cases cover a report missing a file, run's
    // options given to report, an unknown page size, a bad copy count, an empty printer, printer
    // or copies without --print, and report options with no command.
    const QStringList bad[] = {
        {"veltrix3", "report", "--results", "a.RF"},
        {"veltrix3", "report", "--tabular", "t.pdf"},
        {"veltrix3", "report", "--results", "a.RF", "--tabular", "t.pdf", "--setup", "s.STP"},
        {"veltrix3", "report", "--results", "a.RF", "--tabular", "t.pdf", "--adapters", "none"},
        {"veltrix3", "report", "--results", "a.RF", "--tabular", "t.pdf", "--page-size", "A5"},
        {"veltrix3", "--tabular", "t.pdf"},
        {"veltrix3", "run", "--setup", "s.STP", "--results", "a.RF", "--plot-report", "p.pdf"},
        {"veltrix3", "--results", "a.RF"},
        {"veltrix3", "report", "--results", "a.RF", "--print", "all"},
        {"veltrix3", "report", "--results", "a.RF", "--print", "plot", "--copies", "0"},
        {"veltrix3", "report", "--results", "a.RF", "--print", "plot", "--copies", "two"},
        {"veltrix3", "report", "--results", "a.RF", "--print", "plot", "--printer", ""},
        {"veltrix3", "report", "--results", "a.RF", "--tabular", "t.pdf", "--printer", "lab"},
        {"veltrix3", "report", "--results", "a.RF", "--tabular", "t.pdf", "--copies", "2"},
        {"veltrix3", "report", "--record", "3", "--pdf", "r.pdf", "--print", "plot"},
        {"veltrix3", "run", "--setup", "s.STP", "--results", "a.RF", "--print", "plot"},
    };
    for (const auto& args : bad) {
        const Result<CommandLine> parsed = parseCommandLine(args);
        EXPECT_FALSE(parsed) << args.join(' ').toStdString();
        // Each refusal must carry a reason.
        EXPECT_FALSE(parsed.reason().empty());
    }
    const Result<CommandLine> parsed =
        parseCommandLine({"veltrix3", "report", "--results", "a.RF", "--plot-report", "p.pdf",
                          "--tabular", "t.pdf", "--page-size", "letter"});
    ASSERT_TRUE(parsed) << parsed.reason();
    const CommandLine& cl = parsed.value();
    EXPECT_EQ(cl.command, "report");
    EXPECT_EQ(cl.resultsFile, "a.RF");
    EXPECT_EQ(cl.plotReportFile, "p.pdf");
    EXPECT_EQ(cl.tabularFile, "t.pdf");
    EXPECT_EQ(cl.pageSize, CommandLine::PageSize::Letter);
    // pageSizeGiven tells an asked-for size apart from the default.
    EXPECT_TRUE(cl.pageSizeGiven);
    EXPECT_EQ(cl.printReports, CommandLine::PrintedReports::None);

    // Printing alone is a report's whole work; the queue's own paper unless one is asked for.
    const Result<CommandLine> printing =
        parseCommandLine({"veltrix3", "report", "--results", "a.RF", "--print", "both", "--printer",
                          "lab_laser", "--copies", "3"});
    ASSERT_TRUE(printing) << printing.reason();
    EXPECT_EQ(printing.value().printReports, CommandLine::PrintedReports::Both);
    EXPECT_EQ(printing.value().printer, "lab_laser");
    EXPECT_EQ(printing.value().copies, 3);
    EXPECT_FALSE(printing.value().pageSizeGiven);
}

} // namespace
} // namespace vx
