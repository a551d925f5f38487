/*
 * Checks the plan text format end to end. Plans go through testPlanText and parseTestPlan, or
 * through writeTestPlan and readTestPlan, and must compare equal. The tests also check the exact
 * written layout, hand-edited input, the message for each refused line or plan, and read failures
 * at the file level. The generator, setup path resolution, step overrides and modulation names are
 * tested as well. Helpers build the golden setup block, its "| " inline form, a fresh scratch
 * folder, a plan full of awkward text, and a CR LF copy of a text.
 */
#include "results_fixture.h"
#include "store/setup_block.h"
#include "store/test_plan.h"
#include "store/text_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using namespace vx;
using namespace vx::testing;

namespace {

namespace fs = std::filesystem;

// Reads golden.STP again on each call. It serves as the real setup block whose 81 lines the
// inline-setup messages count.
std::string goldenBlock() {
    return slurp(dataPath("golden.STP"));
}

// The golden block as a plan holds it: "| " and the line.
std::string inlineLines(const std::string& block) {
    std::string text;
    // One "| " line is written per line the reader yields, so the result can be spliced between
    // "Setup: inline" and the next key.
    LineReader in(block);
    while (!in.eof()) text += "| " + in.readLine() + "\n";
    return text;
}

const std::string kHeader = "Veltrix3 test plan 1\nTitle: T\nEUT: E\nCriterion: C\n";

// The test's folder under the gtest temp dir is removed first, so files left by an earlier run
// cannot change the result.
fs::path scratchFolder(const std::string& name) {
    const fs::path dir = fs::path(::testing::TempDir()) / ("test_plan_" + name);
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Each field holds text the format must carry unchanged: quotes, '#' (a comment marker at line
// start), colons after the key's colon, non-ASCII UTF-8, an en dash, and leading or trailing
// blanks.
TestPlan awkwardPlan() {
    TestPlan plan;
    plan.title = "Immunity of the \"Kestrel\" controller: 80 MHz – 1 GHz # first pass";
    plan.eut = "  Bedienteil Größe 3 (leading blanks kept), Ω";
    plan.criterion = "Criterion A: no change of state; B: self-recovering  ";
    PlanStep file;
    file.setupFile = "setups/scan #1: 80-1000.STP";
    file.orientation = "Front";
    file.level = 2.5f;
    file.modulation = Modulation::Am1kHz;
    file.instruction = "Turn it: front to the field # then press Continue";
    PlanStep inlined;
    // A setup file may hold a tab for a blank.
    inlined.inlineSetup = goldenBlock();
    // Swaps the first "    1.00" (8 characters) for a tab and "1.00". The inline block then holds
    // a tab, which setup lines accept although the Orientation case below refuses one.
    inlined.inlineSetup.replace(inlined.inlineSetup.find("    1.00"), 8, "\t1.00");
    inlined.orientation = "lying on its \"back\", cable left";
    // A level just above 0 is accepted, and its written form must read back to the same float for
    // the equality check to hold.
    inlined.level = 0.1f;
    inlined.modulation = Modulation::None;
    PlanStep plain;
    // An absolute path must come back as written. This step sets no level, so it stays empty.
    plain.setupFile = "/abs/path/plain.STP";
    plain.orientation = "Z";
    plain.modulation = Modulation::Pulse200Hz;
    // An instruction of "#" alone must read back as text and not be taken for a comment.
    plain.instruction = "#";
    plan.steps = {file, inlined, plain};
    return plan;
}

// Puts '\r' before every '\n', so "a\nb\n" becomes "a\r\nb\r\n". A lone '\r' is copied as it is.
std::string crlf(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

} // namespace

// Three plans are tried: one generated with a setup file, the same steps with inline setups
// instead, and the awkward plan.
TEST(TestPlanFile, EveryPlanReadsBackEqual) {
    const TestPlan generated =
        generateTestPlan("golden.STP", {"x", "Y", "top", "on its side"}, {3, 10}, "Widget");
    TestPlan inlined = generated;
    for (PlanStep& step : inlined.steps) {
        // The file name is cleared because a step holding both a file and an inline setup is
        // refused by checkTestPlan.
        step.setupFile.clear();
        step.inlineSetup = goldenBlock();
    }
    for (const TestPlan& plan : {generated, inlined, awkwardPlan()}) {
        // Only a plan that passes the check is worth round-tripping; a failure here points at the
        // fixture, not the format.
        ASSERT_TRUE(checkTestPlan(plan)) << checkTestPlan(plan).reason();
        const std::string text = testPlanText(plan);
        EXPECT_EQ(text.find('\r'), std::string::npos) << "LF is written";
        const Result<TestPlan> back = parseTestPlan(text);
        ASSERT_TRUE(back) << back.reason() << "\n" << text;
        // Equality covers every field, including the optional level and modulation and the blanks
        // kept in the texts.
        EXPECT_EQ(back.value(), plan) << text;
        // A file that went through an editor writing CR LF reads the same.
        const Result<TestPlan> fromCrLf = parseTestPlan(crlf(text));
        ASSERT_TRUE(fromCrLf) << fromCrLf.reason();
        EXPECT_EQ(fromCrLf.value(), plan);
    }
}

TEST(TestPlanFile, TheTextIsTheDocumentedFormat) {
    // One step from golden.STP at 10 V/m, with the title "Widget". The appended inline step has no
    // level, modulation or instruction.
    TestPlan plan = generateTestPlan("golden.STP", {"Y"}, {10}, "Widget");
    plan.eut = "Widget 3";
    // Pulse1Hz is written as "1 Hz Pulse", the same name parseModulationName accepts.
    plan.steps[0].modulation = Modulation::Pulse1Hz;
    PlanStep inlined;
    inlined.inlineSetup = goldenBlock();
    inlined.orientation = "Z";
    plan.steps.push_back(inlined);
    const std::string text = testPlanText(plan);
    // An empty Criterion or Instruction is written as the key and colon alone. Level and
    // Modulation lines are left out when a step has no value for them.
    EXPECT_EQ(text, "Veltrix3 test plan 1\n"
                    "Title: Widget\n"
                    "EUT: Widget 3\n"
                    "Criterion:\n"
                    "\n"
                    "Step 1\n"
                    "Setup: golden.STP\n"
                    "Orientation: Y\n"
                    "Level: 10 V/m\n"
                    "Modulation: 1 Hz Pulse\n"
                    "Instruction: Turn the EUT so that its Y axis is vertical\n"
                    "\n"
                    "Step 2\n"
                    "Setup: inline\n" +
                        inlineLines(goldenBlock()) +
                        "Orientation: Z\n"
                        "Instruction:\n");
    // The block's leading blanks are kept after the "| ".
    EXPECT_NE(text.find("\n|     1.00\n"), std::string::npos);
}

// The input has a byte order mark, a comment before the format line, keys in any case, no blank
// after a colon, indented lines, "step  2" with two blanks, and a comment inside the inline block.
TEST(TestPlanFile, HandWrittenFilesAreTakenWithCommentsBlanksAndAnyCase) {
    // Saved by an editor that begins UTF-8 with a byte order mark.
    const std::string text = "\xef\xbb\xbf# made by hand\n"
                             "\n"
                             "Veltrix3 test plan 1\n"
                             "title: Hand\n"
                             "EUT:Widget\n"
                             "  CRITERION:   A  \n"
                             "  # the steps\n"
                             "STEP 1\n"
                             "  setup: golden.STP\n"
                             "  orientation: front\n"
                             "  level: 3\n"
                             "  modulation: 1 khz am\n"
                             "step  2\n"
                             "Setup: inline\n"
                             "# a comment inside the block\n" +
                             inlineLines(goldenBlock()) + "Orientation: X\n";
    const Result<TestPlan> plan = parseTestPlan(text);
    ASSERT_TRUE(plan) << plan.reason();
    EXPECT_EQ(plan.value().title, "Hand");
    EXPECT_EQ(plan.value().eut, "Widget");
    // "  CRITERION:   A  " keeps "  A  ": only the single blank the form puts after the colon is
    // dropped.
    EXPECT_EQ(plan.value().criterion, "  A  ") << "one blank after the colon is the form's";
    ASSERT_EQ(plan.value().steps.size(), 2u);
    const PlanStep& first = plan.value().steps[0];
    // The generator turns "FRONT" into "Front", but a parsed orientation keeps the file's
    // spelling.
    EXPECT_EQ(first.orientation, "front") << "the file's own text is kept";
    // A bare number is taken as V/m.
    EXPECT_EQ(first.level, 3.0f);
    // "1 khz am" matches "1 KHz AM" case-insensitively.
    EXPECT_EQ(first.modulation, Modulation::Am1kHz);
    // A step without an Instruction line gets an empty instruction.
    EXPECT_EQ(first.instruction, "");
    // The comment line before the block is skipped, and the block still reads back byte for byte.
    EXPECT_EQ(plan.value().steps[1].inlineSetup, goldenBlock());
}

TEST(TestPlanFile, EveryRefusalNamesItsLine) {
    const std::string step1 = "Step 1\nSetup: a.STP\nOrientation: X\n";
    std::string shortBlock = inlineLines(goldenBlock());
    // Searching backwards from size - 2 skips the final newline and finds the start of the last "|
    // " line, leaving 80 block lines.
    shortBlock.resize(shortBlock.rfind("| ", shortBlock.size() - 2)); // the last line gone
    std::string badBlock = inlineLines(goldenBlock());
    badBlock.replace(badBlock.find("|     0.50\n"), 11, "| abc\n"); // the block's line 4
    const struct Case {
        std::string text;
        std::string error;
    } cases[] = {
        {"", "line 1: not a plan file: its first line must be \"Veltrix3 test plan 1\""},
        {"Title: T\n", "line 1: not a plan file: its first line must be \"Veltrix3 test plan "
                       "1\", not \"Title: T\""},
        {"Veltrix3 test plan 2\n",
         "line 1: a plan file of format version 2; this program reads \"Veltrix3 test plan 1\""},
        {"Veltrix3 test plan 1\nTitle: T\nEUT: E\n" + step1,
         "line 4: the plan has no Criterion line before its steps"},
        {kHeader, "line 4: the plan has no step"},
        {kHeader + "Colour: red\n", "line 5: unknown key \"Colour\""},
        {kHeader + "just words\n",
         "line 5: not a plan line: \"just words\" (a line is \"Key: value\", \"Step N\", a setup "
         "line \"| ...\" or a comment \"# ...\")"},
        {kHeader + "Title: again\n", "line 5: Title given twice (first on line 2)"},
        {kHeader + "Orientation: X\n",
         "line 5: Orientation belongs to a step: \"Step 1\" comes before it"},
        {kHeader + step1 + "EUT: late\n", "line 8: EUT belongs before the first step"},
        {kHeader + step1 + "Orientation: Y\n",
         "line 8: Orientation given twice in step 1 (first on line 7)"},
        {kHeader + "Step 1\nOrientation: X\nStep 2\n", "line 5: step 1 has no Setup line"},
        {kHeader + step1 + "Step 2\nSetup: b.STP\n", "line 8: step 2 has no Orientation line"},
        {kHeader + "Step 2\n", "line 5: Step 2 where Step 1 was due"},
        {kHeader + step1 + "Step 1\n", "line 8: Step 1 where Step 2 was due"},
        {kHeader + "Step one\n",
         "line 5: a step opens with \"Step\" and its number, not \"Step one\""},
        {kHeader + step1 + "Level: abc\n",
         "line 8: Level must be a number of V/m greater than 0, not \"abc\""},
        {kHeader + step1 + "Level: 0\n",
         "line 8: Level must be a number of V/m greater than 0, not \"0\""},
        {kHeader + step1 + "Level: -3 V/m\n",
         "line 8: Level must be a number of V/m greater than 0, not \"-3 V/m\""},
        {kHeader + step1 + "Level: 60\n",
         "line 8: Level 60 V/m is above 50 V/m, the most any cell takes"},
        {kHeader + step1 + "Modulation: 2 kHz AM\n",
         "line 8: unknown modulation \"2 kHz AM\": it is one of None, 1 Hz Pulse, 20 Hz Pulse, "
         "200 Hz Pulse or 1 KHz AM"},
        {kHeader + "Step 1\nSetup:\n",
         "line 6: Setup needs a setup file (.STP), or \"inline\" and the setup's lines"},
        {kHeader + "Step 1\nSetup: a.STP\nOrientation:  \n",
         "line 7: Orientation needs a text (X, Y, Z, Front, ...)"},
        {kHeader + "Step 1\nSetup: inline\n" + shortBlock + "Orientation: X\n",
         "line 6: the inline setup of step 1 (line 6) has 80 of its 81 lines"},
        {kHeader + "Step 1\nSetup: inline\n" + shortBlock,
         "line 6: the inline setup of step 1 (line 6) has 80 of its 81 lines"},
        {kHeader + "Step 1\nSetup: inline\n" + inlineLines(goldenBlock()) + "| 1.0\n",
         "line 88: the inline setup has more than its 81 lines"},
        {kHeader + "Step 1\nSetup: inline\n" + badBlock + "Orientation: X\n",
         "line 10: the inline setup's line 4 cannot be read: Invalid numeric input at line 4: "
         "\"abc\""},
        {kHeader + step1 + "| 1.0\n",
         "line 8: a setup line (\"| ...\") with no \"Setup: inline\" before it"},
        {kHeader + "Title: \xff\xfe\n", "line 5: not UTF-8 text"},
        {kHeader + "Step 1\nSetup: a.STP\nOrientation: X\x07Y\n",
         "line 7: a control character in the line"},
        {kHeader + "Step 1\nSetup: a.STP\nOrientation: X\tY\n",
         "line 7: Orientation holds a control character"},
    };
    // The whole reason is compared, so each case fixes both the line number and the wording.
    for (const Case& c : cases) {
        const Result<TestPlan> plan = parseTestPlan(c.text);
        EXPECT_EQ(plan.reason(), c.error) << c.text;
    }
}

TEST(TestPlanFile, APlanThatCannotReadBackIsNotWritten) {
    const fs::path dir = scratchFolder("refused");
    const std::string path = (dir / "plan.VPL").string();
    // With no levels the generator gives one step for "X" at the setup's own level.
    const TestPlan good = generateTestPlan("golden.STP", {"X"}, {}, "Good");
    // A good file is written first so the refused writes below have something they must leave
    // alone.
    ASSERT_TRUE(writeTestPlan(good, path));
    const std::string before = slurp(path);

    // Returns a copy of the good plan with one change applied, so each case breaks exactly one
    // rule.
    const auto with = [&](auto change) {
        TestPlan plan = good;
        change(plan);
        return plan;
    };
    const struct Case {
        TestPlan plan;
        std::string error;
    } cases[] = {
        {with([](TestPlan& p) { p.title = "two\nlines"; }), "Title holds a line break"},
        {with([](TestPlan& p) { p.eut = "carriage\rreturn"; }), "EUT holds a line break"},
        {with([](TestPlan& p) { p.criterion = "bell\x07"; }),
         "Criterion holds a control character"},
        {with([](TestPlan& p) { p.title = "Latin-1 \xe9"; }), "Title is not UTF-8 text"},
        {with([](TestPlan& p) { p.steps.clear(); }), "the plan has no step"},
        {with([](TestPlan& p) { p.steps[0].instruction = "tab\there"; }),
         "Step 1: Instruction holds a control character"},
        {with([](TestPlan& p) { p.steps[0].orientation = " "; }), "Step 1: Orientation is empty"},
        {with([](TestPlan& p) { p.steps[0].setupFile.clear(); }),
         "Step 1: has no setup: a setup file or an inline setup"},
        {with([](TestPlan& p) { p.steps[0].inlineSetup = goldenBlock(); }),
         "Step 1: has both a setup file and an inline setup"},
        {with([](TestPlan& p) { p.steps[0].setupFile = "inline"; }),
         "Step 1: Setup names a file \"inline\", the word for an inline setup: write ./inline"},
        {with([](TestPlan& p) { p.steps[0].level = 0.0f; }),
         "Step 1: Level must be a number of V/m greater than 0, not \"0\""},
        {with([](TestPlan& p) { p.steps[0].level = 50.5f; }),
         "Step 1: Level 50.5 V/m is above 50 V/m, the most any cell takes"},
        {with([](TestPlan& p) { p.steps[0].modulation = Modulation(7); }),
         "Step 1: Modulation 7 is none of None, 1 Hz Pulse, 20 Hz Pulse, 200 Hz Pulse or 1 KHz "
         "AM"},
        {with([](TestPlan& p) {
             // The file name is cleared so the only fault left is a block of 200 characters
             // instead of 81 lines.
             p.steps[0].setupFile.clear();
             p.steps[0].inlineSetup = goldenBlock().substr(0, 200);
         }),
         "Step 1: its inline setup is not the 81 lines of a setup block"},
    };
    // writeTestPlan gives the same reason as checkTestPlan, prefixed with the path, so a refused
    // plan never reaches the file.
    for (const Case& c : cases) {
        EXPECT_EQ(checkTestPlan(c.plan).reason(), c.error);
        EXPECT_EQ(writeTestPlan(c.plan, path).reason(),
                  "Cannot write plan file \"" + path + "\": " + c.error);
    }
    // After every refusal above, the file still holds the first good plan's bytes.
    EXPECT_EQ(slurp(path), before) << "the earlier file stays as it was";
    fs::remove_all(dir);
}

TEST(TestPlanFile, AFileThatCannotBeReadSaysWhy) {
    const fs::path dir = scratchFolder("unreadable");
    const std::string missing = (dir / "missing.VPL").string();
    // A missing file reports the system's error text after the path.
    EXPECT_EQ(readTestPlan(missing).reason(),
              "Cannot open plan file \"" + missing + "\": No such file or directory");
    EXPECT_EQ(readTestPlan(dir.string()).reason(),
              "Cannot read plan file \"" + dir.string() + "\": it is a folder");
    const std::string huge = (dir / "huge.VPL").string();
    { std::ofstream(huge) << kHeader; }
    // resize_file pads the file with zero bytes to one byte over the limit. The expected message
    // puts that limit at 4 MiB.
    fs::resize_file(huge, kMaxTestPlanFileBytes + 1);
    EXPECT_EQ(readTestPlan(huge).reason(), "Cannot read plan file \"" + huge +
                                               "\": it is larger than a plan file can be (4 MiB)");
    const std::string latin1 = (dir / "latin1.VPL").string();
    // The orientation holds bytes that are not valid UTF-8; the parser counts that line as 7.
    spit(latin1, kHeader + "Step 1\nSetup: a.STP\nOrientation: Gr\xf6\xdf"
                           "e\n");
    // Parse errors are prefixed with the path and a colon, unlike the "Cannot open/read plan file"
    // messages.
    EXPECT_EQ(readTestPlan(latin1).reason(), latin1 + ": line 7: not UTF-8 text");

    const std::string good = (dir / "good.VPL").string();
    const TestPlan plan = awkwardPlan();
    // The awkward plan goes through a real file, so the write and the read must keep the same
    // bytes as the text functions.
    ASSERT_TRUE(writeTestPlan(plan, good));
    const Result<TestPlan> back = readTestPlan(good);
    ASSERT_TRUE(back) << back.reason();
    EXPECT_EQ(back.value(), plan);
    fs::remove_all(dir);
}

TEST(TestPlanGenerator, OneStepPerOrientationAndLevelWithItsInstruction) {
    // Three orientations times two levels give six steps, each orientation taking both levels in
    // turn. Known names are normalised ("y" becomes "Y", "FRONT" becomes "Front"); "Cable up" is
    // kept and gets the generic instruction.
    const TestPlan plan = generateTestPlan("s.STP", {"y", "FRONT", "Cable up"}, {3, 10}, "Title");
    EXPECT_EQ(plan.title, "Title");
    EXPECT_EQ(plan.eut, "");
    const struct {
        const char* orientation;
        float level;
        const char* instruction;
    } want[] = {
        {"Y", 3, "Turn the EUT so that its Y axis is vertical"},
        {"Y", 10, "Turn the EUT so that its Y axis is vertical"},
        {"Front", 3, "Turn the EUT so that its front faces the field"},
        {"Front", 10, "Turn the EUT so that its front faces the field"},
        {"Cable up", 3, "Set the EUT to the orientation: Cable up"},
        {"Cable up", 10, "Set the EUT to the orientation: Cable up"},
    };
    ASSERT_EQ(plan.steps.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const PlanStep& step = plan.steps[i];
        EXPECT_EQ(step.setupFile, "s.STP");
        EXPECT_EQ(step.orientation, want[i].orientation);
        EXPECT_EQ(step.level, want[i].level);
        // The generator sets no modulation, so each step keeps the one its setup has.
        EXPECT_EQ(step.modulation, std::nullopt);
        EXPECT_EQ(step.instruction, want[i].instruction);
    }
    // Without levels, one step per orientation at the setup's own level.
    const TestPlan own = generateTestPlan("s.STP", {"X", "Z", "Bottom"}, {}, "");
    ASSERT_EQ(own.steps.size(), 3u);
    EXPECT_EQ(own.steps[2].level, std::nullopt);
    EXPECT_EQ(own.steps[2].instruction, "Turn the EUT so that its bottom faces the field");
}

// A relative setup file is joined to the plan's folder. A plan path with no folder leaves it
// relative, an absolute file is kept, and a step without a file (inline) gives an empty path.
TEST(TestPlanSteps, SetupPathsAreFoundBesideThePlan) {
    PlanStep step;
    step.setupFile = "setups/a.STP";
    EXPECT_EQ(stepSetupPath(step, "/lab/plans/p.VPL"), "/lab/plans/setups/a.STP");
    EXPECT_EQ(stepSetupPath(step, "p.VPL"), "setups/a.STP");
    step.setupFile = "/abs/a.STP";
    EXPECT_EQ(stepSetupPath(step, "/lab/plans/p.VPL"), "/abs/a.STP");
    step.setupFile.clear();
    EXPECT_EQ(stepSetupPath(step, "/lab/plans/p.VPL"), "");
}

TEST(TestPlanSteps, OverridesReachEveryModesLevelAndTheModulation) {
    PlanStep step;
    step.level = 7.5f;
    step.modulation = Modulation::Pulse20Hz;

    TestSetup sweep = goldenSetup(); // standard, 3 V/m, 1 KHz AM
    applyStepOverrides(step, sweep);
    // The set-point of a standard sweep becomes the step's level.
    EXPECT_EQ(sweep.field, 7.5f);
    EXPECT_EQ(sweep.modulation, Modulation::Pulse20Hz);

    TestSetup custom = goldenSetup(); // rows 80 MHz at 3 V/m and 150.5 MHz at 10 V/m
    // Rows 0 and 1 are in use and take the level. Row 2 has frequency 0, so it is left untouched.
    applyStepOverrides(step, custom);
    EXPECT_EQ(custom.customPoints[0].level, 7.5f);
    EXPECT_EQ(custom.customPoints[1].level, 7.5f);
    EXPECT_EQ(custom.customPoints[2].frequency, 0.0f);
    EXPECT_EQ(custom.customPoints[2].level, 0.0f) << "a row not in use stays empty";

    TestSetup single = goldenSetup();
    // The end level is only raised: 5 becomes 7.5, while a later 20 stays 20.
    single.singleLevel = 3;
    single.autoEndLevel = 5;
    applyStepOverrides(step, single);
    EXPECT_EQ(single.singleLevel, 7.5f);
    EXPECT_EQ(single.autoEndLevel, 7.5f) << "raised to the level";
    single.autoEndLevel = 20;
    applyStepOverrides(step, single);
    EXPECT_EQ(single.autoEndLevel, 20.0f) << "a higher end level stays";

    // No override: the setup stays as it was loaded.
    TestSetup untouched = goldenSetup();
    // An empty PlanStep overrides nothing. Both setups are compared as written setup blocks, so a
    // change to any field that writeSetupBlock writes would show.
    applyStepOverrides(PlanStep{}, untouched);
    TextWriter a, b;
    writeSetupBlock(a, untouched, TestMode::Standard);
    writeSetupBlock(b, goldenSetup(), TestMode::Standard);
    EXPECT_EQ(a.text(), b.text());
}

TEST(TestPlanSteps, ModulationNamesReadBackInAnyCase) {
    // Every modulation name must read back exactly and also in upper case. A partial name such as
    // "1 Hz" and the empty string match none.
    for (uint8_t i = 0; i < kModulationCount; ++i) {
        const std::string name = modulationName(Modulation(i));
        EXPECT_EQ(parseModulationName(name), Modulation(i)) << name;
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(parseModulationName(upper), Modulation(i)) << upper;
    }
    EXPECT_EQ(parseModulationName("1 Hz"), std::nullopt);
    EXPECT_EQ(parseModulationName(""), std::nullopt);
}
