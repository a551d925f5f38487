// `veltrix3 plan new` and `veltrix3 plan estimate`: the program itself, as a lab's script runs it.
#include "app/headless.h"
#include "engine/plan/plan_estimate.h"
#include "store/test_plan.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace vx {
namespace {

namespace fs = std::filesystem;

// Adjacent string literals join with the build-defined directory macro, so VELTRIX_BINARY_DIR has
// to expand to a string literal.
const QString kBinary = VELTRIX_BINARY_DIR "/veltrix3";

// The file is read in binary mode so CRLF line ends survive. A file that cannot be opened yields
// an empty string.
std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// status stays -1 when the program times out or does not exit normally, and out and err then stay
// empty.
struct Outcome {
    int status = -1;
    std::string out, err;
};

// getline drops each '\n', and a final newline does not add an empty last element.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// A plan folder holding golden.STP (80 to 1000 MHz in 1 % steps, 3 s dwell: 255 points) and a
// single-frequency setup; the program runs in it.
class PlanCommand : public ::testing::Test {
protected:
    fs::path dir;

    // Each test gets a folder named after itself, cleared first so files left by an earlier run
    // cannot change the outcome.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("plan_command_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir / "setups");
        fs::copy_file(VELTRIX_TEST_DATA "/golden.STP", dir / "setups" / "golden.STP");
        std::string single = fileText(VELTRIX_TEST_DATA "/golden.STP");
        // The block's line 17 is the test mode.
        size_t at = 0;
        for (int line = 1; line < 17; ++line) at = single.find("\r\n", at) + 2;
        single.replace(at, 1, "2");
        // The setup is written back in binary mode to keep its CRLF line ends.
        std::ofstream(dir / "setups" / "single.STP", std::ios::binary) << single;
        // The program's settings and its test archive in the test's folder, never the user's.
        fs::create_directories(dir / "data");
        // The settings file points appsdatapath at the test folder. Every program call passes it
        // with --settings, so the archive starts empty for each test.
        std::ofstream(dir / "Veltrix.INI", std::ios::binary)
            << "[Data]\r\nserialno=1\r\nappsdatapath=" << (dir / "data").string() << "\r\n";
        // The cell file is copied into the data folder under the name cell0001.csv.
        fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv",
                      dir / "data" / "cell0001.csv");
    }
    void TearDown() override { fs::remove_all(dir); }

    // Every call runs in the test folder, so relative paths in args resolve there, and --settings
    // is always appended after the caller's arguments.
    Outcome program(const QStringList& args) const {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.string()));
        p.start(kBinary, QStringList(args)
                             << "--settings"
                             << QString::fromStdString((dir / "Veltrix.INI").string()));
        Outcome o;
        // The process gets 60 s. On a timeout or a crash, the Outcome is returned with status -1
        // and no output read.
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return o;
        o.status = p.exitCode();
        o.out = p.readAllStandardOutput().toStdString();
        o.err = p.readAllStandardError().toStdString();
        return o;
    }
};

