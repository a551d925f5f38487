// `veltrix3 plan`: test plan files made and estimated without a window; the plan's run and its
// report are handed to their own bodies.
#include "app/commands.h"
#include "app/headless.h"
#include "app/headless_session.h"
#include "app/program_setup.h"
#include "engine/plan/plan_estimate.h"
#include "engine/results/run_archiving.h"
#include "engine/setup/setup_actions.h"
#include "store/setup_block.h"
#include "store/test_plan.h"
#include "store/text_file.h"

#include <QCommandLineParser>
#include <QCoreApplication>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace vx {

namespace {

// The actions, the word each takes after its name, and the options of plan's own that it takes.
struct Action {
    const char* name;
    const char* word;
    std::vector<const char*> options;
};
// Each action's option names are written without the leading dashes, because parsePlanOptions
// compares them with kPlanOptionNames and refuses any plan option an action does not list.
// "estimate" lists none, so every plan option is refused for it. An option added to plan must go
// in both lists.
const Action kActions[] = {
    {"new", "FILE.VPL", {"setup", "title", "orientations", "levels", "eut", "criterion", "force"}},
    {"estimate", "FILE.VPL", {}},
    {"run", "FILE.VPL", {"from", "results-dir", "no-wait", "resume", "quiet", "settle-limit"}},
    {"report", "RUN-ID", {"pdf"}},
};
// Every failure that names the actions uses this text. It is written by hand, so it must be kept
// in step with kActions.
constexpr const char* kActionsText =
    "new FILE.VPL, estimate FILE.VPL, run FILE.VPL or report RUN-ID";
// Every option some action of plan takes.
constexpr const char* kPlanOptionNames[] = {
    "setup", "title",       "orientations", "levels", "eut",          "criterion", "force",
    "from",  "results-dir", "no-wait",      "quiet",  "settle-limit", "pdf",       "resume"};

// These options belong to other commands. parsePlanOptions refuses them for every plan action,
// with the group's words as the reason.
constexpr const char* kOtherCommandNames[] = {"prescan", "results", "plot", "journal", "record"};
const OptionGroup kOtherCommandOptions{
    kOtherCommandNames,
    "--prescan, --results, --plot, --journal and --record belong to other commands than plan"};

// A linear search by exact name. An unknown name gives nullptr, and so does an empty one, since no
// action is named "". runPlanCommand relies on that for a command line without arguments.
const Action* actionNamed(const std::string& name) {
    const auto found = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const Action& a) { return name == a.name; });
    return found == std::end(kActions) ? nullptr : &*found;
}

// Returns the status it is given, so that a caller can write "return fail(...)" and report and
// exit in one step.
int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 plan: %s\n", text.c_str());
    return status;
}

// "X, Y,Z" as its items, blanks around each dropped; an empty item is refused.
Result<std::vector<std::string>> listItems(const QCommandLineParser& parser, const char* option) {
    // The value is split on every comma and each piece is trimmed. "X, Y,Z" gives X, Y and Z,
    // while "X,,Z" and "X,Y," are refused for their empty item. Callers check isSet first, so an
    // option that was not given never reaches this.
    const QString given = parser.value(option);
    std::vector<std::string> items;
    for (const QString& item : given.split(',')) {
        const QString text = item.trimmed();
        if (text.isEmpty())
            return failure(std::string("--") + option + " has an empty item in \"" +
                           given.toStdString() + "\"");
        items.push_back(text.toStdString());
    }
    return items;
}

// eut, criterion, title and force are copied before any check, so a failure can leave them filled
// in. setupFile is read as the earlier parsing left it. When one --levels item is refused, the
// levels before it stay in out.levels.
Result<> parsePlanNewOptions(const QCommandLineParser& parser, CommandLine& out) {
    out.eut = parser.value("eut").toStdString();
    out.criterion = parser.value("criterion").toStdString();
    out.title = parser.value("title").toStdString();
    out.force = parser.isSet("force");
    if (out.setupFile.empty()) return failure("plan new needs --setup FILE.STP");
    if (!parser.isSet("orientations")) return failure("plan new needs --orientations, as X,Y,Z");
    const Result<std::vector<std::string>> orientations = listItems(parser, "orientations");
    if (!orientations) return Failure{orientations.reason()};
    out.orientations = orientations.value();
    if (parser.isSet("levels")) {
        const Result<std::vector<std::string>> levels = listItems(parser, "levels");
        if (!levels) return Failure{levels.reason()};
        for (const std::string& text : levels.value()) {
            const Result<float> level = parsePlanLevel(text);
            if (!level) return failure("--levels: " + level.reason());
            out.levels.push_back(level.value());
        }
    }
    return {};
}

