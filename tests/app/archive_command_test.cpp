// `veltrix3 archive` and `veltrix3 report --record`: the program itself, as a lab's script runs
// it, on an archive its own runs on the virtual installation filled.
#include "app/headless.h"
#include "archive/file_archive.h"
#include "engine/results/file_menu.h"
#include "engine/setup/setup_writes.h"
#include "engine/station.h"
#include "platform/sim_time.h"

#include <QDate>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include <sys/mount.h>
#include <unistd.h>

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

Outcome execute(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    Outcome o;
    if (!p.waitForFinished(60000) || p.exitStatus() != QProcess::NormalExit) return o;
    o.status = p.exitCode();
    o.out = p.readAllStandardOutput().toStdString();
    o.err = p.readAllStandardError().toStdString();
    return o;
}

QJsonArray jsonArray(const std::string& text) {
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(QByteArray::fromStdString(text), &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << text;
    return doc.array();
}

std::vector<int> idsOf(const QJsonArray& records) {
    std::vector<int> ids;
    for (const QJsonValue& r : records) ids.push_back(r.toObject()["id"].toInt());
    return ids;
}

// A settings file whose application data folder is the test's own, the virtual cell's
// characteristics, and a setup of 100 to 200 MHz in 10 % steps (nine points).
class ArchiveCommand : public ::testing::Test {
protected:
    fs::path dir;

    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              ("archive_command_" +
               std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(dir);
        fs::create_directories(dir);
        fs::copy_file(VELTRIX_TEST_DATA "/../../data/virtual-cell.csv", dir / "cell0001.csv");
        std::ofstream(dir / "Veltrix.INI", std::ios::binary)
            << "[Data]\r\nserialno=1\r\nappsdatapath=" << dir.string() << "\r\n";
        SimTime time;
        ScriptedOperator op;
        NoAdapters adapters;
        Diagnostics diag;
        Station st{Services{time, op, adapters, diag}};
        own(st.setup).mode = TestMode::Standard;
        own(st.setup).values.startFrequency = 100;
        own(st.setup).values.finishFrequency = 200;
        own(st.setup).values.step = 10;
        own(st.setup).values.field = 5;
        own(st.setup).values.dwell = 1;
        ASSERT_TRUE(saveSetupOnly(st.results, (dir / "scan.STP").string()));
    }
    void TearDown() override { fs::remove_all(dir); }

    Outcome program(QStringList args) const {
        args << "--settings" << QString::fromStdString((dir / "Veltrix.INI").string());
        return execute(kBinary, args);
    }

    // A headless run on the virtual installation (scenario: its keys), kept in the archive.
    void run(const QString& title, const QString& scenario = {}) const {
        const Outcome o =
            program({"run", "--setup", QString::fromStdString((dir / "scan.STP").string()),
                     "--results", QString::fromStdString((dir / "last.RF").string()), "--title",
                     title, "--adapters", scenario.isEmpty() ? "virtual" : "virtual:" + scenario,
                     "--time", "simulated", "--quiet"});
        ASSERT_EQ(o.status, HeadlessEnded) << o.err;
    }

    QJsonArray list(const QStringList& filter = {}) const {
        const Outcome o = program(QStringList{"archive", "list", "--json"} + filter);
        EXPECT_EQ(o.status, ArchiveDone) << o.err;
        return jsonArray(o.out);
    }

    static QString q(const fs::path& p) { return QString::fromStdString(p.string()); }
};

// Two runs, the second with an EUT that fails between 140 and 160 MHz: both records, newest
// first, with the keys a lab's scripts read; show gives the same record; each filter picks what
// it says.
TEST_F(ArchiveCommand, ListsAndShowsTheRunsNewestFirstAndFilters) {
    run("Radio RX-7");
    run("Monitor MX-2", "eut.fault=band:140-160");
    const QJsonArray records = list();
    ASSERT_EQ(idsOf(records), (std::vector<int>{2, 1}));
    const QJsonObject failed = records[0].toObject();
    const QJsonObject passed = records[1].toObject();
    for (const char* key : {"id",           "kind",           "started",
                            "ended",        "title",          "notes",
                            "mode",         "start_mhz",      "finish_mhz",
                            "points",       "eut_failures",   "eut_failure_bands",
                            "end_code",     "end_message",    "program_version",
                            "operator",     "host",           "virtual",
                            "synthesiser",  "orvid",          "cell_serial",
                            "cell_file",    "cell_sha256",    "setup_sha256",
                            "results_file", "results_sha256", "source"})
        EXPECT_TRUE(failed.contains(key)) << key;
    EXPECT_EQ(failed["title"].toString(), "Monitor MX-2");
    EXPECT_EQ(failed["kind"].toString(), "run");
    EXPECT_EQ(failed["source"].toString(), "run");
    EXPECT_EQ(failed["points"].toInt(), 9);
    EXPECT_GT(failed["eut_failures"].toInt(), 0);
    EXPECT_FALSE(failed["eut_failure_bands"].toArray().isEmpty());
    EXPECT_TRUE(failed["virtual"].toBool());
    EXPECT_EQ(passed["eut_failures"].toInt(), 0);
    EXPECT_EQ(fileSha256(passed["results_file"].toString().toStdString()).valueOr(""),
              passed["results_sha256"].toString().toStdString());

    // show: the same record as JSON, and every field labelled.
    Outcome shown = program({"archive", "show", "1", "--json"});
    ASSERT_EQ(shown.status, ArchiveDone) << shown.err;
    EXPECT_EQ(QJsonDocument::fromJson(QByteArray::fromStdString(shown.out)).object(), passed);
    shown = program({"archive", "show", "2"});
    ASSERT_EQ(shown.status, ArchiveDone) << shown.err;
    for (const std::string line : {"Title:", "Results SHA-256:", "EUT failure bands:", "Source:"})
        EXPECT_NE(shown.out.find("\n" + line), std::string::npos) << line << "\n" << shown.out;
    EXPECT_NE(shown.out.find(failed["results_sha256"].toString().toStdString()), std::string::npos);

    // The days the runs started on (they may straddle midnight).
    const QDate first = QDate::fromString(passed["started"].toString().left(10), Qt::ISODate);
    const QDate last = QDate::fromString(failed["started"].toString().left(10), Qt::ISODate);
    const auto day = [](QDate d) { return d.toString(Qt::ISODate); };
    const struct {
        QStringList filter;
        std::vector<int> ids;
    } filters[] = {
        {{"--failed"}, {2}},
        {{"--title", "rx-7"}, {1}},
        {{"--title", "no such test"}, {}},
        {{"--since", day(first)}, {2, 1}},
        {{"--until", day(last)}, {2, 1}},
        {{"--since", day(first), "--until", day(last)}, {2, 1}},
        {{"--until", day(first.addDays(-1))}, {}},
        {{"--since", day(last.addDays(1))}, {}},
        {{"--since", day(first), "--failed", "--title", "MX"}, {2}},
    };
    for (const auto& f : filters)
        EXPECT_EQ(idsOf(list(f.filter)), f.ids) << f.filter.join(' ').toStdString();

    // The table: a heading and a line per record, newest first, the columns aligned.
    const Outcome table = program({"archive", "list"});
    ASSERT_EQ(table.status, ArchiveDone) << table.err;
    std::vector<std::string> lines;
    std::istringstream in(table.out);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 3u) << table.out;
    const size_t titleColumn = lines[0].find("Title");
    const size_t outcomeColumn = lines[0].find("Outcome");
    EXPECT_EQ(lines[1].find("Monitor MX-2"), titleColumn) << table.out;
    EXPECT_EQ(lines[2].find("Radio RX-7"), titleColumn) << table.out;
    EXPECT_EQ(lines[1].find("The Run has Ended."), outcomeColumn) << table.out;
    EXPECT_EQ(lines[2].find("The Run has Ended."), outcomeColumn) << table.out;
}