TEST_F(PlanCommand, ANewPlanIsWrittenThenEstimated) {
    // Three orientations times two levels give six steps, ordered by orientation and then by
    // level. Index 2 is Y at 3 V/m and index 3 is Y at 10 V/m. The lowercase x and y are stored as
    // upper case.
    const Outcome made =
        program({"plan", "new", "plan.VPL", "--setup", "setups/golden.STP", "--orientations",
                 "x,y,Z", "--levels", "3,10", "--title", "Kestrel \"RX\" – 80 MHz to 1 GHz",
                 "--eut", "Kestrel controller #3", "--criterion", "A: no change of state"});
    ASSERT_EQ(made.status, PlanDone) << made.err;
    EXPECT_EQ(made.out, "Plan written: plan.VPL (6 steps)\n");
    EXPECT_EQ(made.err, "");
    const Result<TestPlan> plan = readTestPlan((dir / "plan.VPL").string());
    ASSERT_TRUE(plan) << plan.reason();
    // The title's quotes and en dash must come back unchanged from the plan file.
    EXPECT_EQ(plan.value().title, "Kestrel \"RX\" – 80 MHz to 1 GHz");
    EXPECT_EQ(plan.value().eut, "Kestrel controller #3");
    EXPECT_EQ(plan.value().criterion, "A: no change of state");
    ASSERT_EQ(plan.value().steps.size(), 6u);
    EXPECT_EQ(plan.value().steps[2].orientation, "Y");
    EXPECT_EQ(plan.value().steps[3].level, 10.0f);
    // Named relative to the plan, so the folder can move as a whole.
    EXPECT_EQ(plan.value().steps[0].setupFile, "setups/golden.STP");

    const Outcome estimated = program({"plan", "estimate", "plan.VPL"});
    ASSERT_EQ(estimated.status, PlanDone) << estimated.err;
    // With the window's figures of 15 s to start and 10 s per point beyond a 3 s dwell, 255 x 13 =
    // 3315, plus 15, gives 3330 s, which is 0:55:30.
    const double step = 255 * (3 + kWindowSecondsPerPointBeyondDwell) + kRunStartSeconds; // 3330
    EXPECT_EQ(durationText(step), "0:55:30");
    // The total is 6 x 3330 = 19980 s, which is 5:33:00. With no completed run in the fresh
    // archive, the timing line reports the window's figures.
    EXPECT_EQ(linesOf(estimated.out), (std::vector<std::string>{
                                          "Step  Orientation  Level   Points  Duration",
                                          "   1  X            3 V/m      255  0:55:30",
                                          "   2  X            10 V/m     255  0:55:30",
                                          "   3  Y            3 V/m      255  0:55:30",
                                          "   4  Y            10 V/m     255  0:55:30",
                                          "   5  Z            3 V/m      255  0:55:30",
                                          "   6  Z            10 V/m     255  0:55:30",
                                          "Timing: the window's figures (15 s to start, 10 s a "
                                          "point beyond its dwell): the test archive holds no "
                                          "completed run to learn from yet",
                                          "Total: 5:33:00 for 6 steps",
                                      }));
    EXPECT_EQ(estimated.err, "");
}

// Without --force, an existing plan is refused and its bytes are left untouched; with --force it
// is replaced.
TEST_F(PlanCommand, AnExistingPlanIsKeptUnlessForced) {
    ASSERT_EQ(
        program({"plan", "new", "plan.VPL", "--setup", "setups/golden.STP", "--orientations", "X"})
            .status,
        PlanDone);
    // The first file's contents are kept so the refused call can be shown to leave it byte for
    // byte as it was.
    const std::string first = fileText(dir / "plan.VPL");
    const Outcome kept = program(
        {"plan", "new", "plan.VPL", "--setup", "setups/golden.STP", "--orientations", "Front"});
    EXPECT_EQ(kept.status, PlanBadArguments);
    EXPECT_EQ(kept.err, "veltrix3 plan: \"plan.VPL\" is there already: --force writes over it\n");
    EXPECT_EQ(fileText(dir / "plan.VPL"), first);

    // The lowercase "front" is stored capitalised, and its step gets an instruction built from the
    // orientation.
    const Outcome forced = program({"plan", "new", "plan.VPL", "--setup", "setups/golden.STP",
                                    "--orientations", "front", "--force"});
    ASSERT_EQ(forced.status, PlanDone) << forced.err;
    const Result<TestPlan> plan = readTestPlan((dir / "plan.VPL").string());
    ASSERT_TRUE(plan) << plan.reason();
    ASSERT_EQ(plan.value().steps.size(), 1u);
    EXPECT_EQ(plan.value().steps[0].orientation, "Front");
    EXPECT_EQ(plan.value().steps[0].instruction, "Turn the EUT so that its front faces the field");
}