// toUInt fails on a sign or a non-digit, and the range check refuses 0 and anything above a
// million. "--from 3" gives 3, "--from 0" and "--from -2" are refused, and without --from fromStep
// stays 0. A --results-dir that is given but empty is refused.
Result<> parsePlanRunOptions(const QCommandLineParser& parser, CommandLine& out) {
    if (parser.isSet("from")) {
        bool ok = false;
        const uint from = parser.value("from").toUInt(&ok);
        if (!ok || from < 1 || from > 1000000)
            return failure("--from must be a step number, a whole number from 1 on, not " +
                           parser.value("from").toStdString());
        out.fromStep = int(from);
    }
    out.resultsDir = parser.value("results-dir").toStdString();
    if (parser.isSet("results-dir") && out.resultsDir.empty())
        return failure("--results-dir needs a folder");
    out.noWait = parser.isSet("no-wait");
    out.resumePlan = parser.isSet("resume");
    return {};
}

// The setup as the plan names it: relative to the plan's folder when it lies under it, so that
// the folder can move as a whole; otherwise its absolute path, which does not depend on the folder
// the command was given in.
std::string setupAsThePlanNamesIt(const std::string& setupFile, const std::string& planFile) {
    namespace fs = std::filesystem;
    // Each path has its own error code. If either path cannot be made absolute, the setup is named
    // exactly as the command line gave it.
    std::error_code setupError, planError;
    const fs::path setup = fs::absolute(setupFile, setupError).lexically_normal();
    const fs::path planFolder = fs::absolute(planFile, planError).lexically_normal().parent_path();
    if (setupError || planError) return setupFile;
    const fs::path relative = setup.lexically_relative(planFolder);
    // An empty relative path means the two paths have no common root, and a first part of ".."
    // means the setup lies outside the plan's folder. With the plan at /t/plans/a.vpl,
    // /t/plans/s/x.stp becomes "s/x.stp", while /t/other/x.stp stays absolute. generic_string
    // writes forward slashes.
    if (!relative.empty() && *relative.begin() != "..") return relative.generic_string();
    return setup.generic_string();
}

int writeNewPlan(const CommandLine& cl, const CommandContext& context) {
    std::FILE* const err = context.err;
    // The parser makes sure there are exactly two arguments: the action and the plan file.
    const std::string& planFile = cl.arguments.at(1);
    LineReader in;
    TestSetup setup;
    TestMode mode = TestMode::Standard;
    if (Result<> opened = in.open(cl.setupFile); !opened)
        return fail(err, opened.reason(), PlanBadArguments);
    if (Result<> read = readSetupBlock(in, setup, mode); !read)
        return fail(err, "cannot read setup file \"" + cl.setupFile + "\": " + read.reason(),
                    PlanBadArguments);
    std::error_code ec;
    // symlink_status makes a dangling link count as existing, so it is not written through. If the
    // status cannot be read, exists gives false and the plan is written.
    if (!cl.force && std::filesystem::exists(std::filesystem::symlink_status(planFile, ec)))
        return fail(err, "\"" + planFile + "\" is there already: --force writes over it",
                    PlanBadArguments);

    // The plan is checked after eut and criterion are set and before anything is written. A plan
    // that fails the check therefore never reaches the file. The two kinds of failure give
    // different statuses: PlanBadArguments and PlanNotWritten.
    TestPlan plan = generateTestPlan(setupAsThePlanNamesIt(cl.setupFile, planFile), cl.orientations,
                                     cl.levels, cl.title);
    plan.eut = cl.eut;
    plan.criterion = cl.criterion;
    if (Result<> checked = checkTestPlan(plan); !checked)
        return fail(err, checked.reason(), PlanBadArguments);
    if (Result<> written = writeTestPlan(plan, planFile); !written)
        return fail(err, written.reason(), PlanNotWritten);
    const size_t steps = plan.steps.size();
    std::fprintf(context.out, "Plan written: %s (%zu %s)\n", planFile.c_str(), steps,
                 steps == 1 ? "step" : "steps");
    return PlanDone;
}