// Importing a folder twice records each results file once (by digest), as a byte copy with
// source "imported"; a file that does not read is named with why, and skipped.
TEST_F(ArchiveCommand, ImportsEachResultsFileOnceAndNamesTheFilesItRefuses) {
    const fs::path old = dir / "old lab";
    fs::create_directories(old / "2024");
    fs::copy_file(VELTRIX_TEST_DATA "/golden_blank.RF", old / "2024" / "radio.RF");
    std::ofstream(old / "broken.rf", std::ios::binary) << "not a results file\r\n";
    std::ofstream(old / "notes.txt", std::ios::binary) << "not looked at\r\n";

    Outcome o = program({"archive", "import", q(old)});
    EXPECT_EQ(o.status, ArchiveFilesWrong) << o.err;
    EXPECT_NE(o.out.find("Recorded " + (old / "2024" / "radio.RF").string() + " as record 1: "),
              std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("Refused " + (old / "broken.rf").string() + ": "), std::string::npos)
        << o.out;
    EXPECT_NE(o.out.find("2 results files found under " + old.string() +
                         ": 1 recorded, 0 already kept, 1 refused\n"),
              std::string::npos)
        << o.out;

    o = program({"archive", "import", q(old / "2024")});
    EXPECT_EQ(o.status, ArchiveDone) << o.err;
    EXPECT_EQ(o.out, "Already kept " + (old / "2024" / "radio.RF").string() +
                         " as record 1\n1 results file found under " + (old / "2024").string() +
                         ": 0 recorded, 1 already kept, 0 refused\n");

    const QJsonArray records = list();
    ASSERT_EQ(records.size(), 1);
    const QJsonObject imported = records[0].toObject();
    EXPECT_EQ(imported["source"].toString(), "imported");
    EXPECT_TRUE(imported["end_code"].isNull());
    const fs::path copy = imported["results_file"].toString().toStdString();
    EXPECT_EQ(copy.parent_path().parent_path().parent_path(), dir / "archive");
    EXPECT_EQ(fileText(copy), fileText(old / "2024" / "radio.RF"));
}

