/*
 * Tests for parseCommandLine and runCommandLine. The parse helper turns the parser's Result into a
 * gtest AssertionResult that carries the refusal reason, so each case can compare the exact text a
 * user would see. The tests cover defaults, both "--opt value" and "--opt=value" forms, the
 * options each command and plan action takes, and the message naming where a misplaced option
 * belongs. The last test skips the parser and hands runCommandLine a command no table row names,
 * then reads back what it wrote to the error stream it was given.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace vx {
namespace {

::testing::AssertionResult parse(QStringList args, CommandLine& cl) {
    // The list is given as argv would be, program name first, so the test cases list only what the
    // user types after it.
    args.prepend("veltrix3");
    Result<CommandLine> parsed = parseCommandLine(args);
    // The reason is passed through word for word, which is what lets the case tables compare
    // parsed.message() with whole sentences.
    if (!parsed) return ::testing::AssertionFailure() << parsed.reason();
    // cl is assigned only on success, and always with a complete parsed value, so fields from an
    // earlier parse of the same cl never survive a later successful one.
    cl = std::move(parsed).value();
    return ::testing::AssertionSuccess();
}

TEST(CommandLine, AdapterSourcesAndFiles) {
    CommandLine cl;
    // An empty command line is valid: default adapter source and real time.
    ASSERT_TRUE(parse({}, cl));
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::Default);
    EXPECT_FALSE(cl.simulatedTime);

    ASSERT_TRUE(parse({"--adapters", "virtual:demo.scn", "--time", "simulated", "--settings",
                       "/tmp/V.INI", "--log", "/tmp/v.log"},
                      cl));
    // "virtual:demo.scn" is split at the colon into the Virtual source and the scenario
    // "demo.scn"; "virtual:" with nothing after it is refused further down.
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::Virtual);
    EXPECT_EQ(cl.scenario, "demo.scn");
    EXPECT_TRUE(cl.simulatedTime);
    EXPECT_EQ(cl.settingsFile, "/tmp/V.INI");
    EXPECT_EQ(cl.logFile, "/tmp/v.log");

    // The equals form carries the value in the same argument; everything after "library:" becomes
    // libraryPath.
    ASSERT_TRUE(parse({"--adapters=library:/opt/lib/libUsbI2cIo.so"}, cl));
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::Library);
    EXPECT_EQ(cl.libraryPath, "/opt/lib/libUsbI2cIo.so");

    ASSERT_TRUE(parse({"--adapters", "none"}, cl));
    EXPECT_EQ(cl.adapters, CommandLine::Adapters::None);
    EXPECT_FALSE(cl.analogue);
    ASSERT_TRUE(parse({"--analogue"}, cl));
    EXPECT_TRUE(cl.analogue);
    ASSERT_TRUE(parse({"--version"}, cl));
    EXPECT_TRUE(cl.version);
    ASSERT_TRUE(parse({"--help"}, cl));
    EXPECT_TRUE(cl.help);
    // rfind with position 0 can only match at the start, so this checks that the help text begins
    // with the usage line.
    EXPECT_EQ(
        cl.helpText.rfind("Usage: veltrix3 [options] run prescan report recover archive plan\n", 0),
        0u)
        << cl.helpText;
    EXPECT_NE(cl.helpText.find("--adapters"), std::string::npos);
    EXPECT_NE(cl.helpText.find("recover"), std::string::npos);

    // recover is the command that takes --journal; run with --journal is refused in the next test.
    ASSERT_TRUE(parse({"recover", "--results", "r.RF", "--journal", "kept.journal"}, cl));
    EXPECT_EQ(cl.command, "recover");
    EXPECT_EQ(cl.resultsFile, "r.RF");
    EXPECT_EQ(cl.journalFile, "kept.journal");

    // The action word goes to arguments, and the filters are kept as given; date checks (a real
    // date, since not after until) are tested further down.
    ASSERT_TRUE(parse({"archive", "list", "--since", "2026-12-01", "--until", "2026-12-14",
                       "--title", "RX-7", "--failed", "--json"},
                      cl));
    EXPECT_EQ(cl.command, "archive");
    EXPECT_EQ(cl.arguments, (std::vector<std::string>{"list"}));
    EXPECT_EQ(cl.since, "2026-12-01");
    EXPECT_EQ(cl.until, "2026-12-14");
    EXPECT_EQ(cl.title, "RX-7");
    EXPECT_TRUE(cl.failedOnly);
    EXPECT_TRUE(cl.json);
    // The id after "show" stays in arguments and is also parsed into recordId. json is false
    // because this parse fills a fresh value, not the one from the line above.
    ASSERT_TRUE(parse({"archive", "show", "12"}, cl));
    EXPECT_EQ(cl.arguments, (std::vector<std::string>{"show", "12"}));
    EXPECT_EQ(cl.recordId, 12);
    EXPECT_FALSE(cl.json);
    // report can print an archive record by id with --pdf instead of reading a results file;
    // Letter is one of the two page sizes accepted.
    ASSERT_TRUE(parse({"report", "--record", "3", "--pdf", "r.pdf", "--page-size", "Letter"}, cl));
    EXPECT_EQ(cl.recordId, 3);
    EXPECT_EQ(cl.recordPdfFile, "r.pdf");
}

TEST(CommandLine, PlanActionsTakeTheirOwnOptions) {
    CommandLine cl;
    // "x, Y ,Front" becomes x, Y, Front: items are split at commas and trimmed, with their case
    // kept. "3,10 V/m" becomes 3 and 10, so a trailing unit is accepted.
    ASSERT_TRUE(
        parse({"plan", "new", "p.VPL", "--setup", "s.STP", "--orientations", "x, Y ,Front",
               "--levels", "3,10 V/m", "--title", "T", "--eut", "E", "--criterion", "C", "--force"},
              cl));
    EXPECT_EQ(cl.command, "plan");
    EXPECT_EQ(cl.arguments, (std::vector<std::string>{"new", "p.VPL"}));
    EXPECT_EQ(cl.setupFile, "s.STP");
    EXPECT_EQ(cl.orientations, (std::vector<std::string>{"x", "Y", "Front"}));
    EXPECT_EQ(cl.levels, (std::vector<float>{3, 10}));
    EXPECT_EQ(cl.title, "T");
    EXPECT_EQ(cl.eut, "E");
    EXPECT_EQ(cl.criterion, "C");
    EXPECT_TRUE(cl.force);

    // plan run shares --adapters, --time and --settings with run; --settle-limit 30 is read as 30
    // seconds.
    ASSERT_TRUE(parse({"plan", "run", "p.VPL", "--from", "2", "--results-dir", "out", "--no-wait",
                       "--quiet", "--settle-limit", "30", "--adapters", "virtual", "--time",
                       "simulated", "--settings", "V.INI"},
                      cl));
    EXPECT_EQ(cl.fromStep, 2);
    EXPECT_EQ(cl.resultsDir, "out");
    EXPECT_TRUE(cl.noWait);
    EXPECT_TRUE(cl.quiet);
    EXPECT_EQ(cl.settleLimitSeconds, 30u);
    EXPECT_TRUE(cl.simulatedTime);
    ASSERT_TRUE(parse({"plan", "run", "p.VPL"}, cl));
    EXPECT_EQ(cl.fromStep, 0); // not given: the first step, or a resumed run's first not completed
    EXPECT_FALSE(cl.resumePlan);
    ASSERT_TRUE(parse({"plan", "run", "p.VPL", "--resume"}, cl));
    EXPECT_TRUE(cl.resumePlan);
    EXPECT_FALSE(cl.noWait);

    // plan report takes the record id as a plain argument, not through --record.
    ASSERT_TRUE(parse({"plan", "report", "12", "--pdf", "r.pdf"}, cl));
    EXPECT_EQ(cl.recordId, 12);
    EXPECT_EQ(cl.recordPdfFile, "r.pdf");
    ASSERT_TRUE(parse({"plan", "estimate", "p.VPL", "--settings", "V.INI"}, cl));
    EXPECT_EQ(cl.arguments, (std::vector<std::string>{"estimate", "p.VPL"}));

    // Each case has one flaw or the first of several; the text shows which check fires. For
    // "--orientations X" without --setup, the missing --setup is reported before anything else is
    // looked at.
    const struct {
        QStringList args;
        std::string error;
    } cases[] = {
        {{"plan"}, "plan needs new FILE.VPL, estimate FILE.VPL, run FILE.VPL or report RUN-ID"},
        {{"plan", "make", "p.VPL"},
         "plan has no action \"make\": new FILE.VPL, estimate FILE.VPL, run FILE.VPL or report "
         "RUN-ID"},
        {{"plan", "estimate"}, "plan estimate needs FILE.VPL"},
        {{"plan", "estimate", "a.VPL", "b.VPL"}, "Unexpected argument: b.VPL"},
        {{"plan", "new", "p.VPL", "--orientations", "X"}, "plan new needs --setup FILE.STP"},
        {{"plan", "new", "p.VPL", "--setup", "s.STP"}, "plan new needs --orientations, as X,Y,Z"},
        {{"plan", "new", "p.VPL", "--setup", "s.STP", "--orientations", "X,,Z"},
         "--orientations has an empty item in \"X,,Z\""},
        {{"plan", "new", "p.VPL", "--setup", "s.STP", "--orientations", "X", "--levels", "3,abc"},
         "--levels: Level must be a number of V/m greater than 0, not \"abc\""},
        {{"plan", "new", "p.VPL", "--setup", "s.STP", "--orientations", "X", "--levels", "51"},
         "--levels: Level 51 V/m is above 50 V/m, the most any cell takes"},
        {{"plan", "new", "p.VPL", "--setup", "s.STP", "--orientations", "X", "--from", "2"},
         "--from does not belong to plan new"},
        {{"plan", "new", "p.VPL", "--setup", "s.STP", "--orientations", "X", "--adapters",
          "virtual"},
         "plan new uses no units: --adapters and --time do not belong to it"},
        {{"plan", "estimate", "p.VPL", "--force"}, "--force does not belong to plan estimate"},
        {{"plan", "estimate", "p.VPL", "--json"},
         "--since, --until, --failed and --json belong to the archive command"},
        {{"plan", "run", "p.VPL", "--from", "0"},
         "--from must be a step number, a whole number from 1 on, not 0"},
        {{"plan", "run", "p.VPL", "--setup", "s.STP"}, "--setup does not belong to plan run"},
        {{"plan", "run", "p.VPL", "--results", "r.RF"},
         "--prescan, --results, --plot, --journal and --record belong to other commands than "
         "plan"},
        {{"plan", "report", "12"}, "plan report needs --pdf FILE"},
        {{"plan", "report", "x", "--pdf", "r.pdf"},
         "plan report: a record id is a whole number from 1 on, not \"x\""},
        {{"run", "--setup", "s.STP", "--results", "r.RF", "--no-wait"},
         "--from, --results-dir, --no-wait and --resume belong to plan run"},
        {{"archive", "list", "--orientations", "X"},
         "--orientations, --levels, --eut, --criterion and --force belong to plan new"},
    };
    // cl is reused across cases; a failed parse leaves it untouched, so no case depends on
    // another's leftovers.
    for (const auto& c : cases) {
        const ::testing::AssertionResult parsed = parse(c.args, cl);
        EXPECT_FALSE(parsed) << c.args.join(' ').toStdString();
        EXPECT_EQ(parsed.message(), c.error) << c.args.join(' ').toStdString();
    }
}

TEST(CommandLine, BadValuesAreRefusedWithTheReason) {
    // Only a non-empty reason is required here. "--time simulated" is refused alone and with
    // "--adapters none", while it was accepted with "--adapters virtual" above.
    const QStringList bad[] = {
        {"--adapters", "usb"},
        {"--adapters", "library:"},
        {"--adapters", "virtual:"},
        {"--time", "fast"},
        {"--time", "simulated"},
        {"--time", "simulated", "--adapters", "none"},
        {"--bogus"},
        {"stray"},
        {"--settings"},
        {"recover"},
        {"recover", "--results", "r.RF", "--adapters", "virtual"},
        {"run", "--setup", "s.STP", "--results", "r.RF", "--journal", "j"},
        {"run", "--setup", "s.STP", "--results", "r.RF", "--analogue"},
    };
    // A fresh cl for each case, as the wording of these refusals is not checked.
    for (const auto& args : bad) {
        CommandLine cl;
        const ::testing::AssertionResult parsed = parse(args, cl);
        EXPECT_FALSE(parsed) << args.join(' ').toStdString();
        EXPECT_STRNE(parsed.message(), "") << args.join(' ').toStdString();
    }
}

// Each command takes its own options and the shared ones; another command's option is refused
// with where it belongs, the first misuse in the command's own order told.
TEST(CommandLine, EachCommandRefusesOtherCommandsOptionsWithWhereTheyBelong) {
    // Several cases give the same text, so the expected group sentences are shared. A refusal
    // names the whole group the option belongs to, not just the option.
    const std::string runOptions =
        "--setup, --title, --plot, --settle-limit and --quiet belong to the run and prescan "
        "commands";
    const std::string reportOptions =
        "--plot-report, --tabular, --page-size, --print, --printer and --copies belong to the "
        "report command";
    const std::string analogue = "--analogue belongs to the window, not to a command";
    const std::string journal = "--journal belongs to the recover command";
    const std::string archive =
        "--since, --until, --failed and --json belong to the archive command";
    const std::string record = "--record and --pdf belong to the report command";
    // The order of checks is the command's own, not argument order. "--page-size A4 --journal j"
    // with no command gives the journal message, not the report one. "--tabular t.pdf --adapters
    // usb" gives the report group before the bad adapter value.
    const struct {
        QStringList args;
        std::string error;
    } cases[] = {
        {{"stray"}, "Unexpected argument: stray"},
        {{"run", "prescan", "--setup", "s.STP", "--results", "r.RF"},
         "Unexpected argument: prescan"},
        // The window.
        {{"--quiet"}, runOptions},
        {{"--prescan", "p.PSC"}, "--prescan belongs to the run, prescan and recover commands"},
        {{"--results", "r.RF"}, "--results belongs to the run, report and recover commands"},
        {{"--page-size", "A4", "--journal", "j"}, journal},
        {{"--tabular", "t.pdf", "--adapters", "usb"}, reportOptions},
        // run.
        {{"run", "--setup", "s.STP", "--results", "r.RF", "--analogue", "--journal", "j"},
         analogue},
        {{"run", "--setup", "s.STP", "--results", "r.RF", "--plot-report", "p.pdf",
          "--settle-limit", "0"},
         reportOptions},
        {{"run", "--setup", "s.STP", "--settle-limit", "0"},
         "--settle-limit must be a whole number of seconds from 1 to 86400, not 0"},
        {{"run", "--setup", "s.STP", "--results", "r.RF", "--adapters", "virtual:"},
         "--adapters virtual: needs a scenario after the colon"},
        // prescan.
        {{"prescan", "--setup", "s.STP", "--prescan", "p.PSC", "--title", "T", "--journal", "j"},
         "--results, --title and --plot belong to the run command"},
        {{"prescan", "--setup", "s.STP", "--prescan", "p.PSC", "--journal", "j"}, journal},
        // report.
        {{"report", "--results", "r.RF", "--tabular", "t.pdf", "--title", "T"}, runOptions},
        {{"report", "--results", "r.RF", "--tabular", "t.pdf", "--time", "real"},
         "report uses no units: --adapters and --time do not belong to it"},
        {{"report", "--page-size", "A5"}, "--page-size must be A4 or Letter, not A5"},
        {{"report", "--results", "r.RF", "--tabular", "t.pdf", "--settings="},
         "--settings needs a file name"},
        // recover.
        {{"recover", "--results", "r.RF", "--analogue"}, analogue},
        {{"recover", "--results", "r.RF", "--settle-limit", "5"}, runOptions},
        {{"recover", "--results", "r.RF", "--adapters", "none"},
         "recover uses no units: --adapters and --time do not belong to it"},
        {{"recover", "--tabular", "t.pdf"},
         "recover needs --results FILE (and --prescan FILE for a pre-scan's journal)"},
        {{"recover", "--results", "r.RF", "--tabular", "t.pdf"}, reportOptions},
        // archive.
        {{"run", "--setup", "s.STP", "--results", "r.RF", "--json"}, archive},
        {{"report", "--results", "r.RF", "--tabular", "t.pdf", "--failed"}, archive},
        {{"recover", "--results", "r.RF", "--record", "1"}, record},
        {{"archive", "list", "--tabular", "t.pdf"}, reportOptions},
        {{"archive", "list", "--quiet"},
         "--setup, --plot, --settle-limit and --quiet belong to the run and prescan commands"},
        {{"archive", "verify", "--adapters", "none"},
         "archive uses no units: --adapters and --time do not belong to it"},
        {{"archive", "show", "1", "--since", "2026-01-01"},
         "--since, --until, --title and --failed belong to archive list"},
        {{"archive", "import", "d", "--json"}, "--json belongs to archive list and archive show"},
        {{"archive", "list", "--since", "2026-02-30"},
         "--since: \"2026-02-30\" is not a date of the form YYYY-MM-DD"},
        {{"archive", "list", "--since", "2026-12-14", "--until", "2026-12-13"},
         "--since 2026-12-14 is after --until 2026-12-13"},
        {{"archive", "show", "12x"},
         "archive show: a record id is a whole number from 1 on, not \"12x\""},
        {{"archive", "show"}, "archive show needs ID"},
        {{"archive", "verify", "now"}, "Unexpected argument: now"},
        {{"archive", "purge"},
         "archive has no action \"purge\": list, show ID, import DIR or verify"},
        {{"report", "--record", "0", "--pdf", "p.pdf"},
         "--record: a record id is a whole number from 1 on, not \"0\""},
        {{"report", "--record", "3", "--tabular", "t.pdf"},
         "--record prints an archive record, not a results file: --results, --plot-report and "
         "--tabular do not go with it"},
        // Help needs no files, but still no other command's option.
        {{"--help", "--journal", "j"}, journal},
    };
    // Each case parses into its own CommandLine, so a case cannot pass only on values left by the
    // one before.
    for (const auto& c : cases) {
        CommandLine cl;
        const ::testing::AssertionResult parsed = parse(c.args, cl);
        EXPECT_FALSE(parsed) << c.args.join(' ').toStdString();
        EXPECT_EQ(parsed.message(), c.error) << c.args.join(' ').toStdString();
    }
    CommandLine cl;
    // --help may follow a command; the command is kept with help set, so help can be given for
    // prescan alone.
    ASSERT_TRUE(parse({"prescan", "--help"}, cl));
    EXPECT_EQ(cl.command, "prescan");
    EXPECT_TRUE(cl.help);
}

// A command line made by hand that names no command of the table starts nothing.
TEST(CommandLine, ACommandNoTableRowNamesIsNotRun) {
    CommandLine cl;
    // The command is set directly, without parseCommandLine, so only runCommandLine's own lookup
    // can refuse it.
    cl.command = "export";
    // A temporary file takes the place of stderr: it is the second stream of the pair, and what
    // was written to it can be read back.
    std::FILE* err = std::tmpfile();
    ASSERT_NE(err, nullptr);
    // The exit code for a command with no table row is 2, and nothing is started.
    EXPECT_EQ(runCommandLine(cl, {stdout, err}), 2);
    // The write position is at the end after the message, so the file is rewound before reading.
    std::rewind(err);
    char told[128] = {};
    // fgets stops after the first newline, so the compared text holds exactly one line, ending in
    // "\n".
    ASSERT_NE(std::fgets(told, sizeof told, err), nullptr);
    std::fclose(err);
    EXPECT_STREQ(told, "veltrix3: no such command: export\n");
}

} // namespace
} // namespace vx
