#pragma once

#include "platform/result.h"
#include "store/test_setup.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A test plan: the scans one immunity test of one equipment is made of (orientations, levels,
// modulations), in the order the operator runs them, with the instruction shown before each. The
// plan file (.VPL) is plain UTF-8 text of our own, one "Key: value" a line, meant to be read and
// compared by people as well.
namespace vx {

struct PlanStep {
    // The setup file (.STP) the step runs, as written in the plan: absolute, or relative to the
    // plan file's folder. Empty when the step carries its setup inline.
    std::string setupFile;
    // The step's own setup when setupFile is empty: the text of a setup-only file, the block's 81
    // lines each ended with CR LF as writeSetupBlock writes them (parseTestPlan gives it so).
    std::string inlineSetup;
    std::string orientation;              // free text; the presets are kOrientationPresets
    std::optional<float> level;           // V/m replacing the setup's field level(s)
    std::optional<Modulation> modulation; // replacing the setup's modulation
    std::string instruction;              // shown to the operator before the step; may be empty

    bool operator==(const PlanStep&) const = default;
};

struct TestPlan {
    std::string title;
    std::string eut;       // the equipment under test, as the lab describes it
    std::string criterion; // the performance criterion the verdict is judged by
    std::vector<PlanStep> steps;

    bool operator==(const TestPlan&) const = default;
};

inline constexpr const char* kOrientationPresets[] = {"X",    "Y",     "Z",   "Front", "Back",
                                                      "Left", "Right", "Top", "Bottom"};

// The first line of every plan file: the format's name and its version, so that a later version
// of the format is told apart rather than misread.
inline constexpr const char* kTestPlanFormatLine = "Veltrix3 test plan 1";
// A plan of hundreds of steps with inline setups stays far below this; a larger file was picked
// by mistake.
inline constexpr long kMaxTestPlanFileBytes = 4L * 1024 * 1024;
// The highest field any cell takes (its field range 4); a level above it is no one's plan.
inline constexpr float kMaxPlanLevel = 50;

// A level as a plan takes it: a number of V/m ("V/m" after it allowed), above 0 and at most
// kMaxPlanLevel. Fails with "Level must be a number of V/m greater than 0, not "abc"" and the like.
Result<float> parsePlanLevel(std::string_view text);

// Why the plan cannot be written as a plan file that reads back equal ("Step 2: Orientation holds
// a line break or another control character"); success when it can. The values are single lines
// of UTF-8 text (the generator and the window feed them what the operator typed).
Result<> checkTestPlan(const TestPlan& plan);
// The plan file's text, LF line ends; parseTestPlan reads it back to an equal plan whenever
// checkTestPlan takes the plan.
std::string testPlanText(const TestPlan& plan);
// Fails with "line N: why" at the first line that cannot be taken; nothing is returned then.
// CR LF line ends are taken as well as LF.
Result<TestPlan> parseTestPlan(std::string_view text);
// A file that cannot be read fails with the reason and the path; one that cannot be taken with
// "PATH: line N: why".
Result<TestPlan> readTestPlan(const std::string& path);
// The plan file's bytes as readTestPlan reads them (refused when missing, a folder, too large or
// not UTF-8), for a caller that keeps the text with the plan it parses.
Result<std::string> readPlanFile(const std::string& path);
// Refused as checkTestPlan refuses; then through the atomic writer: a failed write leaves an
// earlier file as it was.
Result<> writeTestPlan(const TestPlan& plan, const std::string& path);

// One setup × the orientations × the levels (none: the setup's own level), orientation by
// orientation, each level in the order given within it; each step's instruction says how to turn
// the EUT. A preset named in any case takes its preset spelling. The EUT and criterion are left
// empty for the caller.
TestPlan generateTestPlan(const std::string& setupFile,
                          const std::vector<std::string>& orientations,
                          const std::vector<float>& levels, const std::string& title);
// "Turn the EUT so that its Y axis is vertical" for X/Y/Z, "Turn the EUT so that its front faces
// the field" for the faces; for free text "Set the EUT to the orientation: <text>".
std::string orientationInstruction(const std::string& orientation);
// The preset's own spelling ("Front") for a preset named in any case ("front"); other text as it
// is.
std::string presetOrientation(const std::string& orientation);

// The step's setup file resolved against the plan file's folder; empty for an inline setup.
std::string stepSetupPath(const PlanStep& step, const std::string& planFile);

// The step's overrides applied to a loaded setup: the level replaces the field set point of a
// sweep, the single frequency's level (and the auto-increase end level when it is lower), and the
// level of every custom row in use (a row with a frequency); the modulation replaces the dwell's
// modulation.
void applyStepOverrides(const PlanStep& step, TestSetup& setup);

// "None", "1 Hz Pulse", "20 Hz Pulse", "200 Hz Pulse", "1 KHz AM"; parseModulationName takes the
// same texts, case aside.
std::string modulationName(Modulation modulation);
std::optional<Modulation> parseModulationName(std::string_view text);

} // namespace vx