// verify: every file matches after the import; one results file changed and another record's
// setup file gone are both named with their records, and the status says so.
TEST_F(ArchiveCommand, VerifyNamesEveryFileChangedOrMissing) {
    const fs::path old = dir / "old";
    fs::create_directories(old);
    fs::copy_file(VELTRIX_TEST_DATA "/golden_blank.RF", old / "a.RF");
    fs::copy_file(VELTRIX_TEST_DATA "/notes_end_early.RF", old / "b.RF");
    ASSERT_EQ(program({"archive", "import", q(old)}).status, ArchiveDone);
    Outcome o = program({"archive", "verify"});
    EXPECT_EQ(o.status, ArchiveDone) << o.out << o.err;
    EXPECT_EQ(o.out, "Every file of the 2 records matches its digest\n");

    const QJsonArray records = list();
    ASSERT_EQ(records.size(), 2);
    std::map<int, QJsonObject> byId;
    for (const QJsonValue& r : records) byId[r.toObject()["id"].toInt()] = r.toObject();
    const std::string changed = byId[1]["results_file"].toString().toStdString();
    const std::string missing = byId[2]["setup_file"].toString().toStdString();
    std::ofstream(changed, std::ios::app | std::ios::binary) << "      80.000;  9.99;     1\r\n";
    fs::remove(missing);

    o = program({"archive", "verify"});
    EXPECT_EQ(o.status, ArchiveFilesWrong) << o.err;
    EXPECT_EQ(o.out, "Record 1: " + changed + ": changed\nRecord 2: " + missing +
                         ": missing\n2 archived files are changed or missing\n");
}

// Arguments that make no sense end with status 2 and a message, before anything is opened or
// made; an id no record has is told with status 3.
// A program holding the archive open (the window) while another lists it. A file of the archive
// opened and closed beside SQLite in the holder (a file dialog looking into the folder) drops the
// holder's locks; the lister then closes as the archive's last user and deletes its log. What
// the holder writes after is still there for the next reader.
TEST_F(ArchiveCommand, ARecordWrittenAfterAnotherProgramListedTheArchiveIsKept) {
    run("Radio RX-7");
    FileArchive held(dir.string());
    const Result<std::optional<ArchiveRecord>> first = held.recordById(1);
    ASSERT_TRUE(first && first.value()) << (first ? "no record 1" : first.reason());
    {
        QFile beside(q(dir / kArchiveDatabaseName));
        ASSERT_TRUE(beside.open(QIODevice::ReadOnly));
    }
    ASSERT_EQ(idsOf(list()), (std::vector<int>{1}));

    ArchiveRecord plan;
    plan.kind = "plan";
    plan.started = "2026-12-14T10:00:00Z";
    plan.title = "Radio RX-7 plan";
    const Result<ArchiveRecord> begun = held.beginPlan(plan, "Veltrix3 test plan 1\n");
    ASSERT_TRUE(begun) << begun.reason();
    std::vector<std::string> titles;
    for (const QJsonValue& r : list())
        titles.push_back(r.toObject()["title"].toString().toStdString());
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::string>{"Radio RX-7", "Radio RX-7 plan"}));
}

