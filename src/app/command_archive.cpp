// `veltrix3 archive`: the test archive's records listed, shown, imported and verified, without a
// window.
#include "app/commands.h"
#include "app/headless.h"
#include "app/program_setup.h"
#include "archive/archive_json.h"
#include "archive/file_archive.h"
#include "engine/setup/setup_actions.h"
#include "engine/station.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <cerrno>
#include <unistd.h>

namespace vx {

namespace {

// The run and prescan options without --title, which archive list reads as its own text filter.
constexpr const char* kSweepNames[] = {"setup", "plot", "settle-limit", "quiet"};
const OptionGroup kSweepOptions{
    kSweepNames,
    "--setup, --plot, --settle-limit and --quiet belong to the run and prescan commands"};

// The actions and the words each takes after its name.
struct Action {
    const char* name;
    const char* word; // the one word it needs, or none
};
// list and verify take nothing after their name; show takes a record id and import a folder, so
// each command line holds one or two words.
constexpr Action kActions[] = {
    {"list", nullptr}, {"show", "ID"}, {"import", "DIR"}, {"verify", nullptr}};
constexpr const char* kActionsText = "list, show ID, import DIR or verify";

// Prints one prefixed line on err and hands back the status, so callers can return fail(...)
// directly.
int fail(std::FILE* err, const std::string& text, int status) {
    std::fprintf(err, "veltrix3 archive: %s\n", text.c_str());
    return status;
}

// Record text is read as UTF-8 with its exact length.
QString fromRecord(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// What the file system says of a database that would not open, which SQLite's own words ("unable
// to open database file") leave out; empty when it says nothing.
std::string whyNotOpened(const std::string& path) {
    const QFileInfo file(QString::fromStdString(path));
    const std::string folder = QDir::toNativeSeparators(file.absolutePath()).toStdString();
    // The checks go from the file to its folder: a folder in the file's place, a missing folder,
    // something else in the folder's place, then the access rights.
    if (file.isDir()) return "it is a folder, not a database file";
    const QFileInfo folderInfo(QString::fromStdString(folder));
    if (!folderInfo.exists()) return "its folder \"" + folder + "\" cannot be made";
    if (!folderInfo.isDir()) return "\"" + folder + "\" is not a folder";
    // The database and its write-ahead log are written beside each other.
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder \"" + folder + "\" cannot be written (" + std::strerror(errno) + ")";
    // An absent file is no problem here; an existing one must allow both reading and writing, and
    // errno is read from the failed access call.
    if (file.exists() && ::access(path.c_str(), R_OK | W_OK) != 0)
        return "it cannot be read and written (" + std::string(std::strerror(errno)) + ")";
    // No finding: the caller then adds nothing to SQLite's message.
    return {};
}

// A frequency as the list shows it: as many decimals as it has, up to three.
std::string mhzText(double mhz) {
    char text[32];
    // Three fixed decimals first, then trailing zeros and a bare point are cut: 80.000 gives 80,
    // 1000.500 gives 1000.5, 0.125 stays 0.125.
    std::snprintf(text, sizeof text, "%.3f", mhz);
    std::string shown = text;
    while (shown.back() == '0') shown.pop_back();
    if (shown.back() == '.') shown.pop_back();
    return shown;
}

std::string rangeText(const ArchiveRecord& r) {
    // A single-frequency test shows one number instead of a range such as 80-1000.
    if (r.startMhz == r.finishMhz) return mhzText(r.startMhz);
    return mhzText(r.startMhz) + "-" + mhzText(r.finishMhz);
}

// How the test ended, in the words the operator was told.
std::string outcomeText(const ArchiveRecord& r) {
    // A recorded message wins over the code, and the code over the source; kEndCodeNone marks that
    // no code was recorded.
    if (!r.endMessage.empty()) return r.endMessage;
    if (r.endCode != kEndCodeNone) return "end code " + std::to_string(r.endCode);
    return r.source == "imported" ? "imported, end not recorded" : "end not recorded";
}

// "2026-12-14T02:04:09Z" as "2026-12-14 02:04:09".
std::string startedText(const std::string& iso) {
    std::string shown = iso;
    // Only the exact 20-character form with T at index 10 and a final Z is changed; any other text
    // is shown as stored.
    if (shown.size() == 20 && shown[10] == 'T' && shown.back() == 'Z') {
        shown[10] = ' ';
        shown.pop_back();
    }
    return shown;
}

// The records as a table a terminal shows: one line each, columns aligned (numbers to the right),
// a title longer than a column cut with "...": show gives it whole.
std::string recordsTable(const std::vector<ArchiveRecord>& records) {
    // Titles up to 36 characters are shown whole; a longer one keeps 33 characters and gets ... to
    // make 36.
    constexpr qsizetype kTitleWidth = 36;
    enum Align { Left, Right };
    const struct {
        const char* heading;
        Align align;
    } columns[] = {{"ID", Right},           {"Started (UTC)", Left}, {"Title", Left},
                   {"Mode", Left},          {"Range (MHz)", Left},   {"Points", Right},
                   {"EUT failures", Right}, {"Outcome", Left}};
    constexpr size_t kColumns = std::size(columns);
    std::vector<std::array<QString, kColumns>> rows;
    for (const ArchiveRecord& r : records) {
        // simplified() folds line breaks and runs of spaces into single spaces, so each row stays
        // on one line.
        QString title = fromRecord(r.title).simplified();
        if (title.size() > kTitleWidth) title = title.left(kTitleWidth - 3) + "...";
        rows.push_back({QString::number(r.id), fromRecord(startedText(r.started)), title,
                        fromRecord(r.mode), fromRecord(rangeText(r)), QString::number(r.points),
                        QString::number(r.eutFailures), fromRecord(outcomeText(r)).simplified()});
    }
    // Each column is as wide as its heading or its widest cell, whichever is longer.
    std::array<qsizetype, kColumns> widths{};
    for (size_t c = 0; c < kColumns; ++c) {
        widths[c] = qsizetype(std::strlen(columns[c].heading));
        for (const auto& row : rows) widths[c] = std::max(widths[c], row[c].size());
    }
    const auto line = [&](const std::array<QString, kColumns>& cells) {
        QString text;
        for (size_t c = 0; c < kColumns; ++c) {
            // Two spaces between columns.
            if (c) text += "  ";
            // The last column needs no padding behind it.
            if (columns[c].align == Right)
                text += cells[c].rightJustified(widths[c]);
            else
                text += c + 1 < kColumns ? cells[c].leftJustified(widths[c]) : cells[c];
        }
        // Padding is counted in QString characters, and the finished row is turned into UTF-8 for
        // the output.
        return text.toStdString() + "\n";
    };
    std::array<QString, kColumns> headings;
    for (size_t c = 0; c < kColumns; ++c) headings[c] = columns[c].heading;
    // The heading line goes first, with the same widths and alignment as the rows.
    std::string table = line(headings);
    for (const auto& row : rows) table += line(row);
    return table;
}

// Every field of a record, labelled; a value of several lines (the notes) goes on under its
// first.
std::string recordText(const ArchiveRecord& record) {
    // Labels and values in the order recordFields gives them.
    const auto fields = recordFields(record);
    size_t width = 0;
    // width is the longest label plus its colon, and each head is padded to width+2: with labels
    // ID and Title the width is 6 and ID: is padded to 8 characters.
    for (const auto& field : fields) width = std::max(width, field.first.size() + 1);
    std::string text;
    for (const auto& [label, value] : fields) {
        std::string head = label + ":";
        head.resize(width + 2, ' ');
        size_t from = 0;
        // The loop runs once even for an empty value, so every field gets at least one line.
        do {
            const size_t end = value.find('\n', from);
            const std::string part =
                value.substr(from, end == std::string::npos ? std::string::npos : end - from);
            // The first part follows the label and later parts a blank indent of the same width;
            // trailing spaces, the padding of an empty value included, are then trimmed, leaving
            // just Label: for an empty value.
            text += (from == 0 ? head : std::string(width + 2, ' ')) + part;
            while (!text.empty() && text.back() == ' ') text.pop_back();
            text += "\n";
            from = end == std::string::npos ? std::string::npos : end + 1;
        } while (from != std::string::npos);
    }
    return text;
}

int listRecords(const CommandLine& cl, FileArchive& archive, const CommandContext& context) {
    // The command line's filters go to the database as given; parseArchiveOptions has already
    // checked the dates and their order.
    ArchiveFilter filter;
    filter.since = cl.since;
    filter.until = cl.until;
    filter.text = cl.title;
    filter.failedOnly = cl.failedOnly;
    const Result<std::vector<ArchiveRecord>> records = archive.database().list(filter);
    if (!records) return fail(context.err, records.reason(), ArchiveDatabaseFailed);
    // JSON is written whatever the count; only the table output has sentences for an empty result.
    if (cl.json) {
        std::fputs(recordsJson(records.value()).c_str(), context.out);
    } else if (records.value().empty()) {
        // The sentence depends on whether any filter was given, so an empty archive is told apart
        // from filters that matched nothing.
        const bool filtered =
            !cl.since.empty() || !cl.until.empty() || !cl.title.empty() || cl.failedOnly;
        std::fprintf(context.out, "%s\n",
                     filtered ? "No record matches." : "The test archive holds no record.");
    } else {
        std::fputs(recordsTable(records.value()).c_str(), context.out);
    }
    return ArchiveDone;
}

int showRecord(const CommandLine& cl, FileArchive& archive, const CommandContext& context) {
    // A failed query and an absent record are different outcomes: the first is a database failure,
    // the second ArchiveNoSuchRecord naming the id and the database path.
    const Result<std::optional<ArchiveRecord>> found = archive.database().record(cl.recordId);
    if (!found) return fail(context.err, found.reason(), ArchiveDatabaseFailed);
    if (!found.value())
        return fail(context.err,
                    "no record " + std::to_string(cl.recordId) + " in the test archive \"" +
                        archive.databasePath() + "\"",
                    ArchiveNoSuchRecord);
    const std::string text =
        cl.json ? recordJson(*found.value()) + "\n" : recordText(*found.value());
    std::fputs(text.c_str(), context.out);
    return ArchiveDone;
}

int importFolder(const std::string& folder, FileArchive& archive, const CommandContext& context) {
    const Result<ImportOutcome> imported = archive.importResults(folder);
    if (!imported) return fail(context.err, imported.reason(), ArchiveDatabaseFailed);
    const ImportOutcome& outcome = imported.value();
    // One line per file found, in the order of their names.
    std::vector<std::pair<std::string, std::string>> lines;
    // The three kinds of outcome are gathered into one list of (file, text) pairs.
    for (const auto& [file, record] : outcome.recorded)
        lines.push_back({file, "Recorded " + file + " as record " + std::to_string(record.id) +
                                   ": " + record.resultsFile});
    for (const auto& [file, id] : outcome.alreadyKept)
        lines.push_back({file, "Already kept " + file + " as record " + std::to_string(id)});
    for (const auto& [file, why] : outcome.refused)
        lines.push_back({file, "Refused " + file + ": " + why});
    // Sorting the pairs orders the lines by file name across all three kinds.
    std::sort(lines.begin(), lines.end());
    for (const auto& line : lines) std::fprintf(context.out, "%s\n", line.second.c_str());
    // The total counts files of every kind: recorded, already kept and refused.
    const size_t found = lines.size();
    std::fprintf(context.out,
                 "%zu results file%s found under %s: %zu recorded, %zu already kept, %zu "
                 "refused\n",
                 found, found == 1 ? "" : "s", folder.c_str(), outcome.recorded.size(),
                 outcome.alreadyKept.size(), outcome.refused.size());
    // A single refused file makes the whole import ArchiveFilesWrong, even when others were
    // recorded.
    return outcome.refused.empty() ? ArchiveDone : ArchiveFilesWrong;
}

int verifyFiles(FileArchive& archive, const CommandContext& context) {
    // Both the file check and the record count must succeed before anything is printed.
    const Result<std::vector<ArchiveFileProblem>> problems = archive.verify();
    if (!problems) return fail(context.err, problems.reason(), ArchiveDatabaseFailed);
    const Result<int64_t> records = archive.database().count();
    if (!records) return fail(context.err, records.reason(), ArchiveDatabaseFailed);
    for (const ArchiveFileProblem& p : problems.value())
        std::fprintf(context.out, "Record %lld: %s: %s\n", static_cast<long long>(p.id),
                     p.file.c_str(), p.problem.c_str());
    const size_t wrong = problems.value().size();
    // No problems in an empty archive is told apart from no problems among some records.
    if (wrong == 0 && records.value() == 0) {
        std::fprintf(context.out, "The test archive holds no record.\n");
        return ArchiveDone;
    }
    if (wrong == 0) {
        std::fprintf(context.out, "Every file of the %lld record%s matches its digest\n",
                     static_cast<long long>(records.value()), records.value() == 1 ? "" : "s");
        return ArchiveDone;
    }
    // Number and verb agree: 1 archived file is changed or missing, 2 archived files are changed
    // or missing.
    std::fprintf(context.out, "%zu archived file%s changed or missing\n", wrong,
                 wrong == 1 ? " is" : "s are");
    return ArchiveFilesWrong;
}

} // namespace

// Refuses every option group that belongs to another command, then the unit options, before
// reading its own.
Result<> parseArchiveOptions(const QCommandLineParser& parser, CommandLine& out) {
    for (const OptionGroup* group :
         {&kWindowOptions, &kSweepOptions, &kPreScanFileOption, &kResultsOption, &kJournalOption,
          &kReportOptions, &kRecordOptions, &kPlanNewOptions, &kPlanRunOptions})
        if (Result<> refused = refuseOptions(parser, *group); !refused) return refused;
    if (Result<> refused = refuseUnitOptions(parser, "archive"); !refused) return refused;
    out.since = parser.value("since").toStdString();
    out.until = parser.value("until").toStdString();
    out.title = parser.value("title").toStdString();
    out.failedOnly = parser.isSet("failed");
    out.json = parser.isSet("json");
    // A request only about the program returns before the action and its words are checked.
    if (out.asksOnlyAboutTheProgram()) return {};

    if (out.arguments.empty()) return failure(std::string("archive needs ") + kActionsText);
    const std::string& name = out.arguments.front();
    // The first word picks the action from kActions; an unknown one is refused with the list of
    // actions.
    const auto action = std::find_if(std::begin(kActions), std::end(kActions),
                                     [&](const Action& a) { return name == a.name; });
    if (action == std::end(kActions))
        return failure("archive has no action \"" + name + "\": " + kActionsText);
    // words counts the action itself: show ID needs exactly 2 words, list exactly 1; too few names
    // the missing word, too many the first extra one.
    const size_t words = action->word ? 2 : 1;
    if (out.arguments.size() < words) return failure("archive " + name + " needs " + action->word);
    if (out.arguments.size() > words)
        return failure("Unexpected argument: " + out.arguments[words]);
    // Filters belong only to list, and --json only to list and show.
    if (name != "list" && (parser.isSet("since") || parser.isSet("until") ||
                           parser.isSet("title") || parser.isSet("failed")))
        return failure("--since, --until, --title and --failed belong to archive list");
    if (name != "list" && name != "show" && out.json)
        return failure("--json belongs to archive list and archive show");
    for (const auto& [option, date] : {std::pair{"--since", &out.since}, {"--until", &out.until}}) {
        // option + 2 skips the two dashes to give the parser's name, e.g. since for --since; only
        // dates that were given are checked.
        if (!parser.isSet(option + 2)) continue;
        if (std::string problem = archiveDateProblem(*date); !problem.empty())
            return failure(std::string(option) + ": " + problem);
    }
    // Both dates are in YYYY-MM-DD form, so comparing them as text orders them by day.
    if (!out.since.empty() && !out.until.empty() && out.since > out.until)
        return failure("--since " + out.since + " is after --until " + out.until);
    // --title given with an empty value is refused, while leaving out --title means no title
    // filter.
    if (parser.isSet("title") && out.title.empty())
        return failure("--title needs a text to look for");
    if (name == "show") {
        // Only show carries an id, which must be a whole number from 1 on.
        const Result<int64_t> id = parseRecordId(out.arguments[1]);
        if (!id) return Failure{"archive show: " + id.reason()};
        out.recordId = id.value();
    }
    return {};
}

int runArchiveCommand(const CommandLine& cl, const CommandContext& context) {
    std::FILE* const err = context.err;
    std::unique_ptr<QCoreApplication> app;
    // QCoreApplication keeps references to argc and argv for as long as it lives, so they are
    // static rather than locals.
    static int argc = 1;
    static char name[] = "veltrix3";
    static char* argv[] = {name, nullptr};
    // A core application is made only when none exists; the unique_ptr removes it again when the
    // command returns.
    if (!QCoreApplication::instance()) app = std::make_unique<QCoreApplication>(argc, argv);
    // The parser refuses a command line without its action and words; one made by hand may
    // still lack them.
    const std::string action = cl.arguments.empty() ? "" : cl.arguments[0];
    const auto known = std::find_if(std::begin(kActions), std::end(kActions),
                                    [&](const Action& a) { return action == a.name; });
    // Checked again because this function can be handed a CommandLine that parseArchiveOptions
    // never saw.
    if (known == std::end(kActions) || cl.arguments.size() != (known->word ? 2u : 1u))
        return fail(err, std::string("archive needs ") + kActionsText, ArchiveBadArguments);

    // Only the settings: they say where the archive is. No unit, no cell.
    ProgramSetup setup(ProgramSetup::withoutUnits(cl));
    // A database set aside at open is told as a warning on err, one line, and the command goes
    // on with the new one.
    ScriptedOperator op(ScriptedOperator::Defaults{true, std::nullopt, std::nullopt});
    std::string problem;
    // problem holds the reason when no station can be made, and is reported as a bad-arguments
    // failure.
    const std::unique_ptr<Station> station = setup.makeStationWithoutUnits(op, err, problem);
    if (!station) return fail(err, problem, ArchiveBadArguments);
    readSettingsOrRecover(station->setup);
    FileArchive& archive = *setup.archive();

    // The import folder is checked before the database is opened, so a wrong folder leaves the
    // database untouched.
    if (action == "import" && !QFileInfo(QString::fromStdString(cl.arguments.at(1))).isDir())
        return fail(err, "no folder " + cl.arguments.at(1), ArchiveBadArguments);
    if (Result<> opened = archive.openDatabase(); !opened) {
        const std::string why = whyNotOpened(archive.databasePath());
        // SQLite's reason comes first, with the file system's finding after a colon when there is
        // one.
        return fail(err, opened.reason() + (why.empty() ? "" : ": " + why), ArchiveDatabaseFailed);
    }
    if (action == "list") return listRecords(cl, archive, context);
    if (action == "show") return showRecord(cl, archive, context);
    if (action == "import") return importFolder(cl.arguments.at(1), archive, context);
    // verify is the only action left once list, show and import are handled.
    return verifyFiles(archive, context);
}

} // namespace vx