// Here the setup is not under the plan's folder, so the plan must store the setup's whole path
// instead of a relative one.
TEST_F(PlanCommand, ASetupOutsideThePlansFolderIsNamedByItsWholePath) {
    fs::create_directories(dir / "plans");
    const Outcome made = program(
        {"plan", "new", "plans/p.VPL", "--setup", "setups/golden.STP", "--orientations", "X"});
    ASSERT_EQ(made.status, PlanDone) << made.err;
    const Result<TestPlan> plan = readTestPlan((dir / "plans" / "p.VPL").string());
    ASSERT_TRUE(plan) << plan.reason();
    EXPECT_EQ(plan.value().steps[0].setupFile, (dir / "setups" / "golden.STP").string());
    // And the plan finds it from wherever it is estimated.
    EXPECT_EQ(program({"plan", "estimate", "plans/p.VPL"}).status, PlanDone);
}

// Each case checks the exit status, an empty stdout and, where given, the exact error text;
// afterwards no p.VPL may exist.
TEST_F(PlanCommand, RefusalsSayWhyAndWriteNothing) {
    // A directory named folder.VPL makes writing a plan there fail even with --force.
    fs::create_directories(dir / "folder.VPL");
    // A setup whose first line is not a number triggers the "cannot read setup file" refusal.
    std::ofstream(dir / "bad.STP", std::ios::binary) << "not a setup\r\n";
    const struct {
        QStringList args;
        int status;
        std::string err;
    } cases[] = {
        {{"plan", "new", "p.VPL", "--setup", "missing.STP", "--orientations", "X"},
         PlanBadArguments,
         "veltrix3 plan: Cannot open file \"missing.STP\": No such file or directory\n"},
        {{"plan", "new", "p.VPL", "--setup", "bad.STP", "--orientations", "X"},
         PlanBadArguments,
         "veltrix3 plan: cannot read setup file \"bad.STP\": Invalid numeric input at line 1: "
         "\"not a setup\"\n"},
        {{"plan", "new", "p.VPL", "--setup", "setups/golden.STP", "--orientations", "X", "--title",
          "two\nlines"},
         PlanBadArguments,
         "veltrix3 plan: Title holds a line break\n"},
        {{"plan", "new", "p.VPL", "--setup", "setups/golden.STP", "--orientations", "X", "--levels",
          "0"},
         PlanBadArguments,
         "veltrix3: --levels: Level must be a number of V/m greater than 0, not \"0\"\n"},
        {{"plan", "new", "no/such/folder/p.VPL", "--setup", "setups/golden.STP", "--orientations",
          "X"},
         PlanNotWritten,
         ""},
        {{"plan", "new", "folder.VPL", "--setup", "setups/golden.STP", "--orientations", "X",
          "--force"},
         PlanNotWritten,
         ""},
    };
    for (const auto& c : cases) {
        const Outcome o = program(c.args);
        EXPECT_EQ(o.status, c.status) << c.args.join(' ').toStdString() << "\n" << o.err;
        // The PlanNotWritten cases leave their message unpinned, with an empty err in the table,
        // so only their status and empty stdout are checked.
        if (!c.err.empty()) {
            EXPECT_EQ(o.err, c.err);
        }
        EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "p.VPL"));
    // The forced write onto a directory must leave that directory in place.
    EXPECT_TRUE(fs::is_directory(dir / "folder.VPL"));
}