// Characters, not bytes, so that a column of orientations in any script lines up.
size_t shownWidth(const std::string& text) {
    // Counts every byte that is not a UTF-8 continuation byte (10xxxxxx), which is one for each
    // code point. "é" is two bytes, 0xC3 0xA9, and counts as 1.
    return size_t(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    }));
}

// "3 V/m", "2.5 V/m": the level as the operator typed it, not as a float holds it.
std::string levelShown(float level) {
    // The level is rounded to two decimals, then trailing zeros and a bare dot are cut. 3 goes
    // "3.00", "3.", "3"; 2.5 gives "2.50", then "2.5"; 10 gives "10.00", then "10." and stops at
    // "10", because the loop ends at the dot.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(level));
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown + " V/m";
}

int printEstimate(const CommandLine& cl, const CommandContext& context) {
    const std::string& planFile = cl.arguments.at(1);
    const Result<TestPlan> plan = readTestPlan(planFile);
    if (!plan) return fail(context.err, plan.reason(), PlanBadArguments);
    // The settings say where the archive is, whose completed runs tell how long a point takes
    // on this installation. The station's timers need an application object, not a display.
    std::unique_ptr<QCoreApplication> app;
    // These are static because QCoreApplication keeps argc and argv and needs them valid for its
    // whole life. The object is made only when none exists, and it is destroyed when the estimate
    // returns.
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    ProgramSetup setup(ProgramSetup::withoutUnits(cl));
    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    std::string problem;
    const std::unique_ptr<Station> station =
        setup.makeStationWithoutUnits(op, context.err, problem);
    if (!station) return fail(context.err, problem, PlanBadArguments);
    readSettingsOrRecover(station->setup);
    // The timing comes from the archive the settings just read point to, so the settings must be
    // read first.
    const InstallationTiming timing = installationTiming(runArchive(station->results));
    const PlanEstimate estimate = estimatePlan(plan.value(), planFile, timing);

    constexpr size_t kColumns = 5;
    enum Align { Left, Right };
    const std::array<const char*, kColumns> headings = {"Step", "Orientation", "Level", "Points",
                                                        "Duration"};
    const std::array<Align, kColumns> align = {Right, Left, Left, Right, Left};
    std::vector<std::array<std::string, kColumns>> rows;
    // This assumes estimate.steps lines up index for index with plan.value().steps. An unreadable
    // step shows "-" as its level, and a level of 0 or less means each row keeps its own. "until
    // stopped" is assigned last, so it wins over "cannot be read". Points show "-" in either case.
    for (size_t i = 0; i < estimate.steps.size(); ++i) {
        const StepEstimate& step = estimate.steps[i];
        const bool read = step.problem.empty();
        std::string level = "-";
        if (read) level = step.level > 0 ? levelShown(step.level) : "each row's own";
        std::string duration = durationText(step.seconds);
        if (!read) duration = "cannot be read";
        if (step.untilStopped) duration = "until stopped";
        rows.push_back({std::to_string(i + 1), plan.value().steps[i].orientation, level,
                        read && !step.untilStopped ? std::to_string(step.points) : "-", duration});
    }
    // Each column is as wide as its heading or its widest cell, in shown characters, so the
    // padding below is never negative.
    std::array<size_t, kColumns> widths{};
    for (size_t c = 0; c < kColumns; ++c) {
        widths[c] = shownWidth(headings[c]);
        for (const auto& row : rows) widths[c] = std::max(widths[c], shownWidth(row[c]));
    }
    const auto print = [&](const std::array<std::string, kColumns>& cells) {
        std::string line;
        for (size_t c = 0; c < kColumns; ++c) {
            // Columns are joined by two blanks. The last column is left-aligned and gets no
            // padding, so lines carry no trailing blanks.
            const std::string pad(widths[c] - shownWidth(cells[c]), ' ');
            if (c) line += "  ";
            if (align[c] == Right)
                line += pad + cells[c];
            else
                line += c + 1 < kColumns ? cells[c] + pad : cells[c];
        }
        std::fprintf(context.out, "%s\n", line.c_str());
    };
    print({headings[0], headings[1], headings[2], headings[3], headings[4]});
    for (const auto& row : rows) print(row);

    const size_t steps = estimate.steps.size();
    // runsMeasured of 0 means no completed run was found, and the timing then holds the fixed
    // figures.
    if (timing.runsMeasured > 0)
        std::fprintf(context.out,
                     "Timing: learned from the last %d completed runs of this installation: "
                     "%.1f s to start, %.2f s a point beyond its dwell\n",
                     timing.runsMeasured, timing.startSeconds, timing.secondsPerPointBeyondDwell);
    else
        std::fprintf(context.out,
                     "Timing: the window's figures (%.0f s to start, %.0f s a point beyond its "
                     "dwell): the test archive holds no completed run to learn from yet\n",
                     timing.startSeconds, timing.secondsPerPointBeyondDwell);
    std::fprintf(context.out, "Total: %s for %zu %s\n", durationText(estimate.totalSeconds).c_str(),
                 steps, steps == 1 ? "step" : "steps");
    // Any unreadable step makes the exit status PlanBadArguments, even though the table and total
    // are printed. A step that runs until stopped only leaves the total and does not fail the
    // estimate.
    bool unreadable = false;
    for (size_t i = 0; i < steps; ++i) {
        const StepEstimate& step = estimate.steps[i];
        if (step.untilStopped)
            std::fprintf(context.out,
                         "Step %zu runs until it is stopped (a single frequency is held until "
                         "STOP): the total leaves it out\n",
                         i + 1);
        if (!step.problem.empty()) {
            unreadable = true;
            std::fprintf(context.out, "Step %zu cannot be run: %s; the total leaves it out\n",
                         i + 1, step.problem.c_str());
        }
    }
    std::fflush(context.out);
    return unreadable ? PlanBadArguments : PlanDone;
}

} // namespace

