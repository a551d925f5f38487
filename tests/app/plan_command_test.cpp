// `veltrix3 plan new` and `veltrix3 plan estimate`: the program itself, as a lab's script runs it.
#include "app/headless.h"
#include "engine/plan/plan_estimate.h"
#include "store/test_plan.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace vx {
namespace {

namespace fs = std::filesystem;

const QString kBinary = VELTRIX_BINARY_DIR "/veltrix3";

std::string fileText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

struct Outcome {
    int status = -1;
    std::string out, err;
};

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
        std::ofstream(dir / "setups" / "single.STP", std::ios::binary) << single;
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome program(const QStringList& args) const {
        QProcess p;
        p.setWorkingDirectory(QString::fromStdString(dir.string()));
        p.start(kBinary, args);
        Outcome o;
        if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return o;
        o.status = p.exitCode();
        o.out = p.readAllStandardOutput().toStdString();
        o.err = p.readAllStandardError().toStdString();
        return o;
    }
};

TEST_F(PlanCommand, ANewPlanIsWrittenThenEstimated) {
    const Outcome made =
        program({"plan", "new", "plan.VPL", "--setup", "setups/golden.STP", "--orientations",
                 "x,y,Z", "--levels", "3,10", "--title", "Kestrel \"RX\" – 80 MHz to 1 GHz",
                 "--eut", "Kestrel controller #3", "--criterion", "A: no change of state"});
    ASSERT_EQ(made.status, PlanDone) << made.err;
    EXPECT_EQ(made.out, "Plan written: plan.VPL (6 steps)\n");
    EXPECT_EQ(made.err, "");
    const Result<TestPlan> plan = readTestPlan((dir / "plan.VPL").string());
    ASSERT_TRUE(plan) << plan.reason();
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
    const double step = 255 * (3 + kWindowSecondsPerPointBeyondDwell) + kRunStartSeconds; // 3330
    EXPECT_EQ(durationText(step), "0:55:30");
    EXPECT_EQ(linesOf(estimated.out), (std::vector<std::string>{
                                          "Step  Orientation  Level   Points  Duration",
                                          "   1  X            3 V/m      255  0:55:30",
                                          "   2  X            10 V/m     255  0:55:30",
                                          "   3  Y            3 V/m      255  0:55:30",
                                          "   4  Y            10 V/m     255  0:55:30",
                                          "   5  Z            3 V/m      255  0:55:30",
                                          "   6  Z            10 V/m     255  0:55:30",
                                          "Total: 5:33:00 for 6 steps",
                                      }));
    EXPECT_EQ(estimated.err, "");
}

TEST_F(PlanCommand, AnExistingPlanIsKeptUnlessForced) {
    ASSERT_EQ(
        program({"plan", "new", "plan.VPL", "--setup", "setups/golden.STP", "--orientations", "X"})
            .status,
        PlanDone);
    const std::string first = fileText(dir / "plan.VPL");
    const Outcome kept = program(
        {"plan", "new", "plan.VPL", "--setup", "setups/golden.STP", "--orientations", "Front"});
    EXPECT_EQ(kept.status, PlanBadArguments);
    EXPECT_EQ(kept.err, "veltrix3 plan: \"plan.VPL\" is there already: --force writes over it\n");
    EXPECT_EQ(fileText(dir / "plan.VPL"), first);

    const Outcome forced = program({"plan", "new", "plan.VPL", "--setup", "setups/golden.STP",
                                    "--orientations", "front", "--force"});
    ASSERT_EQ(forced.status, PlanDone) << forced.err;
    const Result<TestPlan> plan = readTestPlan((dir / "plan.VPL").string());
    ASSERT_TRUE(plan) << plan.reason();
    ASSERT_EQ(plan.value().steps.size(), 1u);
    EXPECT_EQ(plan.value().steps[0].orientation, "Front");
    EXPECT_EQ(plan.value().steps[0].instruction, "Turn the EUT so that its front faces the field");
}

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

TEST_F(PlanCommand, RefusalsSayWhyAndWriteNothing) {
    fs::create_directories(dir / "folder.VPL");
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
        if (!c.err.empty()) {
            EXPECT_EQ(o.err, c.err);
        }
        EXPECT_EQ(o.out, "");
    }
    EXPECT_FALSE(fs::exists(dir / "p.VPL"));
    EXPECT_TRUE(fs::is_directory(dir / "folder.VPL"));
}

TEST_F(PlanCommand, AnEstimateTellsTheStepsItCannotTime) {
    std::ofstream(dir / "plan.VPL") << "Veltrix3 test plan 1\n"
                                       "Title: Mixed\nEUT: E\nCriterion: C\n"
                                       "Step 1\nSetup: setups/golden.STP\nOrientation: X\n"
                                       "Step 2\nSetup: setups/single.STP\nOrientation: Y\n"
                                       "Level: 2.5\n"
                                       "Step 3\nSetup: setups/gone.STP\nOrientation: Z\n";
    const Outcome o = program({"plan", "estimate", "plan.VPL"});
    EXPECT_EQ(o.status, PlanBadArguments);
    EXPECT_EQ(linesOf(o.out),
              (std::vector<std::string>{
                  "Step  Orientation  Level    Points  Duration",
                  "   1  X            3 V/m       255  0:55:30",
                  "   2  Y            2.5 V/m       -  until stopped",
                  "   3  Z            -             -  cannot be read",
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
    for (const char* told :
         {"veltrix3 plan new FILE.VPL --setup S.STP --orientations X,Y,Z", "plan estimate FILE.VPL",
          "plan run FILE.VPL [--from STEP]", "plan report RUN-ID --pdf FILE",
          "1 run: an EUT failure in a completed step", "3 run: a step did not complete",
          "4 a file could not be written"})
        EXPECT_NE(words.find(told), std::string::npos) << told << "\n" << o.out;
}

} // namespace
} // namespace vx