TEST_F(PlanCommand, AnEstimateTellsTheStepsItCannotTime) {
    // Step 1 has no Level line and is listed at 3 V/m. Step 2 holds a single frequency, and step 3
    // names a setup that does not exist.
    std::ofstream(dir / "plan.VPL") << "Veltrix3 test plan 1\n"
                                       "Title: Mixed\nEUT: E\nCriterion: C\n"
                                       "Step 1\nSetup: setups/golden.STP\nOrientation: X\n"
                                       "Step 2\nSetup: setups/single.STP\nOrientation: Y\n"
                                       "Level: 2.5\n"
                                       "Step 3\nSetup: setups/gone.STP\nOrientation: Z\n";
    const Outcome o = program({"plan", "estimate", "plan.VPL"});
    // The table is still printed, but a step that cannot be read makes the status
    // PlanBadArguments. The total counts only step 1's 0:55:30.
    EXPECT_EQ(o.status, PlanBadArguments);
    EXPECT_EQ(linesOf(o.out),
              (std::vector<std::string>{
                  "Step  Orientation  Level    Points  Duration",
                  "   1  X            3 V/m       255  0:55:30",
                  "   2  Y            2.5 V/m       -  until stopped",
                  "   3  Z            -             -  cannot be read",
                  "Timing: the window's figures (15 s to start, 10 s a point beyond its dwell): "
                  "the test archive holds no completed run to learn from yet",
                  "Total: 0:55:30 for 3 steps",
                  "Step 2 runs until it is stopped (a single frequency is held until STOP): the "
                  "total leaves it out",
                  "Step 3 cannot be run: Cannot open file \"setups/gone.STP\": No such file or "
                  "directory; the total leaves it out",
              }));

    // A plan file that cannot be taken names its line; nothing goes to out.
    std::ofstream(dir / "broken.VPL") << "Veltrix3 test plan 1\nTitle: T\nEUT: E\nCriterion: C\n"
                                         "Step 1\nSetup: a.STP\nOrientation: X\nLevel: abc\n";
    const Outcome broken = program({"plan", "estimate", "broken.VPL"});
    EXPECT_EQ(broken.status, PlanBadArguments);
    EXPECT_EQ(broken.err, "veltrix3 plan: broken.VPL: line 8: Level must be a number of V/m "
                          "greater than 0, not \"abc\"\n");
    EXPECT_EQ(broken.out, "");
    // A missing plan file is refused with the reason from the failed open, before any table is
    // printed.
    const Outcome missing = program({"plan", "estimate", "nothing.VPL"});
    EXPECT_EQ(missing.status, PlanBadArguments);
    EXPECT_EQ(missing.err, "veltrix3 plan: Cannot open plan file \"nothing.VPL\": No such file or "
                           "directory\n");
}

TEST_F(PlanCommand, TheHelpTellsThePlanCommandAndItsExitStatuses) {
    const Outcome o = program({"--help"});
    ASSERT_EQ(o.status, 0);
    // The help wraps its lines; the words are what count.
    std::string words;
    std::istringstream in(o.out);
    for (std::string word; in >> word;) words += word + " ";
    // Each phrase must appear whole in the joined words, including the meanings given to exit
    // statuses 1, 3 and 4.
    for (const char* told :
         {"veltrix3 plan new FILE.VPL --setup S.STP --orientations X,Y,Z", "plan estimate FILE.VPL",
          "plan run FILE.VPL [--from STEP]", "plan report RUN-ID --pdf FILE",
          "1 run: an EUT failure found in a step", "3 run: a step did not complete",
          "4 a file could not be written"})
        EXPECT_NE(words.find(told), std::string::npos) << told << "\n" << o.out;
}

} // namespace
} // namespace vx

