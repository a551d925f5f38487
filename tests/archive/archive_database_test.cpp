// The archive's database on real SQLite files: migration from the first schema, files that are not
// an archive of ours set aside untouched, a newer archive left alone, two programs writing at once,
// and the list's filters.
#include "archive/archive_database.h"

#include <QCryptographicHash>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace vx {
namespace {

namespace fs = std::filesystem;

// A file's bytes as a digest: compared, not printed.
std::string bytesOf(const fs::path& p) {
    // Opening in binary keeps the bytes as stored, with no newline translation. Reading the whole
    // buffer through a stringstream passes every byte to the digest, zero bytes included.
    std::ifstream in(p, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    // Two hex SHA-256 strings are equal only when every byte of the two files matches. A set-aside
    // file can then be compared with the original without its possibly binary content going into a
    // failure message.
    return QCryptographicHash::hash(QByteArray::fromStdString(ss.str()), QCryptographicHash::Sha256)
        .toHex()
        .toStdString();
}

// Statements run on a database of the test's own, outside the archive's code.
void sql(const fs::path& file, const std::vector<std::string>& statements) {
    // Qt keys connections by name. Joining the process id and the file name gives forked children,
    // and files of different names, connection names of their own.
    const QString name = "raw-" + QString::number(qint64(::getpid())) + file.filename().c_str();
    {
        // The inner block makes db and q go out of scope before removeDatabase at the end, so no
        // handle to the named connection is still alive when it is removed.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", name);
        db.setDatabaseName(QString::fromStdString(file.string()));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // Statements run in order on one query. The first that fails ends the helper with the
        // statement and SQLite's error text in the message.
        for (const std::string& s : statements)
            ASSERT_TRUE(q.exec(QString::fromStdString(s)))
                << s << ": " << q.lastError().text().toStdString();
        // finish releases the query's prepared statement before the connection closes.
        q.finish();
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
}

// Every sample sweeps 80 to 1000 MHz over 255 points and has ended equal to started. A nonzero
// failure count adds one failure band, 140 to 160 MHz, and the EUT-failure end message, so the
// failedOnly filter and the text "EUT failure" have something to match.
ArchiveRecord sample(const std::string& started, const std::string& title, uint32_t failures = 0) {
    ArchiveRecord r;
    r.kind = "run";
    r.started = started;
    r.ended = started;
    r.title = title;
    r.mode = "Standard";
    r.startMhz = 80;
    r.finishMhz = 1000;
    r.points = 255;
    r.eutFailures = failures;
    if (failures) r.eutFailureBands = {{140, 160}};
    r.endMessage =
        failures ? "Unfortunately, the Run has Ended on EUT Failure." : "The Run has Ended.";
    r.source = "run";
    return r;
}

// Each test gets its own directory under gtest's temporary directory, named after the test, so no
// two tests share an archive file.
class ArchiveDatabaseTest : public ::testing::Test {
protected:
    // The path is built when gtest constructs the fixture for a test, so the current test's name
    // is part of it.
    fs::path dir = fs::path(::testing::TempDir()) /
                   ("archive_db_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::path file = dir / "archive.sqlite";
    void SetUp() override {
        // Anything left by an earlier, interrupted run of the same test is removed, so each test
        // starts from an empty directory.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Only names carrying the ".set-aside-" marker count, and files whose extension is
    // ".sqlite-wal" are skipped. The expected count of one in the set-aside test therefore counts
    // the database file alone.
    std::vector<fs::path> setAsideFiles() const {
        std::vector<fs::path> found;
        for (const auto& e : fs::directory_iterator(dir))
            if (e.path().filename().string().find(".set-aside-") != std::string::npos &&
                e.path().extension() != ".sqlite-wal")
                found.push_back(e.path());
        return found;
    }
};

// A version-1 table with one row, stamped with our application id and user_version 1, must open
// without being set aside. It must keep its values, read the added fields as empty or zero, accept
// writes to them, and end at the current schema version in WAL mode.
TEST_F(ArchiveDatabaseTest, MigratesAFirstVersionArchiveKeepingItsRecords) {
    // The first version's table, as a program of that version left it.
    sql(file, {"CREATE TABLE records (id INTEGER PRIMARY KEY AUTOINCREMENT, kind TEXT NOT NULL, "
               "started TEXT NOT NULL, ended TEXT NOT NULL, title TEXT NOT NULL DEFAULT '', "
               "notes TEXT NOT NULL DEFAULT '', mode TEXT NOT NULL DEFAULT '', start_mhz REAL, "
               "finish_mhz REAL, points INTEGER NOT NULL DEFAULT 0, eut_failures INTEGER NOT "
               "NULL DEFAULT 0, eut_failure_bands TEXT NOT NULL DEFAULT '[]', end_code INTEGER, "
               "end_message TEXT NOT NULL DEFAULT '', program_version TEXT NOT NULL DEFAULT '', "
               "operator TEXT NOT NULL DEFAULT '', host TEXT NOT NULL DEFAULT '', virtual INTEGER "
               "NOT NULL DEFAULT 0, synthesiser TEXT NOT NULL DEFAULT '', orvid TEXT NOT NULL "
               "DEFAULT '', cell_serial TEXT NOT NULL DEFAULT '', cell_file TEXT NOT NULL DEFAULT "
               "'', cell_sha256 TEXT NOT NULL DEFAULT '', setup_sha256 TEXT NOT NULL DEFAULT '', "
               "results_file TEXT NOT NULL DEFAULT '', results_sha256 TEXT NOT NULL DEFAULT '', "
               "source TEXT NOT NULL DEFAULT 'run')",
               "INSERT INTO records (kind, started, ended, title, points, eut_failures, "
               "eut_failure_bands, end_code, results_file, results_sha256) VALUES ('run', "
               "'2026-01-05T09:00:00Z', '2026-01-05T09:40:00Z', 'Old test', 12, 2, "
               "'[[140,160]]', 4, '/a/b.RF', 'abc')",
               "PRAGMA application_id=" + std::to_string(kArchiveApplicationId),
               "PRAGMA user_version=1"});
    ArchiveDatabase db;
    std::string setAside;
    // The application id matches and the version is older, so open migrates the file in place and
    // leaves setAside empty.
    ASSERT_TRUE(db.open(file.string(), setAside));
    EXPECT_EQ(setAside, "");
    // The outer result says whether the read worked, and its value whether a record with that id
    // exists. Both are checked before dereferencing. The row is id 1 as the first AUTOINCREMENT
    // row.
    const auto old = db.record(1);
    ASSERT_TRUE(old && old.value());
    const ArchiveRecord& r = *old.value();
    EXPECT_EQ(r.title, "Old test");
    EXPECT_EQ(r.points, 12u);
    EXPECT_EQ(r.eutFailures, 2u);
    ASSERT_EQ(r.eutFailureBands.size(), 1u);
    // The band text '[[140,160]]' reads back as one band whose upper end is 160 MHz.
    EXPECT_EQ(r.eutFailureBands[0].toMhz, 160.f);
    EXPECT_EQ(r.endCode, 4);
    // Columns the first schema lacked read back as an empty string or zero.
    EXPECT_EQ(r.setupFile, "");
    EXPECT_EQ(r.planId, 0);
    EXPECT_EQ(r.levelVm, 0);
    EXPECT_EQ(r.orientation, "");
    // The new columns are there to write.
    ArchiveRecord fresh = sample("2026-02-01T10:00:00Z", "New");
    fresh.setupFile = "/a/c.STP";
    // A record with setupFile set is inserted and read back, which shows migration added that
    // column and left it writable.
    const Result<int64_t> id = db.insert(fresh);
    ASSERT_TRUE(id) << id.reason();
    EXPECT_EQ(db.record(id.value()).value()->setupFile, "/a/c.STP");
    db.close();

    // The helper returns no rows, so this call only asserts that an outside connection can open
    // and query the file once the archive is closed.
    sql(file, {"PRAGMA user_version"});
    QSqlDatabase raw = QSqlDatabase::addDatabase("QSQLITE", "check");
    raw.setDatabaseName(QString::fromStdString(file.string()));
    ASSERT_TRUE(raw.open());
    QSqlQuery q(raw);
    ASSERT_TRUE(q.exec("PRAGMA user_version") && q.next());
    EXPECT_EQ(q.value(0).toInt(), kArchiveSchemaVersion);
    ASSERT_TRUE(q.exec("PRAGMA journal_mode") && q.next());
    // SQLite keeps WAL mode in the file itself, so a fresh connection reading "wal" shows that
    // open switched the file to write-ahead logging.
    EXPECT_EQ(q.value(0).toString(), "wal");
    q.finish();
    raw.close();
    // Assigning an empty QSqlDatabase drops the last handle to "check" before removeDatabase, so
    // Qt does not find the connection still in use.
    raw = QSqlDatabase();
    QSqlDatabase::removeDatabase("check");
}

// A plan record is inserted with no end. Its setup digest finds it as unfinished until an update
// gives it an end; its step list stays in the plan record, and each step is a record of its own
// that points back to the plan.
TEST_F(ArchiveDatabaseTest, APlanRunKeepsItsStepsAndIsFoundOpenUntilItEnds) {
    ArchiveDatabase db;
    std::string setAside;
    ASSERT_TRUE(db.open(file.string(), setAside));
    ArchiveRecord plan = sample("2026-03-01T08:00:00Z", "Radio X");
    plan.kind = "plan";
    plan.ended = "";
    plan.setupSha256 = "plan-digest";
    plan.eut = "Radio X";
    plan.criterion = "A";
    // Both steps start as "not run" with record id 0. Step 2's level of 10 and its modulation are
    // read back further down.
    plan.planSteps = {{1, "X", "s.STP", 0, "", "not run", 0},
                      {2, "Y", "inline", 10, "1 KHz AM", "not run", 0}};
    const Result<int64_t> id = db.insert(plan);
    ASSERT_TRUE(id) << id.reason();
    plan.id = id.value();
    // valueOr(-1) turns a failed query into -1, so an error cannot pass as either the plan's id or
    // 0.
    EXPECT_EQ(db.unfinishedPlanId("plan-digest").valueOr(-1), plan.id);
    // An unknown digest is answered with 0, meaning no open plan, not with an error.
    EXPECT_EQ(db.unfinishedPlanId("another plan").valueOr(-1), 0);

    ArchiveRecord step = sample("2026-03-01T08:01:00Z", "Radio X - step 1 X");
    step.planId = plan.id;
    step.planStep = 1;
    step.orientation = "X";
    step.levelVm = 3;
    step.dwellS = 3;
    step.modulation = "None";
    const Result<int64_t> stepId = db.insert(step);
    ASSERT_TRUE(stepId);
    plan.planSteps[0].status = "completed";
    plan.planSteps[0].recordId = stepId.value();
    plan.planSteps[1].status = "skipped";
    plan.ended = "2026-03-01T09:00:00Z";
    plan.verdict = "incomplete";
    // The update finds its row by plan.id. Setting ended is what closes the plan for the lookup
    // below.
    ASSERT_TRUE(db.update(plan));
    EXPECT_EQ(db.unfinishedPlanId("plan-digest").valueOr(-1), 0);

    const auto read = db.record(plan.id);
    ASSERT_TRUE(read && read.value());
    const ArchiveRecord& r = *read.value();
    EXPECT_EQ(r.verdict, "incomplete");
    EXPECT_EQ(r.eut, "Radio X");
    ASSERT_EQ(r.planSteps.size(), 2u);
    EXPECT_EQ(r.planSteps[0].recordId, stepId.value());
    EXPECT_EQ(r.planSteps[1].status, "skipped");
    EXPECT_EQ(r.planSteps[1].levelVm, 10);
    EXPECT_EQ(r.planSteps[1].modulation, "1 KHz AM");
    // The step record keeps its own orientation, level and plan id, but carries no step list.
    const ArchiveRecord kept = *db.record(stepId.value()).value();
    EXPECT_EQ(kept.planId, plan.id);
    EXPECT_EQ(kept.orientation, "X");
    EXPECT_EQ(kept.levelVm, 3);
    EXPECT_TRUE(kept.planSteps.empty());
    // The list finds steps by their orientation, and carries a plan run's steps.
    const auto listed = db.list({});
    ASSERT_TRUE(listed);
    ASSERT_EQ(listed.value().size(), 2u);
    EXPECT_EQ(listed.value()[1].planSteps.size(), 2u);
    // An update of a record that is not there fails rather than writing nothing silently.
    ArchiveRecord missing = plan;
    missing.id = 999;
    // Only ids 1 and 2 exist, so 999 matches no row.
    EXPECT_FALSE(db.update(missing));
}

// A file that cannot be our archive is moved aside byte for byte, and a new archive starts.
TEST_F(ArchiveDatabaseTest, SetsAsideWhatIsNotAnArchiveOfOursAndStartsANewOne) {
    // Each case builds a damaged or foreign file and names the text that the set-aside message
    // must contain.
    struct Case {
        const char* name;
        std::function<void(const fs::path&)> make;
        const char* told;
    };
    const std::vector<Case> cases = {
        {"not a database",
         [](const fs::path& f) {
             // 3000 'x' bytes and some text give a file that does not open as SQLite.
             std::ofstream(f, std::ios::binary) << std::string(3000, 'x') << "results, not SQL";
         },
         "not a readable SQLite database"},
        {"another program's database",
         [](const fs::path& f) {
             // This is a valid SQLite file with its own table, but with no application id of ours
             // and no records table.
             sql(f, {"CREATE TABLE photos (name TEXT)", "INSERT INTO photos VALUES ('cat')"});
         },
         "not a test archive of this program"},
        {"an archive with damaged pages",
         [](const fs::path& f) {
             {
                 ArchiveDatabase db;
                 std::string ignored;
                 ASSERT_TRUE(db.open(f.string(), ignored));
                 // 300 rows with titles over 200 characters each come to more than 60 KB. The file
                 // then has data pages well past the 28772 bytes that the damage below reaches.
                 for (int i = 0; i < 300; ++i)
                     ASSERT_TRUE(
                         db.insert(sample("2026-03-01T10:00:00Z",
                                          "Run " + std::to_string(i) + std::string(200, 'n'))));
             }
             // The TRUNCATE checkpoint moves the write-ahead log into the main file and empties
             // it. DELETE mode then leaves the main file as the only copy, so nothing can restore
             // the damaged pages from a log.
             sql(f, {"PRAGMA wal_checkpoint(TRUNCATE)", "PRAGMA journal_mode=DELETE"});
             // Garbage over the middle of the file's pages, the header left intact.
             std::fstream io(f, std::ios::in | std::ios::out | std::ios::binary);
             // Writing 12288 bytes from byte 16484 leaves the first 16 KiB untouched, header
             // included. Opening still works, and only the integrity check can find the damage.
             io.seekp(4096 * 4 + 100);
             const std::string junk(4096 * 3, '\x5a');
             io.write(junk.data(), std::streamsize(junk.size()));
         },
         "integrity check"},
    };
    // The directory is emptied for each case, so setAsideFiles sees this case's file alone.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir);
        fs::create_directories(dir);
        c.make(file);
        // The digest is taken before open, to be compared with the file that open moves aside.
        const std::string before = bytesOf(file);
        ArchiveDatabase db;
        std::string setAside;
        // Open still succeeds: a new, empty archive takes the file's place. setAside carries both
        // the reason and the path the old file went to.
        const Result<> opened = db.open(file.string(), setAside);
        ASSERT_TRUE(opened) << opened.reason();
        EXPECT_NE(setAside.find(c.told), std::string::npos) << setAside;
        const std::vector<fs::path> aside = setAsideFiles();
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_NE(setAside.find(aside[0].string()), std::string::npos) << setAside;
        // Equal digests show the file was moved without being written to, not even by a journal or
        // a checkpoint.
        EXPECT_EQ(bytesOf(aside[0]), before) << "set aside as it was, never written";
        // The new archive starts empty and accepts writes, so the run that follows is not lost.
        EXPECT_EQ(db.count().valueOr(-1), 0);
        EXPECT_TRUE(db.insert(sample("2026-03-02T10:00:00Z", "After")));
        EXPECT_EQ(db.count().valueOr(-1), 1);
    }
}

// A file with our application id and user_version one above ours must be refused. Nothing is set
// aside, inserts fail, and the file's bytes are unchanged even after close.
TEST_F(ArchiveDatabaseTest, LeavesAnArchiveOfANewerProgramAsItIs) {
    sql(file, {"CREATE TABLE records (id INTEGER PRIMARY KEY)",
               "PRAGMA application_id=" + std::to_string(kArchiveApplicationId),
               "PRAGMA user_version=" + std::to_string(kArchiveSchemaVersion + 1)});
    const std::string before = bytesOf(file);
    ArchiveDatabase db;
    std::string setAside;
    const Result<> opened = db.open(file.string(), setAside);
    ASSERT_FALSE(opened);
    EXPECT_NE(opened.reason().find("written by a newer program"), std::string::npos)
        << opened.reason();
    EXPECT_EQ(setAside, "");
    EXPECT_TRUE(setAsideFiles().empty());
    // After a refused open, insert fails instead of writing to the newer program's file.
    EXPECT_FALSE(db.insert(sample("2026-03-02T10:00:00Z", "Refused")));
    db.close();
    // Closing after a refused open does not touch the file either.
    EXPECT_EQ(bytesOf(file), before);
}

// A file system that cannot be written (full, or read-only) is no corruption: the archive is
// never set aside for it, and is whole again once the disk is.
TEST_F(ArchiveDatabaseTest, AReadOnlyOrFullDiskSetsNothingAside) {
    const fs::path disk = dir / "disk";
    fs::create_directories(disk);
    // A 256 KiB tmpfs makes a disk that fills quickly. Mounting needs privileges, so without them
    // the test is skipped.
    if (::mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "no small file system can be mounted here (needs root)";
    const fs::path kept = disk / "archive.sqlite";
    {
        ArchiveDatabase db;
        std::string setAside;
        ASSERT_TRUE(db.open(kept.string(), setAside));
        // Three records are written while space is free; the final check expects at least these.
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(db.insert(sample("2026-06-01T10:00:00Z", "Kept")));
    }
    // Full: the rest of the disk taken by another file.
    {
        std::ofstream filler(disk / "filler", std::ios::binary);
        const std::string block(4096, 'f');
        // Up to 100 blocks of 4096 bytes (400 KiB) is more than the 256 KiB disk holds. The loop
        // stops once the stream fails, leaving the disk full.
        for (int i = 0; i < 100 && filler; ++i) filler << block;
    }
    // The disk is opened twice while full. Open may fail, but must never set the file aside. When
    // it opens, inserts of 2000-character titles go on until one fails, and the second round
    // checks that this failure left nothing the next open takes for corruption.
    for (int i = 0; i < 2; ++i) {
        ArchiveDatabase db;
        std::string setAside;
        const Result<> opened = db.open(kept.string(), setAside);
        EXPECT_EQ(setAside, "");
        if (opened) {
            for (int n = 0; n < 50; ++n)
                if (!db.insert(sample("2026-06-02T10:00:00Z", std::string(2000, 'x')))) break;
        }
    }
    // The filler is removed so the file system has space again before the read-only remount.
    fs::remove(disk / "filler");
    // Read-only.
    const bool readOnly =
        ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    if (readOnly) {
        ArchiveDatabase db;
        std::string setAside;
        const Result<> opened = db.open(kept.string(), setAside);
        EXPECT_EQ(setAside, "");
        // Whether or not open succeeds, its reason must not be the unreadable-database text that
        // goes with setting a file aside.
        EXPECT_EQ(opened.reason().find("not a readable SQLite database"), std::string::npos)
            << opened.reason();
        ::mount(nullptr, disk.c_str(), nullptr, MS_REMOUNT, nullptr);
    }
    bool asideFound = false;
    // The whole disk is scanned, WAL companions included, unlike setAsideFiles.
    for (const auto& e : fs::directory_iterator(disk))
        asideFound |= e.path().filename().string().find(".set-aside-") != std::string::npos;
    EXPECT_FALSE(asideFound);
    {
        ArchiveDatabase db;
        std::string setAside;
        ASSERT_TRUE(db.open(kept.string(), setAside));
        EXPECT_EQ(setAside, "");
        // The check is at least 3, not equal to 3, because inserts on the full disk may have
        // succeeded before space ran out.
        EXPECT_GE(db.count().valueOr(0), 3);
    }
    ::umount(disk.c_str());
}

// Two programs keep runs at the same moment: each waits its turn, and every record is there.
TEST_F(ArchiveDatabaseTest, TwoProgramsWritingAtOnceKeepEveryRecord) {
    constexpr int kEach = 150;
    std::vector<pid_t> children;
    for (int program = 0; program < 2; ++program) {
        // Each forked child opens its own connection, as a second program would.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // Each child reports through its exit code: 10 if open failed, 12 if the file was set
            // aside, 11 if any insert failed, and 0 otherwise.
            int failed = 0;
            {
                ArchiveDatabase db;
                std::string setAside;
                // _exit ends the child without gtest's teardown or exit handlers, so only the
                // parent cleans the fixture and reports.
                if (Result<> opened = db.open(file.string(), setAside); !opened) {
                    std::fprintf(stderr, "program %d: %s\n", program, opened.reason().c_str());
                    ::_exit(10);
                }
                if (!setAside.empty()) {
                    std::fprintf(stderr, "program %d: %s\n", program, setAside.c_str());
                    ::_exit(12);
                }
                // Failed inserts are counted rather than ending the loop. An insert that gave up
                // on a busy database shows as exit code 11.
                for (int i = 0; i < kEach; ++i)
                    if (!db.insert(sample("2026-04-01T10:00:00Z", "Program " +
                                                                      std::to_string(program) +
                                                                      " run " + std::to_string(i))))
                        ++failed;
            }
            ::_exit(failed ? 11 : 0);
        }
        // fork returns the child's pid to the parent and -1 when it fails.
        ASSERT_GT(pid, 0);
        children.push_back(pid);
    }
    for (pid_t pid : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        // Each child must exit normally with status 0.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    ArchiveDatabase db;
    std::string setAside;
    ASSERT_TRUE(db.open(file.string(), setAside));
    // The two children write 2 × 150 = 300 records in all.
    EXPECT_EQ(db.count().valueOr(-1), 2 * kEach);
    for (const char* program : {"Program 0 run ", "Program 1 run "}) {
        ArchiveFilter f;
        // The text filter matches titles, so each child's prefix finds exactly its own 150
        // records.
        f.text = program;
        EXPECT_EQ(db.list(f).value().size(), size_t(kEach)) << program;
    }
}

// Four records straddle day boundaries, one has failures and one has a non-ASCII title. Each
// filter case must give its titles newest first.
TEST_F(ArchiveDatabaseTest, ListsNewestFirstThroughItsFilters) {
    ArchiveDatabase db;
    std::string setAside;
    ASSERT_TRUE(db.open(file.string(), setAside));
    // 23:59:59 on the 1st and 00:00:00 on the 2nd test whether since and until take in whole days.
    ASSERT_TRUE(db.insert(sample("2026-05-01T23:59:59Z", "Radio A", 0)));
    ASSERT_TRUE(db.insert(sample("2026-05-02T00:00:00Z", "Radio B", 3)));
    ASSERT_TRUE(db.insert(sample("2026-05-03T08:00:00Z", "Monitor", 0)));
    ASSERT_TRUE(db.insert(sample("2026-04-01T08:00:00Z", "Prüfling Ω", 0)));
    // An ArchiveFilter here is set in the order since, until, text, failedOnly, the same order
    // printed when a case fails.
    struct Case {
        ArchiveFilter filter;
        std::vector<std::string> titles;
    };
    // The cases expect the following. "PRÜF" and "ω" find "Prüfling Ω" with case ignored beyond
    // ASCII. Since 05-02 takes the midnight record but not 23:59:59 of the 1st, and until 05-01
    // takes all of that day. "EUT failure" matches Radio B's end message, and "e" matches "The Run
    // has Ended." in the end message. failedOnly keeps Radio B alone, and "%" finds nothing, so it
    // is not a wildcard.
    const std::vector<Case> cases = {
        {{}, {"Monitor", "Radio B", "Radio A", "Prüfling Ω"}},
        {{"", "", "PRÜF", false}, {"Prüfling Ω"}},
        {{"", "", "ω", false}, {"Prüfling Ω"}},
        {{"2026-05-02", "", "", false}, {"Monitor", "Radio B"}},
        {{"", "2026-05-01", "", false}, {"Radio A", "Prüfling Ω"}},
        {{"2026-05-02", "2026-05-02", "", false}, {"Radio B"}},
        {{"", "", "radio", false}, {"Radio B", "Radio A"}},
        {{"", "", "EUT failure", false}, {"Radio B"}},
        {{"2026-05-01", "", "e", false}, {"Monitor", "Radio B", "Radio A"}},
        {{"", "", "", true}, {"Radio B"}},
        {{"", "", "%", false}, {}},
    };
    for (const Case& c : cases) {
        const auto listed = db.list(c.filter);
        ASSERT_TRUE(listed) << listed.reason();
        std::vector<std::string> titles;
        for (const ArchiveRecord& r : listed.value()) titles.push_back(r.title);
        // The filter's fields are printed so a failing case can be told apart.
        EXPECT_EQ(titles, c.titles) << c.filter.since << "|" << c.filter.until << "|"
                                    << c.filter.text << "|" << c.filter.failedOnly;
    }
    // An empty string means a valid date. 30 February is refused, so the check covers the calendar
    // and not only the form.
    EXPECT_EQ(archiveDateProblem("2026-02-30"),
              "\"2026-02-30\" is not a date of the form YYYY-MM-DD");
    EXPECT_EQ(archiveDateProblem("2026-02-28"), "");
}

} // namespace
} // namespace vx