TEST_F(ArchiveCommand, RefusesBadArgumentsAndTellsAnUnknownRecord) {
    const QStringList bad[] = {
        {"archive"},
        {"archive", "delete"},
        {"archive", "show"},
        {"archive", "show", "first"},
        {"archive", "show", "0"},
        {"archive", "show", "1", "2"},
        {"archive", "list", "everything"},
        {"archive", "list", "--since", "2026-02-30"},
        {"archive", "list", "--until", "14.12.2026"},
        {"archive", "list", "--since", "2026-12-14", "--until", "2026-12-01"},
        {"archive", "verify", "--json"},
        {"archive", "show", "1", "--failed"},
        {"archive", "import"},
        {"archive", "import", q(dir / "no such folder")},
        {"archive", "list", "--adapters", "virtual"},
        {"archive", "list", "--results", "r.RF"},
        {"report", "--record", "two", "--pdf", "r.pdf"},
        {"report", "--record", "1"},
        {"report", "--record", "1", "--pdf", "r.pdf", "--results", "r.RF"},
    };
    for (const QStringList& args : bad) {
        const Outcome o = program(args);
        EXPECT_EQ(o.status, ArchiveBadArguments) << args.join(' ').toStdString();
        EXPECT_NE(o.err, "") << args.join(' ').toStdString();
        EXPECT_FALSE(fs::exists(dir / kArchiveDatabaseName)) << args.join(' ').toStdString();
    }
    for (const QStringList& args :
         {QStringList{"archive", "show", "7"},
          QStringList{"report", "--record", "7", "--pdf", q(dir / "r.pdf")}}) {
        const Outcome o = program(args);
        EXPECT_EQ(o.status, ArchiveNoSuchRecord) << args.join(' ').toStdString();
        EXPECT_NE(o.err.find("no record 7 in the test archive \"" +
                             (dir / kArchiveDatabaseName).string() + "\""),
                  std::string::npos)
            << o.err;
    }
    static_assert(int(ArchiveNoSuchRecord) == int(ReportNoSuchRecord));
}

// A database found corrupt is set aside and a new one started; the runs kept before are recorded
// in it again, where they are, by importing the archive's own folder, and only once.
TEST_F(ArchiveCommand, RunsKeptBeforeADatabaseWasSetAsideAreRecordedAgain) {
    run("Before");
    const QJsonArray before = list();
    ASSERT_EQ(before.size(), 1);
    const QString keptFile = before[0].toObject()["results_file"].toString();
    const std::string database = (dir / kArchiveDatabaseName).string();
    for (const char* companion : {"-wal", "-shm"}) fs::remove(database + companion);
    std::ofstream(database, std::ios::binary | std::ios::trunc) << std::string(8192, 'x');
    run("After");
    ASSERT_EQ(list().size(), 1);

    const QString own = q(dir / "archive");
    Outcome o = program({"archive", "import", own});
    EXPECT_EQ(o.status, ArchiveDone) << o.err;
    EXPECT_NE(o.out.find("1 recorded, 1 already kept"), std::string::npos) << o.out;
    const QJsonArray again = list();
    ASSERT_EQ(again.size(), 2);
    bool found = false;
    for (const QJsonValue& v : again) {
        const QJsonObject r = v.toObject();
        if (r["title"].toString() != "Before") continue;
        found = true;
        EXPECT_EQ(r["results_file"].toString(), keptFile) << "recorded where it is";
        EXPECT_EQ(r["source"].toString(), "imported");
        EXPECT_EQ(r["setup_sha256"].toString(), before[0].toObject()["setup_sha256"].toString());
    }
    EXPECT_TRUE(found);
    o = program({"archive", "import", own});
    EXPECT_NE(o.out.find("0 recorded, 2 already kept"), std::string::npos) << o.out;
    EXPECT_EQ(program({"archive", "verify"}).status, ArchiveDone);
}