namespace vx {
namespace {

// golden.STP cut to end at finishMhz, its EUT faults recorded without halting the run.
std::string sweepTo(const char* finishMhz) {
    // The loop splits on CRLF. A last line with no CRLF is taken up to the end, and a final CRLF
    // adds no empty line; every line is then rejoined with CRLF.
    std::string text = fileText(VELTRIX_TEST_DATA "/golden.STP");
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = text.find("\r\n", at);
        lines.push_back(text.substr(at, end - at));
        at = end == std::string::npos ? text.size() : end + 2;
    }
    lines[6] = std::string(" ") + finishMhz; // the block's line 7: the finish frequency
    lines[13] = "2";                         // line 14: an EUT fault is recorded, the run goes on
    std::string out;
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

// Seconds from an ISO 8601 UTC start to its end.
double secondsBetween(const QJsonObject& record) {
    // Both times are parsed as ISO dates, and the difference is in whole seconds.
    const QDateTime started = QDateTime::fromString(record["started"].toString(), Qt::ISODate);
    const QDateTime ended = QDateTime::fromString(record["ended"].toString(), Qt::ISODate);
    return double(started.secsTo(ended));
}

// For example, "0:55:30" gives 3330. Text without three numbers gives -1, which no estimate can
// match.
double hmsSeconds(const std::string& text) {
    int h = 0, m = 0, s = 0;
    return std::sscanf(text.c_str(), "%d:%d:%d", &h, &m, &s) == 3 ? h * 3600.0 + m * 60.0 + s : -1;
}

// pdftotext renders the one page with its layout to stdout ("-"). A run longer than 30 s returns
// an empty string.
std::string pdfText(const fs::path& pdf, int page) {
    QProcess p;
    p.start("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page),
                          QString::fromStdString(pdf.string()), "-"});
    if (!p.waitForFinished(30000)) return {};
    return p.readAllStandardOutput().toStdString();
}

// The timing is first learned from two runs, then a plan is run, its archive records are checked
// against the estimate, and its PDF report is read back.
TEST_F(PlanCommand, APlanMadeByPlanNewIsRunThenReportedAndItsEstimateHolds) {
    // short.STP ends at 100 MHz and is used by the plan. tiny.STP and long.STP end at 88 and 300
    // MHz and give runs of other lengths.
    std::ofstream(dir / "setups" / "short.STP", std::ios::binary)
        << sweepTo("1.00000000000000E+0002");
    std::ofstream(dir / "setups" / "tiny.STP", std::ios::binary)
        << sweepTo("8.80000000000000E+0001");
    std::ofstream(dir / "setups" / "long.STP", std::ios::binary)
        << sweepTo("3.00000000000000E+0002");
    // Two earlier runs of other lengths teach the estimate this installation's timing.
    for (const char* setup : {"setups/tiny.STP", "setups/long.STP"}) {
        const Outcome ran = program({"run", "--setup", setup, "--results", "calibration.RF",
                                     "--adapters", "virtual", "--time", "simulated", "--quiet"});
        // Each calibration run must end normally so that the archive holds completed runs to learn
        // timing from.
        ASSERT_EQ(ran.status, HeadlessEnded) << ran.err;
    }

    const Outcome made =
        program({"plan", "new", "plan.VPL", "--setup", "setups/short.STP", "--orientations",
                 "X,Y,Z", "--title", "Kestrel", "--eut", "Kestrel controller", "--criterion", "A"});
    ASSERT_EQ(made.status, PlanDone) << made.err;
    const Outcome estimated = program({"plan", "estimate", "plan.VPL"});
    ASSERT_EQ(estimated.status, PlanDone) << estimated.err;
    // The estimate must now learn from the two archived runs instead of using the window's
    // figures.
    EXPECT_NE(estimated.out.find("Timing: learned from the last 2 completed runs"),
              std::string::npos)
        << estimated.out;
    std::vector<double> stepEstimates;
    double total = -1;
    // The total comes from the "Total: " line. Step rows are the lines with a step digit 1 to 3 at
    // index 3 followed by a space, and their duration is the last word.
    for (const std::string& line : linesOf(estimated.out)) {
        if (line.rfind("Total: ", 0) == 0) total = hmsSeconds(line.substr(7));
        if (line.size() > 4 && line[3] >= '1' && line[3] <= '3' && line[4] == ' ')
            stepEstimates.push_back(hmsSeconds(line.substr(line.rfind(' ') + 1)));
    }
    ASSERT_EQ(stepEstimates.size(), 3u) << estimated.out;

    // The EUT fails for a while in the second orientation only (its run is from about 230 s to
    // 460 s of the installation's time).
    const Outcome ran =
        program({"plan", "run", "plan.VPL", "--no-wait", "--results-dir", ".", "--adapters",
                 "virtual:eut.fault=at:300-400", "--time", "simulated", "--quiet"});
    // The virtual EUT fails from 300 to 400 s. Only step 2 spans that time, so the plan's verdict
    // is fail.
    EXPECT_EQ(ran.status, PlanVerdictFail) << ran.out << ran.err;
    EXPECT_NE(ran.err.find("[Instruction] Turn the EUT so that its Y axis is vertical"),
              std::string::npos);
    EXPECT_NE(ran.out.find("Plan run "), std::string::npos) << ran.out;
    // With --results-dir ".", each step's results go to the test folder under a name built from
    // the step number and orientation.
    EXPECT_TRUE(fs::exists(dir / "step 02 Y.RF"));

    const Outcome listed = program({"archive", "list", "--json"});
    ASSERT_EQ(listed.status, ArchiveDone) << listed.err;
    const QJsonArray records =
        QJsonDocument::fromJson(QByteArray::fromStdString(listed.out)).array();
    QJsonObject plan;
    std::map<int, QJsonObject> steps;
    // The plan's record is found by its kind, and the step records by a positive plan_step. The
    // map keys them by step number in ascending order.
    for (const QJsonValue& v : records) {
        const QJsonObject r = v.toObject();
        if (r["kind"].toString() == "plan") plan = r;
        if (r["plan_step"].toInt() > 0) steps[r["plan_step"].toInt()] = r;
    }
    ASSERT_FALSE(plan.isEmpty()) << listed.out;
    EXPECT_EQ(plan["verdict"].toString(), "fail");
    ASSERT_EQ(steps.size(), 3u);
    EXPECT_EQ(plan["steps"].toArray().size(), 3);
    double measured = 0;
    for (const auto& [number, record] : steps) {
        SCOPED_TRACE(number);
        // Every step record must point at the plan's id, and only step 2 may show EUT failures.
        EXPECT_EQ(record["plan_id"].toInteger(), plan["id"].toInteger());
        EXPECT_EQ(record["eut_failures"].toInt() > 0, number == 2);
        const double seconds = secondsBetween(record);
        measured += seconds;
        // Each step's measured duration must be within 2 % of the estimate for that step, indexed
        // by number - 1.
        EXPECT_NEAR(stepEstimates[size_t(number - 1)], seconds, 0.02 * seconds);
    }
    // The estimated total must match the sum of the measured steps within 2 %.
    EXPECT_NEAR(total, measured, 0.02 * measured);

    const std::string id = std::to_string(plan["id"].toInteger());
    const Outcome reported =
        program({"plan", "report", QString::fromStdString(id), "--pdf", "report.pdf"});
    ASSERT_EQ(reported.status, PlanDone) << reported.err;
    // The report has four pages, a summary plus one per step, which the loop at the end checks by
    // finding "step N" on page N + 1.
    EXPECT_EQ(reported.out, "Plan report: report.pdf, 4 pages, verdict fail\n");
    const std::string summary = pdfText(dir / "report.pdf", 1);
    EXPECT_NE(summary.find("Test plan report"), std::string::npos) << summary;
    EXPECT_NE(summary.find("Kestrel controller"), std::string::npos);
    EXPECT_NE(summary.find("FAIL: EUT failure in step 2"), std::string::npos) << summary;
    // A row for each step: its number, orientation, range, points and status.
    for (const auto& [number, orientation] :
         std::vector<std::pair<std::string, std::string>>{{"1", "X"}, {"2", "Y"}, {"3", "Z"}}) {
        bool found = false;
        for (const std::string& line : linesOf(summary)) {
            std::istringstream words(line);
            std::string first, second;
            words >> first >> second;
            // A row matches when its first two words are the step number and orientation, and the
            // line also holds the 80 to 100 MHz range and "completed".
            found |= first == number && second == orientation &&
                     line.find("80.000-100.000 MHz") != std::string::npos &&
                     line.find("completed") != std::string::npos;
        }
        EXPECT_TRUE(found) << "step " << number << "\n" << summary;
    }
    // Pages 2 to 4 must each mention their step, so page 2 names step 1.
    for (int page = 2; page <= 4; ++page)
        EXPECT_NE(pdfText(dir / "report.pdf", page).find("step " + std::to_string(page - 1)),
                  std::string::npos)
            << page;
}

} // namespace
} // namespace vx