// Options of other commands are refused before help or version can return early. The action, its
// word and the per-action options are checked only when a command is actually to run. Exactly two
// arguments are needed: the action and its word.
Result<> parsePlanOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kWindowOptions, &kReportOptions, &kArchiveOptions, &kOtherCommandOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (out.asksOnlyAboutTheProgram()) return {};

    if (out.arguments.empty()) return failure(std::string("plan needs ") + kActionsText);
    const std::string& name = out.arguments.front();
    const Action* action = actionNamed(name);
    if (!action) return failure("plan has no action \"" + name + "\": " + kActionsText);
    if (out.arguments.size() < 2) return failure("plan " + name + " needs " + action->word);
    if (out.arguments.size() > 2) return failure("Unexpected argument: " + out.arguments[2]);
    for (const char* option : kPlanOptionNames) {
        const bool taken = std::any_of(action->options.begin(), action->options.end(),
                                       [&](const char* o) { return std::string(o) == option; });
        if (!taken && parser.isSet(option))
            return failure(std::string("--") + option + " does not belong to plan " + name);
    }
    // Only a run works the units.
    if (name != "run")
        if (Result<> refused = refuseUnitOptions(parser, "plan " + name); !refused) return refused;

    // The sweep options are parsed for every action, before the action's own options.
    if (Result<> sweep = parseSweepOptions(parser, out); !sweep) return sweep;
    if (name == "new") return parsePlanNewOptions(parser, out);
    if (name == "run") return parsePlanRunOptions(parser, out);
    // For report the word is the record id, which parseRecordId makes a whole number from 1 on,
    // and --pdf must name a file.
    if (name == "report") {
        const Result<int64_t> id = parseRecordId(out.arguments[1]);
        if (!id) return Failure{"plan report: " + id.reason()};
        out.recordId = id.value();
        out.recordPdfFile = parser.value("pdf").toStdString();
        if (out.recordPdfFile.empty()) return failure("plan report needs --pdf FILE");
    }
    return {};
}

// Any name that passes the check and is not new, estimate or run can only be report.
int runPlanCommand(const CommandLine& cl, const CommandContext& context) {
    // The parser refuses a command line without its action and word; one made by hand may still
    // lack them.
    const std::string name = cl.arguments.empty() ? "" : cl.arguments[0];
    if (!actionNamed(name) || cl.arguments.size() != 2)
        return fail(context.err, std::string("plan needs ") + kActionsText, PlanBadArguments);
    if (name == "new") return writeNewPlan(cl, context);
    if (name == "estimate") return printEstimate(cl, context);
    if (name == "run") return runPlanHeadless(cl, context);
    return reportPlanHeadless(cl, context);
}

} // namespace vx