// A database that cannot be opened or written ends the command with status 4, naming the file
// and why; a corrupt one is set aside, told in one line, and the command goes on.
TEST_F(ArchiveCommand, ADatabaseThatCannotBeOpenedEndsWithStatus4) {
    const std::string database = (dir / kArchiveDatabaseName).string();
    fs::create_directories(database);
    Outcome o = program({"archive", "list"});
    EXPECT_EQ(o.status, ArchiveDatabaseFailed);
    EXPECT_NE(o.err.find("\"" + database + "\""), std::string::npos) << o.err;
    EXPECT_NE(o.err.find("it is a folder"), std::string::npos) << o.err;
    EXPECT_TRUE(fs::is_directory(database));
    fs::remove(database);

    std::ofstream(database, std::ios::binary) << std::string(4096, 'x');
    o = program({"archive", "list"});
    EXPECT_EQ(o.status, ArchiveDone) << o.err;
    EXPECT_EQ(o.out, "The test archive holds no record.\n");
    EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << o.err;
    EXPECT_NE(o.err.find("[Warning] The test archive \"" + database + "\" cannot be used"),
              std::string::npos)
        << o.err;

    // A folder no file can be written in: read-only for anyone but root, and for root a
    // read-only file system.
    const fs::path locked = dir / "locked";
    fs::create_directories(locked);
    bool mounted = false;
    if (::geteuid() == 0) {
        mounted = ::mount("tmpfs", locked.c_str(), "tmpfs", MS_RDONLY, "size=64k") == 0;
        if (!mounted) GTEST_SKIP() << "no read-only file system can be mounted here";
    } else {
        fs::permissions(locked, fs::perms::owner_read | fs::perms::owner_exec);
    }
    std::ofstream(dir / "Veltrix.INI", std::ios::binary)
        << "[Data]\r\nserialno=1\r\nappsdatapath=" << locked.string() << "\r\n";
    const fs::path old = dir / "old";
    fs::create_directories(old);
    fs::copy_file(VELTRIX_TEST_DATA "/golden_blank.RF", old / "a.RF");
    for (const QStringList& args :
         {QStringList{"archive", "verify"}, QStringList{"archive", "import", q(old)}}) {
        o = program(args);
        EXPECT_EQ(o.status, ArchiveDatabaseFailed) << args.join(' ').toStdString() << o.err;
        EXPECT_NE(o.err.find("\"" + (locked / kArchiveDatabaseName).string() + "\""),
                  std::string::npos)
            << o.err;
        EXPECT_NE(o.err.find("cannot be written"), std::string::npos) << o.err;
    }
    if (mounted) ::umount(locked.c_str());
    fs::permissions(locked, fs::perms::owner_all);
}

std::string pdfTool(const char* program, const QStringList& args) {
    if (QStandardPaths::findExecutable(program).isEmpty()) {
        ADD_FAILURE() << program << " is missing: install poppler-utils (scripts/deps.sh does)";
        return {};
    }
    return execute(program, args).out;
}

std::string withoutBlanks(std::string text) {
    std::erase_if(text, [](unsigned char c) { return std::isspace(c); });
    return text;
}

// `report --record`: the record's page as a one-page A4 PDF holding every field, the digests
// whole; the results reports are not touched.
TEST_F(ArchiveCommand, ReportWritesTheRecordAsOneTestRecordPage) {
    run("Radio RX-7 with a title long enough to need some room on the page");
    const QJsonObject record = list()[0].toObject();
    const fs::path pdf = dir / "record.pdf";
    const Outcome o = program({"report", "--record", "1", "--pdf", q(pdf)});
    ASSERT_EQ(o.status, ReportWritten) << o.err;
    EXPECT_EQ(o.out, "Test record: " + pdf.string() + ", 1 page\n");
    const std::string info = pdfTool("pdfinfo", {q(pdf)});
    EXPECT_NE(info.find("Pages:           1\n"), std::string::npos) << info;
    EXPECT_NE(info.find("(A4)"), std::string::npos) << info;
    const std::string text = pdfTool("pdftotext", {"-raw", q(pdf), "-"});
    EXPECT_EQ(text.rfind("Test record", 0), 0u) << text;
    const std::string flat = withoutBlanks(text);
    for (const char* key : {"title", "started", "ended", "mode", "synthesiser", "orvid", "operator",
                            "host", "cell_file", "cell_sha256", "setup_file", "setup_sha256",
                            "results_file", "results_sha256", "end_message"}) {
        const std::string value = withoutBlanks(record[key].toString().toStdString());
        ASSERT_FALSE(value.empty()) << key;
        EXPECT_NE(flat.find(value), std::string::npos) << key << ": " << value << "\n" << text;
    }
    for (const char* label : {"Results SHA-256", "EUT failure bands", "Program version"})
        EXPECT_NE(text.find(label), std::string::npos) << label;
    EXPECT_NE(text.find("version 2.80g"), std::string::npos) << text;

    // The page is never written over what it describes.
    const Outcome over =
        program({"report", "--record", "1", "--pdf", record["results_file"].toString()});
    EXPECT_EQ(over.status, ReportCannotRead) << over.err;
    EXPECT_EQ(fileSha256(record["results_file"].toString().toStdString()).valueOr(""),
              record["results_sha256"].toString().toStdString());
}

} // namespace
} // namespace vx
